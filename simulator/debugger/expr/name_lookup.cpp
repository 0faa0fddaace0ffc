#include "simulator/debugger/expr/name_lookup.h"

#include <cctype>
#include <deque>
#include <unordered_map>
#include <vector>

#include "simulator/debugger/expr/expr_operand.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/memory_access.h"

namespace rimz80 {

namespace {

struct LookupState {
  int status = 0;
  std::vector<std::string> names;
  std::unordered_map<std::string, uint32_t> name_index;
  std::deque<symbol_rec_M01> registers;
};

LookupState g_lookup;

bool is_local_kind(uint8_t kind) {
  return kind == 7 || kind == 8 || kind == 12 || kind == 13 || kind == 14;
}

uint32_t current_pc() { return read_value_M51(kPcRegister, 2, 2); }

// A local is visible when its block holds the program counter.
bool local_visible(const symbol_rec_M01* symbol, uint32_t pc) {
  if (symbol->owner_kind != kOwnerBlock || !symbol->owner) return false;
  const auto* block = static_cast<const block_rec_M01*>(symbol->owner);
  return pc >= block->start && pc <= block->end;
}

bool selector_matches(const symbol_rec_M01* symbol, uint32_t selector) {
  return selector == 0xFFFFFFFF || symbol->name_index == selector;
}

symbol_rec_M01* first_of(name_node_M01* node, uint32_t selector, bool (*wanted)(uint8_t)) {
  for (symbol_rec_M01* s = node->symbols; s; s = s->next)
    if (wanted(s->kind) && selector_matches(s, selector)) return s;
  return nullptr;
}

bool module_kinds(uint8_t k) { return k == 4 || k == 2; }
bool constant_kinds(uint8_t k) { return k == 9 || k == 6; }
bool macro_kind(uint8_t k) { return k == 10; }
bool global_kind(uint8_t k) { return k == 2; }
bool module_kind(uint8_t k) { return k == 16; }
bool local_other_kinds(uint8_t k) { return k == 11 || k == 15; }

}  // namespace

symbol_rec_M01* lookup_symbol(const char* name, uint32_t selector, bool) {
  g_lookup.status = 0;
  const char* plain = name;
  while (*plain == '\\') ++plain;
  name_node_M01* node = find_name_node_M01(plain);
  if (!node) {
    g_lookup.status = 74;
    return nullptr;
  }
  // Locals of the function at the current position first.
  const uint32_t pc = current_pc();
  bool inactive_local = false;
  for (int pass = 0; pass < 2; ++pass) {
    for (symbol_rec_M01* s = node->symbols; s; s = s->next) {
      const bool wanted = pass == 0 ? is_local_kind(s->kind) : local_other_kinds(s->kind);
      if (!wanted || !selector_matches(s, selector)) continue;
      if (local_visible(s, pc)) return s;
      inactive_local = true;
    }
  }
  if (inactive_local && eval_state().strict) eval_state().strict = false;
  for (auto* wanted : {module_kinds, constant_kinds, macro_kind, global_kind, module_kind})
    if (symbol_rec_M01* s = first_of(node, selector, wanted)) return s;
  g_lookup.status = 74;
  return nullptr;
}

int lookup_status_M32() { return g_lookup.status; }

const symbol_rec_M01* find_macro_symbol_M32(const char* name) {
  name_node_M01* node = find_name_node_M01(name);
  if (!node) return nullptr;
  for (const symbol_rec_M01* s = node->symbols; s; s = s->next)
    if (s->kind == kKindMacro) return s;
  return nullptr;
}

symbol_rec_M01* get_hard_reg_M30(const char* name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const uint32_t index = intern_name(upper);
  for (symbol_rec_M01& s : g_lookup.registers)
    if (s.name_index == index) return &s;
  uint32_t number = 0, size = 0;
  if (!find_register_M23(upper.c_str(), &number, &size)) return nullptr;
  uint32_t code = 0;
  if (size <= type_size_M01(1)) code = 1;
  else if (size <= type_size_M01(3)) code = 3;
  else if (size <= type_size_M01(7)) code = 7;
  else internal_error_M00("get_hard_reg_M30", "Bad size", static_cast<long>(size), 0);
  type_rec_M01* base = code ? base_type_rec_M01(code) : undefined_type_M01();
  if (number == kPcRegister) base = new_pointer_to(base_type_rec_M01(1));
  const mem_info_M01* first = first_mem_info_M01();
  symbol_rec_M01& s = g_lookup.registers.emplace_back();
  s.kind = 18;
  s.name_index = index;
  s.value = number;
  s.memory_class = 2;
  s.type = make_attribute_type(base, first ? first->space : 0);
  return &s;
}

uint32_t intern_name(const std::string& text) {
  auto found = g_lookup.name_index.find(text);
  if (found != g_lookup.name_index.end()) return found->second;
  const auto index = static_cast<uint32_t>(g_lookup.names.size());
  g_lookup.names.push_back(text);
  g_lookup.name_index.emplace(text, index);
  return index;
}

const char* name_at(uint32_t index) {
  return index < g_lookup.names.size() ? g_lookup.names[index].c_str() : "";
}

void reset_name_lookup_M32() { g_lookup = LookupState{}; }

}  // namespace rimz80
