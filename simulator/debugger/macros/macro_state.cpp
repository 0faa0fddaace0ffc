// The one record of the macro language's state, rebuilt at kernel start.
#include <cstdint>
#include <memory>
#include <vector>

#include "simulator/debugger/macros/macro_hooks.h"
#include "simulator/debugger/macros/macro_state.h"

namespace rimz80::macros {

namespace {

std::unique_ptr<MacroState> g_state;

// Every value slot free, the lowest handed out first; built once, copied
// into each fresh state.
const std::vector<uint32_t>& all_slots_free() {
  static const std::vector<uint32_t> slots = [] {
    std::vector<uint32_t> list(kValueSlots);
    for (int i = 0; i < kValueSlots; ++i) list[i] = static_cast<uint32_t>(kValueSlots - 1 - i);
    return list;
  }();
  return slots;
}

}  // namespace

MacroState& state() {
  if (!g_state) reset_macro_state();
  return *g_state;
}

void reset_macro_state() {
  g_state = std::make_unique<MacroState>();
  MacroState& s = *g_state;
  s.free_slots = all_slots_free();
  g_macro_hooks = MacroHooks{};
}

}  // namespace rimz80::macros
