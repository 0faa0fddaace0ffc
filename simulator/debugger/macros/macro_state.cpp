// The one record of the macro language's state, rebuilt at kernel start.
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "simulator/debugger/macros/macro_hooks.h"
#include "simulator/debugger/macros/macro_state.h"

namespace rimz80::macros {

namespace {

// The state is made anew at every kernel start, in storage kept for the
// whole process (a fresh block of its size would cost page faults each time).
alignas(MacroState) unsigned char g_state_storage[sizeof(MacroState)];

struct DestroyState {
  void operator()(MacroState* state) const { state->~MacroState(); }
};

std::unique_ptr<MacroState, DestroyState> g_state;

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

// What the last state held that a new one builds again at every kernel
// start: the system macros' records (in registration order), the variable
// records and the nodes of the macro index. A taken record or node is
// overwritten whole, so it is as a new one.
struct Recycled {
  std::vector<std::unique_ptr<MacroRecord>> records;  // the next one last
  std::vector<std::unique_ptr<MacroVariable>> variables;
  std::vector<MacroIndexNode> index_nodes;
  std::vector<uint32_t> free_slots;  // only its storage
};

Recycled g_recycled;

void recycle(MacroState& old) {
  for (auto it = old.macros.rbegin(); it != old.macros.rend(); ++it)
    if (*it && (*it)->handler) g_recycled.records.push_back(std::move(*it));
  for (auto& v : old.variable_pool) g_recycled.variables.push_back(std::move(v));
  while (!old.macro_index.empty())
    g_recycled.index_nodes.push_back(old.macro_index.extract(old.macro_index.begin()));
  g_recycled.free_slots = std::move(old.free_slots);
}

}  // namespace

MacroState& state() {
  if (!g_state) reset_macro_state();
  return *g_state;
}

void reset_macro_state() {
  if (g_state) recycle(*g_state);
  g_state.reset();
  g_state.reset(new (g_state_storage) MacroState());
  MacroState& s = *g_state;
  s.free_slots = std::move(g_recycled.free_slots);
  s.free_slots.assign(all_slots_free().begin(), all_slots_free().end());
  g_macro_hooks = MacroHooks{};
}

std::unique_ptr<MacroRecord> new_system_record(const MacroRecord& model) {
  if (g_recycled.records.empty()) return std::make_unique<MacroRecord>(model);
  std::unique_ptr<MacroRecord> record = std::move(g_recycled.records.back());
  g_recycled.records.pop_back();
  *record = model;
  return record;
}

std::unique_ptr<MacroVariable> new_variable_record() {
  if (g_recycled.variables.empty()) return std::make_unique<MacroVariable>();
  std::unique_ptr<MacroVariable> variable = std::move(g_recycled.variables.back());
  g_recycled.variables.pop_back();
  return variable;
}

void index_new_macro(const std::string& name, std::size_t place) {
  MacroState& s = state();
  if (g_recycled.index_nodes.empty()) {
    s.macro_index.emplace(name, place);
    return;
  }
  MacroIndexNode node = std::move(g_recycled.index_nodes.back());
  g_recycled.index_nodes.pop_back();
  node.key() = name;
  node.mapped() = place;
  s.macro_index.insert(std::move(node));
}

}  // namespace rimz80::macros
