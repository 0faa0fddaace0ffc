/*
 * Makes symbol records, hangs them on their name nodes and answers lookups over them. A symbol
 * comes out of new_symbol_M01 unlinked, and its maker fills in owner and type before linking it.
 * Name lookups then walk the node's list and compare the index as well, since symbols under one
 * node can have different name indexes.
 */
#include "simulator/debugger/program_db/symbols.h"

#include "simulator/debugger/program_db/database.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/types.h"

namespace rimz80 {

symbol_rec_M01* new_symbol_M01(name_node_M01* node, uint8_t kind, uint32_t value,
                               uint8_t memory_class) {
  auto* symbol = program_db().arena.make<symbol_rec_M01>();
  symbol->name_node = node;
  symbol->name_index = node ? node->name_index : kNoName;
  symbol->kind = kind;
  symbol->value = value;
  symbol->memory_class = memory_class;
  return symbol;
}

void link_symbol_M01(symbol_rec_M01* symbol) {
  // A symbol without a name node is left unlinked, so lookups by name do not find it.
  if (!symbol->name_node) return;
  symbol->next = symbol->name_node->symbols;
  symbol->name_node->symbols = symbol;
}

symbol_rec_M01* function_symbol_of_name_M01(uint32_t name_index) {
  const name_entry_M01* entry = name_entry_by_index_M01(name_index);
  if (!entry || !entry->node) return nullptr;
  for (symbol_rec_M01* s = entry->node->symbols; s; s = s->next)
    if (s->name_index == name_index) return s;
  return nullptr;
}

bool symbol_visible_in_M01(const symbol_rec_M01* symbol, const module_rec_M01* module) {
  if (!symbol) return false;
  // Only these kinds can be shared through a group, where any module of the group sees them. For
  // the rest the owner must be the module itself, so a symbol owned by a block is not visible
  // here.
  const bool group_kind = symbol->kind == 6 || symbol->kind == 9 || symbol->kind == kKindMacro;
  if (group_kind && symbol->owner_kind == kOwnerGroup) {
    const auto* group = static_cast<const group_rec_M01*>(symbol->owner);
    for (const group_module_node_M01* n = group->modules; n; n = n->next)
      if (n->module == module) return true;
    return false;
  }
  return symbol->owner == module;
}

void add_static_member_M01(uint32_t parent, symbol_rec_M01* symbol) {
  if (parent == kNoName) return;
  aggregate_type_M01* aggregate = find_aggregate_by_index_M01(parent);
  if (!aggregate) return;
  auto* member = program_db().arena.make<member_node_M01>();
  member->type.type = symbol->type;
  // 0xFFFFFFFF stands where other members have their offset within the object.
  member->offset = 0xFFFFFFFF;
  member->name_index = symbol->name_index;
  member->member_kind = 0;
  if (aggregate->members_tail)
    aggregate->members_tail->next = member;
  else
    aggregate->members = member;
  aggregate->members_tail = member;
  symbol->aggregate = aggregate;
}

}  // namespace rimz80
