// Function records, nested blocks and implicit functions: the current
// function of the load, its body, its statement chain and its entry in the
// module's function list.
#include <cstdio>
#include <string>

#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/database.h"
#include "simulator/debugger/program_db/load_context.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/record_reader.h"
#include "simulator/debugger/program_db/symbol_defs.h"
#include "simulator/debugger/program_db/symbols.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/debugger/program_db/vorda_tags.h"
#include "simulator/engine/kernel/program_loader.h"

namespace rimz80 {

namespace {

[[noreturn]] void stop_with_name(const char* format, const char* name) {
  char text[320];
  std::snprintf(text, sizeof text, format, name);
  load_error_M01(text, 0);
}

bool has_function_type(const symbol_rec_M01* symbol) {
  return symbol->type &&
         (symbol->type->kind == kTypeFunction || symbol->type->kind == kTypeFuncAttribute);
}

// A module's own static function first, then a program-wide one.
symbol_rec_M01* find_function_symbol(name_node_M01* node, uint32_t index) {
  if (!node) return nullptr;
  const module_rec_M01* module = vorda_load().module;
  for (symbol_rec_M01* s = node->symbols; s; s = s->next)
    if (s->name_index == index && s->owner == module && (s->kind == 3 || s->kind == 4) &&
        has_function_type(s))
      return s;
  for (symbol_rec_M01* s = node->symbols; s; s = s->next)
    if (s->name_index == index && (s->kind == 1 || s->kind == 2) && has_function_type(s))
      return s;
  return nullptr;
}

function_entry_M01* append_function_entry(symbol_rec_M01* symbol) {
  module_rec_M01* module = vorda_load().module;
  auto* entry = program_db().arena.make<function_entry_M01>();
  entry->symbol = symbol;
  entry->previous = module->functions_tail;
  (module->functions_tail ? module->functions_tail->next : module->functions) = entry;
  module->functions_tail = entry;
  return entry;
}

void remove_function_entry(module_rec_M01* module, function_entry_M01* entry) {
  (entry->previous ? entry->previous->next : module->functions) = entry->next;
  (entry->next ? entry->next->previous : module->functions_tail) = entry->previous;
  entry->next = entry->previous = nullptr;
}

function_body_M01* make_body(type_rec_M01* declared) {
  auto* body = program_db().arena.make<function_body_M01>();
  body->kind = kTypeFunctionBody;
  body->module = vorda_load().module;
  body->declared_type = declared;
  body->pointer_memory_kind = vorda_load().default_code_pointer_kind;
  if (declared && declared->kind == kTypeFuncAttribute) {
    const auto* attribute = static_cast<const attribute_type_M01*>(declared);
    body->attribute_value = attribute->value;
    body->pointer_memory_kind = attribute->first;
    body->attribute_count = attribute->byte_count;
    body->attribute_bytes = attribute->bytes;
  }
  if (const function_type_M01* function = function_type_of_M01(declared)) {
    body->return_type = function->return_type.type;
    body->convention = function->convention;
  }
  return body;
}

void make_current(symbol_rec_M01* symbol, function_body_M01* body, function_entry_M01* entry) {
  VordaLoadState& s = vorda_load();
  s.function = symbol;
  s.body = body;
  s.function_entry = entry;
  s.block = nullptr;
  s.chain_tail = s.chain_before_tail = nullptr;
  s.list_tail = nullptr;
}

void clear_current() { make_current(nullptr, nullptr, nullptr); }

void retire(stmt_entry_M01* statement) {
  if (statement->entry_kind == kEntryRetired) return;
  remove_statement_range_M01(statement);
  statement->entry_kind = kEntryRetired;
}

// A statement at the first address after the function's code belongs to
// what follows, not to the function.
void retire_statements_after_end() {
  VordaLoadState& s = vorda_load();
  function_body_M01* body = s.body;
  const uint32_t end = load_address_M01();
  stmt_entry_M01* tail = s.chain_tail;
  if (tail && tail->address == end) {
    retire(tail);
    if (tail == body->first_statement) {
      body->first_statement = nullptr;
      s.chain_tail = nullptr;
    } else {
      if (s.chain_before_tail) s.chain_before_tail->next_statement = nullptr;
      s.chain_tail = s.chain_before_tail;
    }
    s.chain_before_tail = nullptr;
  }
  if (body->first_statement && body->first_statement->address == end) {
    retire(body->first_statement);
    body->first_statement = nullptr;
    s.chain_tail = nullptr;
  }
}

uint32_t scope_number(uint32_t scope) {
  const name_entry_M01* entry = name_table_entry_M01(scope);
  return entry && entry->kind == kNameScope ? entry->number : 0;
}

void read_block_ranges(block_rec_M01* block, bool own, uint8_t& tag) {
  VordaLoadState& s = vorda_load();
  tag = read_tag_M01();
  while (tag == vorda::t_source_range) {
    auto* range = program_db().arena.make<block_range_M01>();
    range->file_index = read_u16_M01();
    range->start_line = read_u32_M01();
    range->start_column = read_u16_M01();
    range->end_line = read_u32_M01();
    range->end_column = read_u16_M01();
    if (own && !block->ranges && s.function_entry) {
      s.function_entry->start_line = range->start_line;
      s.function_entry->start_column = range->start_column;
      s.function_entry->end_line = range->end_line;
      s.function_entry->end_column = range->end_column;
    }
    (block->ranges_tail ? block->ranges_tail->next : block->ranges) = range;
    block->ranges_tail = range;
    tag = read_tag_M01();
  }
}

}  // namespace

uint8_t begin_function_M01(uint8_t tag) {
  VordaLoadState& s = vorda_load();
  name_node_M01* node = nullptr;
  uint32_t index = kNoName;
  std::string name;
  uint16_t lines[4] = {0xFFFF, 0, 0, 0};
  if (tag == vorda::t_block_begin3) {
    index = read_u32_M01();
    if (const name_entry_M01* entry = name_entry_by_index_M01(index)) {
      node = entry->node;
      name = entry->text ? entry->text : "";
    }
  } else {
    name = read_counted_string_M01();
    enter_name_M01(name.c_str());
    if (last_name_was_new_M01()) stop_with_name("Reference to undefined symbol: %s", name.c_str());
    node = last_name_node_M01();
    index = node->name_index;
    for (uint16_t& value : lines) value = read_u16_M01();
  }
  symbol_rec_M01* symbol = find_function_symbol(node, index);
  if (!symbol) stop_with_name("Reference to undefined function name: %s", name.c_str());
  symbol->name_index = index;
  function_entry_M01* entry = append_function_entry(symbol);
  entry->start_line = tag == vorda::t_block_begin3 ? 0xFFFFFFFF : lines[0];
  entry->start_column = lines[1];
  entry->end_line = lines[2];
  entry->end_column = lines[3];
  function_body_M01* body = make_body(symbol->type);
  body->line_information = 1;
  body->entry = entry;
  symbol->type = body;
  make_current(symbol, body, entry);
  const function_type_M01* function = function_type_of_M01(body->declared_type);
  s.params_to_come = function ? function->param_count : 0;
  return begin_block_M01(tag);
}

uint8_t begin_block_M01(uint8_t tag) {
  VordaLoadState& s = vorda_load();
  const bool own = s.block == nullptr;
  auto* block = program_db().arena.make<block_rec_M01>();
  block->start = load_address_M01();
  block->function = s.function;
  block->enclosing = s.block;
  if (own) {
    block->scope = s.function->name_index;
  } else if (tag == vorda::t_block_begin3) {
    block->scope = read_u32_M01();
  } else {
    const uint32_t enclosing = s.block->scope;
    block->scope = append_name_entry_M01(
        name_entry_M01{kNameScope, nullptr, enclosing, nullptr, scope_number(enclosing) + 1});
  }
  s.block = block;
  if (tag != vorda::t_block_begin3) {
    const uint16_t count = read_u16_M01();
    require_bytes_M01(count);
    const SymbolContext context = own ? SymbolContext::function : SymbolContext::block;
    for (uint16_t i = 0; i < count; ++i) add_to_function_lists_M01(read_header_symbol_M01(context));
  }
  uint8_t next = 0;
  read_block_ranges(block, own, next);
  return next;
}

void add_to_function_lists_M01(symbol_rec_M01* symbol) {
  VordaLoadState& s = vorda_load();
  if (!s.body) return;
  auto* node = program_db().arena.make<symbol_node_M01>();
  node->symbol = symbol;
  if (s.list_tail)
    s.list_tail->next = node;
  else if (s.params_to_come > 0)
    s.body->parameters = node;
  else
    s.body->locals = node;
  s.list_tail = node;
  if (s.params_to_come > 0 && --s.params_to_come == 0) s.list_tail = nullptr;
}

void end_function_M01() {
  VordaLoadState& s = vorda_load();
  const uint32_t last = load_address_M01() - 1;
  if (s.block) s.block->end = last;
  s.body->end_address = last;
  retire_statements_after_end();
  if (s.module->debug_level == 255)
    stop_with_name("Missing debug info in module \"%s\"", name_by_index_M01(s.module->name_index));
  if (s.body->first_statement && s.body->first_statement->range)
    s.body->first_statement->range->function_name = s.function->name_index;
  if (!s.body->first_statement) remove_function_entry(s.module, s.function_entry);
  clear_current();
}

void end_block_M01() {
  VordaLoadState& s = vorda_load();
  if (!s.block) return;
  s.block->end = load_address_M01() - 1;
  s.block = s.block->enclosing;
}

void close_function_M01() {
  VordaLoadState& s = vorda_load();
  if (!s.function || !s.body) return;
  if (!s.body->first_statement && s.pending_entry) {
    s.pending_entry->payload = s.function;
    s.body->first_statement = s.chain_tail = s.pending_entry;
    s.chain_before_tail = nullptr;
    s.pending_entry = nullptr;
  }
  s.body->end_address = load_address_M01() - 1;
  retire_statements_after_end();
  if (!s.body->first_statement)
    remove_function_entry(s.module, s.function_entry);
  else
    load_state_M01().new_module = true;
  clear_current();
}

symbol_rec_M01* implicit_function_M01(symbol_rec_M01* label) {
  VordaLoadState& s = vorda_load();
  symbol_rec_M01* symbol = new_symbol_M01(label ? label->name_node : nullptr, kKindImplicitFunction,
                                          label ? label->value : load_address_M01(), 1);
  symbol->name_index = label ? label->name_index : kNoName;
  symbol->owner_kind = kOwnerModule;
  symbol->owner = s.module;
  auto* body = program_db().arena.make<function_body_M01>();
  body->kind = kTypeFunctionBody;
  body->module = s.module;
  body->return_type = label && label->type ? label->type : undefined_type_M01();
  body->pointer_memory_kind = s.default_code_pointer_kind;
  symbol->type = body;
  function_entry_M01* entry = append_function_entry(symbol);
  body->entry = entry;
  return symbol;
}

bool open_function_at_M01(uint32_t address) {
  VordaLoadState& s = vorda_load();
  if (s.function) return false;
  for (function_entry_M01* e = s.module->functions; e; e = e->next) {
    if (e->symbol->value != address) continue;
    type_rec_M01* type = e->symbol->type;
    if (!type || type->kind != kTypeFunctionBody) return false;
    auto* body = static_cast<function_body_M01*>(type);
    if (body->first_statement) return false;
    make_current(e->symbol, body, e);
    return true;
  }
  symbol_rec_M01* symbol = implicit_function_M01(nullptr);
  auto* body = static_cast<function_body_M01*>(symbol->type);
  make_current(symbol, body, body->entry);
  return true;
}

void drop_functions_without_statements_M01(module_rec_M01* module) {
  for (function_entry_M01* e = module->functions; e;) {
    function_entry_M01* next = e->next;
    const type_rec_M01* type = e->symbol->type;
    const bool kept = type && type->kind == kTypeFunctionBody &&
                      static_cast<const function_body_M01*>(type)->first_statement;
    if (!kept) remove_function_entry(module, e);
    e = next;
  }
}

}  // namespace rimz80
