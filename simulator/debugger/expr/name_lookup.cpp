#include "simulator/debugger/expr/name_lookup.h"

#include <cctype>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

#include "simulator/debugger/expr/expr_operand.h"
#include "simulator/debugger/expr/scanner.h"
#include "simulator/debugger/macros/macro_hooks.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/symbols.h"
#include "simulator/debugger/watch/type_texts.h"
#include "simulator/debugger/run_services/program_view.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/list_select.h"
#include "simulator/engine/kernel/memory_access.h"

namespace rimz80 {

namespace {

struct LookupState {
  int status = 0;
  std::string argument;  // the module name of status 71
  const FixedNameList* fixed = nullptr;  // indexes 0 to its size - 1
  std::vector<std::string> names;        // from the fixed list's size on
  std::unordered_map<std::string, uint32_t> name_index;
  std::deque<symbol_rec_M01> registers;
  bool completed_this = false;  // the last lookup found a member of the current object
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

symbol_rec_M01* fail(int status);

bool is_function_symbol(const symbol_rec_M01* s) {
  const uint8_t k = s->type ? s->type->kind : 0;
  return k == kTypeFunction || k == kTypeFunctionBody;
}

// The user picks one of several overloads, when the host offers the
// list-selection dialog; cancelling abandons the evaluation.
symbol_rec_M01* ask_user(const std::vector<symbol_rec_M01*>& candidates) {
  if (!list_select_enabled_T00()) return nullptr;
  std::vector<std::string> texts;
  for (symbol_rec_M01* s : candidates)
    texts.push_back(print_c_declaration_M30(s->type, name_by_index_M01(s->name_index)));
  std::vector<const char*> list;
  for (const std::string& t : texts) list.push_back(t.c_str());
  list.push_back(nullptr);
  const int chosen = run_list_select_dialog(list.data(), "Resolve ambiguity");
  if (chosen < 0) expr_error_text(123, "Operation");
  return candidates[static_cast<std::size_t>(chosen)];
}

// The record of a wanted kind among the namesakes of a node. A loose
// lookup takes the first; a strict one treats functions as overloads (the
// selector picks one, else the user does) and refuses two records of one
// name index.
template <class Wanted>
symbol_rec_M01* choose_namesake(name_node_M01* node, uint32_t selector, Wanted wanted) {
  if (!eval_state().strict) {
    for (symbol_rec_M01* s = node->symbols; s; s = s->next)
      if (wanted(s) && selector_matches(s, selector)) return s;
    return nullptr;
  }
  std::vector<symbol_rec_M01*> overloads;
  symbol_rec_M01* plain = nullptr;
  for (symbol_rec_M01* s = node->symbols; s; s = s->next) {
    if (!wanted(s)) continue;
    if (is_function_symbol(s)) {
      if (s->name_index == selector) return s;
      if (selector == 0xFFFFFFFF) overloads.push_back(s);
      continue;
    }
    if (!selector_matches(s, selector)) continue;
    if (!plain) {
      plain = s;
    } else if (plain->name_index == s->name_index) {
      return fail(72);
    }
  }
  if (plain) return plain;
  if (overloads.size() == 1) return overloads.front();
  if (overloads.empty()) return nullptr;
  return ask_user(overloads);
}

symbol_rec_M01* first_of(name_node_M01* node, uint32_t selector, bool (*wanted)(uint8_t)) {
  return choose_namesake(node, selector, [&](const symbol_rec_M01* s) { return wanted(s->kind); });
}

bool module_kinds(uint8_t k) { return k == 4 || k == 2; }
bool constant_kinds(uint8_t k) { return k == 9 || k == 6; }
bool macro_kind(uint8_t k) { return k == 10; }
bool global_kind(uint8_t k) { return k == 2; }
bool module_kind(uint8_t k) { return k == 16; }
bool local_other_kinds(uint8_t k) { return k == 11 || k == 15; }

}  // namespace

namespace {

// A name split at its runs of backslashes: the run before the first part,
// then each part with the run that follows it.
struct NameForm {
  std::size_t lead = 0;
  std::vector<std::string> parts;
  std::vector<std::size_t> runs;
};

NameForm split_name(const char* name) {
  NameForm form;
  const char* p = name;
  while (*p == '\\') ++form.lead, ++p;
  while (*p) {
    const char* start = p;
    while (*p && *p != '\\') ++p;
    form.parts.emplace_back(start, p);
    std::size_t run = 0;
    while (*p == '\\') ++run, ++p;
    form.runs.push_back(run);
  }
  return form;
}

symbol_rec_M01* fail(int status) {
  g_lookup.status = status;
  return nullptr;
}

symbol_rec_M01* no_module(const std::string& name) {
  g_lookup.argument = name;
  return fail(71);
}

const module_rec_M01* module_of_function(const symbol_rec_M01* function) {
  if (!function) return nullptr;
  if (function->type && function->type->kind == kTypeFunctionBody)
    if (const module_rec_M01* m = static_cast<const function_body_M01*>(function->type)->module) return m;
  return function->owner_kind == kOwnerModule ? static_cast<const module_rec_M01*>(function->owner) : nullptr;
}

const symbol_rec_M01* current_function() {
  return static_cast<const symbol_rec_M01*>(program_view().function_at(current_pc()));
}

const module_rec_M01* current_module() { return module_of_function(current_function()); }

const module_rec_M01* module_named(const std::string& name) {
  name_node_M01* node = find_name_node_M01(name.c_str());
  if (!node) return nullptr;
  for (const symbol_rec_M01* s = node->symbols; s; s = s->next)
    if (s->kind == kKindModule && s->owner_kind == kOwnerModule) return static_cast<const module_rec_M01*>(s->owner);
  return nullptr;
}

// The linker writes functions as code symbols (1, 3 when module-local);
// older or hand-made files may give them the variable classes 2 and 4.
bool function_kinds(uint8_t k) { return k >= 1 && k <= 4; }

const symbol_rec_M01* function_in(const module_rec_M01* module, const std::string& name) {
  name_node_M01* node = find_name_node_M01(name.c_str());
  if (!node) return nullptr;
  for (const symbol_rec_M01* s = node->symbols; s; s = s->next)
    if (function_kinds(s->kind) && s->type && s->type->kind == kTypeFunctionBody &&
        module_of_function(s) == module)
      return s;
  return nullptr;
}

const symbol_rec_M01* function_of(const symbol_rec_M01* local) {
  if (local->owner_kind != kOwnerBlock || !local->owner) return nullptr;
  return static_cast<const block_rec_M01*>(local->owner)->function;
}

// One for a function's outermost block, one more per nested block; a chain
// from a corrupt file stops counting.
std::size_t block_depth(const symbol_rec_M01* local) {
  std::size_t depth = 0;
  for (const block_rec_M01* b = static_cast<const block_rec_M01*>(local->owner); b && depth < 64;
       b = b->enclosing)
    ++depth;
  return depth;
}

bool any_local_kind(uint8_t k) { return is_local_kind(k) || local_other_kinds(k); }

// A local of the function at exactly that block depth.
symbol_rec_M01* local_at_depth(const std::string& name, const symbol_rec_M01* function,
                               std::size_t depth, uint32_t selector) {
  name_node_M01* node = find_name_node_M01(name.c_str());
  if (!node) return fail(74);
  for (symbol_rec_M01* s = node->symbols; s; s = s->next)
    if (any_local_kind(s->kind) && selector_matches(s, selector) && function_of(s) == function &&
        block_depth(s) == depth)
      return s;
  return fail(74);
}

// Locals of the current function whose block holds the program counter.
symbol_rec_M01* visible_local(name_node_M01* node, uint32_t selector, bool only_current) {
  const uint32_t pc = current_pc();
  const symbol_rec_M01* function = only_current ? current_function() : nullptr;
  bool inactive_local = false;
  for (int pass = 0; pass < 2; ++pass) {
    for (symbol_rec_M01* s = node->symbols; s; s = s->next) {
      const bool wanted = pass == 0 ? is_local_kind(s->kind) : local_other_kinds(s->kind);
      if (!wanted || !selector_matches(s, selector)) continue;
      if (only_current && function_of(s) != function) continue;
      if (local_visible(s, pc)) return s;
      inactive_local = true;
    }
  }
  if (inactive_local && eval_state().strict) eval_state().strict = false;
  return nullptr;
}

bool module_symbol_kinds(uint8_t k) { return k == 4 || k == 2 || k == 9 || k == 6 || k == 10; }

symbol_rec_M01* symbol_of_module(name_node_M01* node, const module_rec_M01* module,
                                 uint32_t selector) {
  return choose_namesake(node, selector, [&](const symbol_rec_M01* s) {
    return module_symbol_kinds(s->kind) && symbol_visible_in_M01(s, module);
  });
}

// The class of a member function: the aggregate its symbol belongs to, else
// what its "this" parameter points at.
const aggregate_type_M01* class_of(const symbol_rec_M01* function) {
  if (!function) return nullptr;
  if (function->aggregate) {
    type_rec_M01* a = strip_type_M32(function->aggregate);
    if (a->kind == kTypeAggregate) return static_cast<const aggregate_type_M01*>(a);
  }
  if (!function->type || function->type->kind != kTypeFunctionBody) return nullptr;
  const symbol_node_M01* first = static_cast<const function_body_M01*>(function->type)->parameters;
  if (!first || !first->symbol || std::strcmp(name_by_index_M01(first->symbol->name_index), "this") != 0)
    return nullptr;
  type_rec_M01* pointer = strip_type_M32(first->symbol->type);
  if (pointer->kind != kTypePointer) return nullptr;
  type_rec_M01* target = strip_type_M32(type_link_M32(pointer));
  return target->kind == kTypeAggregate ? static_cast<const aggregate_type_M01*>(target) : nullptr;
}

// A member of the object the current method runs on: only methods whose
// first formal is "this" have one.
bool member_of_current_object(const std::string& name) {
  const symbol_rec_M01* function = current_function();
  if (!function || !function->type || function->type->kind != kTypeFunctionBody) return false;
  const symbol_node_M01* first = static_cast<const function_body_M01*>(function->type)->parameters;
  if (!first || !first->symbol || std::strcmp(name_by_index_M01(first->symbol->name_index), "this") != 0)
    return false;
  const aggregate_type_M01* aggregate = class_of(function);
  if (!aggregate) return false;
  for (const member_node_M01* m = aggregate->members; m; m = m->next)
    if (m->name_index != kNoName && name == name_by_index_M01(m->name_index)) return true;
  return false;
}

symbol_rec_M01* plain_lookup(const std::string& name, uint32_t selector, bool allow_this) {
  name_node_M01* node = find_name_node_M01(name.c_str());
  if (!node) return fail(74);
  if (symbol_rec_M01* s = visible_local(node, selector, false)) return s;
  if (allow_this && member_of_current_object(name)) {
    g_lookup.completed_this = true;
    return fail(74);
  }
  for (auto* wanted : {module_kinds, constant_kinds, macro_kind, global_kind, module_kind}) {
    if (symbol_rec_M01* s = first_of(node, selector, wanted)) return s;
    if (g_lookup.status == 72) return nullptr;
  }
  return fail(74);
}

// "part\": a symbol of the current module, else a global, else the module.
symbol_rec_M01* module_or_symbol(const std::string& name, uint32_t selector) {
  name_node_M01* node = find_name_node_M01(name.c_str());
  if (!node) return fail(74);
  if (const module_rec_M01* module = current_module())
    if (symbol_rec_M01* s = symbol_of_module(node, module, selector)) return s;
  for (auto* wanted : {global_kind, module_kind}) {
    if (g_lookup.status == 72) return nullptr;
    if (symbol_rec_M01* s = first_of(node, selector, wanted)) return s;
  }
  return g_lookup.status == 72 ? nullptr : fail(74);
}

symbol_rec_M01* module_symbol(const std::string& module_name, const std::string& name,
                              uint32_t selector) {
  const module_rec_M01* module = module_named(module_name);
  if (!module) return no_module(module_name);
  name_node_M01* node = find_name_node_M01(name.c_str());
  if (!node) return fail(74);
  if (symbol_rec_M01* s = symbol_of_module(node, module, selector)) return s;
  return g_lookup.status == 72 ? nullptr : fail(74);
}

symbol_rec_M01* function_local(const module_rec_M01* module, const std::string& function_name,
                               std::size_t depth, const std::string& name, uint32_t selector) {
  const symbol_rec_M01* function = function_in(module, function_name);
  if (!function) return fail(76);
  return local_at_depth(name, function, depth, selector);
}

}  // namespace

symbol_rec_M01* lookup_symbol(const char* name, uint32_t selector, bool allow_this) {
  g_lookup.status = 0;
  g_lookup.argument.clear();
  if (name && *name != '\\' && g_macro_hooks.lookup) {
    // A name followed by "(" is a call: only macros answer it.
    const ScanState& scan = scanner();
    std::size_t next = scan.cursor;
    while (next < scan.prepared.size() && (scan.prepared[next] == ' ' || scan.prepared[next] == '\t')) ++next;
    const bool call = next < scan.prepared.size() && scan.prepared[next] == '(';
    if (symbol_rec_M01* s = g_macro_hooks.lookup(name, call)) return s;
  }
  g_lookup.completed_this = false;
  const NameForm f = split_name(name ? name : "");
  const std::size_t n = f.parts.size();
  if (n == 0) return f.lead ? fail(73) : fail(74);
  const std::size_t last_run = f.runs.back();
  if (n == 1 && last_run == 0) {
    // "\\name" is a plain name without the completion of members.
    if (f.lead <= 1) return plain_lookup(f.parts[0], selector, allow_this && f.lead == 0);
    name_node_M01* node = find_name_node_M01(f.parts[0].c_str());
    if (!node) return fail(74);
    if (!current_function()) return fail(60);
    if (symbol_rec_M01* s = visible_local(node, selector, true)) return s;
    return fail(74);
  }
  if (f.lead == 0 && n == 1) {
    if (last_run == 1) return module_or_symbol(f.parts[0], selector);
    name_node_M01* node = find_name_node_M01(f.parts[0].c_str());
    if (symbol_rec_M01* s = node ? first_of(node, selector, module_kind) : nullptr) return s;
    return no_module(f.parts[0]);
  }
  if (last_run != 0) return fail(73);
  if (f.lead == 0 && n == 2) {
    if (f.runs[0] != 1) return fail(73);
    return module_symbol(f.parts[0], f.parts[1], selector);
  }
  if (f.lead == 0 && n == 3 && f.runs[0] == 1) {
    const module_rec_M01* module = module_named(f.parts[0]);
    if (!module) return no_module(f.parts[0]);
    return function_local(module, f.parts[1], f.runs[1], f.parts[2], selector);
  }
  if (f.lead == 1 && n == 2) {
    const module_rec_M01* module = current_module();
    if (!module) return fail(61);
    return function_local(module, f.parts[0], f.runs[0], f.parts[1], selector);
  }
  return fail(73);
}

int lookup_status_M32() { return g_lookup.status; }

bool lookup_completed_this_M32() { return g_lookup.completed_this; }

const aggregate_type_M01* current_scope_M32() { return class_of(current_function()); }

void raise_lookup_status_M32() {
  const int status = g_lookup.status;
  if (status == 0 || status == 74) return;
  if (status == 71) expr_error_text(71, g_lookup.argument);
  expr_error(status);
}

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
  // Only names of registers enter the name table: every #-name is asked here.
  for (symbol_rec_M01& s : g_lookup.registers)
    if (upper == name_at(s.name_index)) return &s;
  uint32_t number = 0, size = 0;
  if (!find_register_M23(upper.c_str(), &number, &size)) return nullptr;
  const uint32_t index = intern_name(upper);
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
  // The record is kept for later evaluations, which reuse the pool.
  s.type = lasting_type_M32(make_attribute_type(base, first ? first->space : 0));
  return &s;
}

namespace {

uint32_t fixed_count() {
  return g_lookup.fixed ? static_cast<uint32_t>(g_lookup.fixed->names().size()) : 0;
}

}  // namespace

uint32_t intern_name(const std::string& text) {
  if (g_lookup.fixed) {
    const int64_t at = g_lookup.fixed->find(text);
    if (at >= 0) return static_cast<uint32_t>(at);
  }
  auto found = g_lookup.name_index.find(text);
  if (found != g_lookup.name_index.end()) return found->second;
  const auto index = fixed_count() + static_cast<uint32_t>(g_lookup.names.size());
  g_lookup.names.push_back(text);
  g_lookup.name_index.emplace(text, index);
  return index;
}

const char* name_at(uint32_t index) {
  const uint32_t fixed = fixed_count();
  if (index < fixed) return g_lookup.fixed->names()[index].c_str();
  index -= fixed;
  return index < g_lookup.names.size() ? g_lookup.names[index].c_str() : "";
}

FixedNameList::FixedNameList(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (index_.contains(name)) continue;
    index_.emplace(name, static_cast<uint32_t>(names_.size()));
    names_.push_back(name);
  }
}

int64_t FixedNameList::find(const std::string& text) const {
  const auto found = index_.find(text);
  if (found == index_.end()) return -1;
  return static_cast<int64_t>(found->second);
}

bool intern_fixed_names(const FixedNameList& list) {
  if (!g_lookup.fixed && g_lookup.names.empty()) {
    g_lookup.fixed = &list;
    return true;
  }
  for (const std::string& name : list.names()) intern_name(name);
  return false;
}

void reset_name_lookup_M32() { g_lookup = LookupState{}; }

}  // namespace rimz80
