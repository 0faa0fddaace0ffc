// The one record of the macro language's state, rebuilt at kernel start.
#include "simulator/debugger/macros/macro_hooks.h"
#include "simulator/debugger/macros/macro_state.h"

namespace rimz80::macros {

namespace {
std::unique_ptr<MacroState> g_state;
}  // namespace

MacroState& state() {
  if (!g_state) reset_macro_state();
  return *g_state;
}

void reset_macro_state() {
  g_state = std::make_unique<MacroState>();
  MacroState& s = *g_state;
  s.free_slots.reserve(kValueSlots);
  for (int i = kValueSlots - 1; i >= 0; --i) s.free_slots.push_back(static_cast<uint32_t>(i));
  g_macro_hooks = MacroHooks{};
}

}  // namespace rimz80::macros
