// The per-class address trees. Each address has one node, the first entry
// made there; later entries hang on it in the order made.
#include "simulator/debugger/program_db/address_trees.h"

#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/database.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80 {

AddressTree* address_tree_M01(int memory_class) {
  if (memory_class < 0 || memory_class >= kMemoryClasses) {
    internal_error_M00("search_xxx_M01", "illegal segtype", memory_class, 0);
    return nullptr;
  }
  return &program_db().trees[static_cast<std::size_t>(memory_class)];
}

void append_address_entry_M01(AddressTree& tree, addr_entry_M01* entry) {
  auto [it, made] = tree.emplace(entry->address, entry);
  if (made) return;
  addr_entry_M01* last = it->second;
  while (last->next) last = last->next;
  last->next = entry;
}

addr_entry_M01* add_symbol_entry_M01(symbol_rec_M01* symbol, uint32_t address,
                                     uint8_t memory_class) {
  AddressTree* tree = address_tree_M01(memory_class);
  if (!tree) return nullptr;
  auto* entry = program_db().arena.make<addr_entry_M01>();
  entry->address = address;
  entry->entry_kind = kEntrySymbol;
  entry->payload = symbol;
  append_address_entry_M01(*tree, entry);
  return entry;
}

const addr_entry_M01* find_tree_address_M01(uint32_t address, uint8_t memory_class) {
  const AddressTree* tree = address_tree_M01(memory_class);
  if (!tree) return nullptr;
  auto found = tree->find(address);
  return found == tree->end() ? nullptr : found->second;
}

namespace {

bool is_statement_kind(uint8_t kind) { return kind == kEntryLive || kind == kEntryFunctionEntry; }

const stmt_entry_M01* first_of_kind(const addr_entry_M01* entry, uint8_t kind) {
  for (; entry; entry = entry->next)
    if (entry->entry_kind == kind) return static_cast<const stmt_entry_M01*>(entry);
  return nullptr;
}

bool holds_statement(const addr_entry_M01* entry) {
  for (; entry; entry = entry->next)
    if (is_statement_kind(entry->entry_kind)) return true;
  return false;
}

}  // namespace

const stmt_entry_M01* statement_at_M01(uint32_t address, uint8_t memory_class) {
  return first_of_kind(find_tree_address_M01(address, memory_class), kEntryLive);
}

const stmt_entry_M01* statement_or_pending_at_M01(uint32_t address, uint8_t memory_class) {
  for (const addr_entry_M01* e = find_tree_address_M01(address, memory_class); e; e = e->next)
    if (is_statement_kind(e->entry_kind)) return static_cast<const stmt_entry_M01*>(e);
  return nullptr;
}

const addr_entry_M01* symbol_entry_at_M01(uint32_t address, uint8_t memory_class) {
  for (const addr_entry_M01* e = find_tree_address_M01(address, memory_class); e; e = e->next)
    if (e->entry_kind == kEntrySymbol) return e;
  return nullptr;
}

const stmt_entry_M01* search_statements_M01(uint32_t address, int memory_class) {
  const AddressTree* tree = address_tree_M01(memory_class);
  if (!tree) return nullptr;
  auto it = tree->upper_bound(address);
  while (it != tree->begin()) {
    --it;
    const addr_entry_M01* node = it->second;
    if (!holds_statement(node)) continue;
    const stmt_entry_M01* statement = first_of_kind(node, kEntryLive);
    if (!statement) statement = first_of_kind(node, kEntryFunctionEntry);
    const symbol_rec_M01* function = statement->payload;
    if (function && function->type && function->type->kind == kTypeFunctionBody &&
        address > static_cast<const function_body_M01*>(function->type)->end_address)
      return nullptr;
    return statement;
  }
  return nullptr;
}

bool is_asm_statement_M01(const stmt_entry_M01* statement) {
  if (!statement || statement->statement_kind != 15 || !statement->payload) return false;
  const type_rec_M01* type = statement->payload->type;
  if (!type || type->kind != kTypeFunctionBody) return false;
  const module_rec_M01* module = static_cast<const function_body_M01*>(type)->module;
  return module && module->processor_options < 16 && module->debug_level != 255;
}

uint32_t prev_tree_address_M01(uint32_t address, uint8_t memory_class) {
  const AddressTree* tree = address_tree_M01(memory_class);
  if (!tree || address == 0) return 0;
  auto it = tree->lower_bound(address);
  if (it == tree->begin()) return 0;
  return std::prev(it)->first;
}

uint32_t next_tree_address_M01(uint32_t address, uint8_t memory_class) {
  const AddressTree* tree = address_tree_M01(memory_class);
  if (!tree) return 0xFFFFFFFF;
  auto it = tree->upper_bound(address);
  return it == tree->end() ? 0xFFFFFFFF : it->first;
}

}  // namespace rimz80
