// Macro variables: symbol records of kinds 19, 20 and 21 over a table of
// 1,024 value slots. Records and slots come back through free lists. A
// variable outlives the evaluation that stored into it, so the type it takes
// is never a pool cell that a later evaluation would reuse.

#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/expr/name_lookup.h"
#include "simulator/debugger/macros/macro_state.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80::macros {

namespace {

constexpr uint32_t kIntCode = 6;
constexpr uint32_t kLongCode = 14;

bool base_code(uint32_t code) { return code <= 14 || (code >= 45 && code <= 48) || code == 54; }

uint32_t word(const SsValue& value, unsigned index) {
  uint32_t out = 0;
  if (value.type) value.type->ToValue(value, out, index);
  return out;
}

// The operand as a value for storing: addresses stay addresses, macro
// variables are read, arrays decay, functions and aggregates keep their
// address, anything else is read as a constant. Returns the type to store.
type_rec_M01* value_for_store(expr_operand_M32& op) {
  if (op.kind == kOpAddress || op.kind == kOpPointer)
    return make_pointer_type(op.type, op.memory_class);
  if (op.kind == kOpMacroVar || op.kind == kOpMacroParam) {
    read_macro_variable_M32(op, 0);
    return op.type;
  }
  if (op.kind != kOpValue) read_in_addr_to(op);
  const uint8_t k = type_kind_M32(op.type);
  if (k == kTypeArray) return decayed_array_type_M32(op.type);
  if (k == kTypeFunction || k == kTypeFunctionBody || k == kTypeAggregate) return op.type;
  read_in_const(op);
  return op.type;
}

}  // namespace

MacroVariable* new_macro_variable(const std::string& name, uint8_t kind, int64_t name_index) {
  MacroState& s = state();
  if (s.free_slots.empty()) {
    internal_error_M00("get_meaning_M13", "Local value buffer full", 0, 0);
    silent_abort_M00();
  }
  MacroVariable* v = nullptr;
  if (!s.free_variables.empty()) {
    v = s.free_variables.back();
    s.free_variables.pop_back();
  } else {
    v = s.variable_pool.emplace_back(new_variable_record()).get();
  }
  const uint32_t slot = s.free_slots.back();
  s.free_slots.pop_back();
  s.slots[slot] = {};
  *v = MacroVariable{};
  v->in_use = true;
  v->symbol.name_index = name_index >= 0 ? static_cast<uint32_t>(name_index) : intern_name(name);
  v->symbol.kind = kind;
  v->symbol.value = slot;
  v->symbol.memory_class = 1;
  v->symbol.type = get_type_record(kIntCode);
  v->symbol.owner = v;
  return v;
}

void free_macro_variable(MacroVariable* v) {
  if (!v || !v->in_use) return;
  MacroState& s = state();
  v->in_use = false;
  s.free_slots.push_back(v->symbol.value);
  v->text.clear();
  s.free_variables.push_back(v);
}

MacroVariable* variable_of(const symbol_rec_M01* symbol) {
  if (!symbol || symbol->kind < kGlobalVariable || symbol->kind > kLocalVariable) return nullptr;
  return static_cast<MacroVariable*>(symbol->owner);
}

const char* variable_name(const MacroVariable* v) { return name_at(v->symbol.name_index); }

MacroState::Slot& slot_of(const MacroVariable* v) { return state().slots[v->symbol.value % kValueSlots]; }

void set_variable_value(MacroVariable* v, uint32_t low, uint32_t high) {
  MacroState::Slot& slot = slot_of(v);
  slot.low = low;
  slot.high = high;
}

MacroVariable* find_global(const std::string& name) {
  MacroState& s = state();
  const auto it = s.global_index.find(name);
  return it == s.global_index.end() ? nullptr : it->second;
}

MacroVariable* find_local(const std::string& name) {
  const CallFrame* f = state().current;
  if (!f) return nullptr;
  for (MacroVariable* v : f->parameters)
    if (name == variable_name(v)) return v;
  for (MacroVariable* v : f->locals)
    if (name == variable_name(v)) return v;
  return nullptr;
}

void declare_global(const std::string& name) {
  MacroState& s = state();
  if (find_global(name)) {
    host_line("   macro variable %s redefined; ", name, position_text() + "\n");
    return;
  }
  MacroVariable* v = new_macro_variable(name, kGlobalVariable);
  s.globals.push_back(v);
  s.global_index[name] = v;
  host_line("   LOKAR variable %s registered\n", name, "");
}

// A declaration that runs again (in a loop) finds its variable and starts
// it afresh; a name declared twice in one definition was refused when the
// file was read.
void declare_local(const std::string& name) {
  CallFrame* f = state().current;
  if (!f) {
    internal_error_M00("defineVariable", "No macro running", 0, 0);
    return;
  }
  for (MacroVariable* v : f->locals) {
    if (name != variable_name(v)) continue;
    set_variable_value(v, 0, 0);
    v->symbol.type = get_type_record(kIntCode);
    v->state = kPlainValue;
    return;
  }
  for (MacroVariable* v : f->parameters)
    if (name == variable_name(v)) {
      internal_error_M00("defineVariable", "Name redefined", 0, 0);
      return;
    }
  f->locals.push_back(new_macro_variable(name, kLocalVariable));
}

void read_macro_variable_M32(expr_operand_M32& op, int call) {
  if (!call && op.symbol && op.symbol->kind == kMacroName) expr_error(110);
  MacroVariable* v = variable_of(op.symbol);
  if (!v) expr_error(110);
  type_rec_M01* type = guarded_type(v->symbol.type);
  const MacroState::Slot& slot = slot_of(v);
  const uint8_t k = type_kind_M32(type);
  if (k == kTypePointer)
    op.value = push_pointer_words(pointer_target_memory_kind(type), slot.low, slot.high);
  else
    op.value = push_int64_value(base_code(k) ? k : kLongCode, slot.low, slot.high);
  op.kind = kOpValue;
  op.type = type;
  op.lvalue = 0;
}

void write_macro_variable_M32(expr_operand_M32& value, const expr_operand_M32& target) {
  MacroVariable* v = variable_of(target.symbol);
  if (!v) expr_error(110);
  type_rec_M01* type = value_for_store(value);
  set_variable_value(v, word(*value.value, 0), word(*value.value, 1));
  v->symbol.type = lasting_type_M32(type);
  value.kind = kOpValue;
  value.lvalue = 0;
}

void store_frame_result_M32(MacroVariable* v, expr_operand_M32& op) {
  type_rec_M01* type = value_for_store(op);
  set_variable_value(v, op.value ? word(*op.value, 0) : 0, 0);
  v->symbol.type = lasting_type_M32(type);
}

void evaluate_into_frame_M32(const char* text) {
  if (!text) return;
  CallFrame* f = state().top;
  if (!f || !f->result) {
    internal_error_M00("evaluate_into_frame_M32", "No macro frame", 0, 0);
    return;
  }
  begin_parse_M32(text, true, true);
  expr_operand_M32 op;
  expression_M32(op);
  if (current_token() != tk_end) expr_error(110);
  store_frame_result_M32(f->result, op);
}

}  // namespace rimz80::macros
