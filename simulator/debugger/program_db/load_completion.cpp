// Completing a load: memory-space records for files before version 7, the
// default memory space first, and the member symbols of struct-typed
// objects.
#include <cstring>
#include <vector>

#include "simulator/debugger/program_db/database.h"
#include "simulator/debugger/program_db/loader_steps.h"
#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/target.h"

namespace rimz80 {

namespace {

constexpr const char* kUndefinedSpace = "*** UNDEFINED ***";

uint8_t memory_kind_of_code(uint32_t code) {
  return static_cast<uint8_t>(code >= kTypeCptr4 ? code - kTypeCptr4 + 12 : code - kTypeDptr0);
}

// The pointer code whose size a memory space takes.
uint32_t pointer_code_of_space(uint8_t space) {
  if (space >= 1 && space <= 11) return kTypeDptr0 + space;
  if (space >= 12 && space <= 15) return kTypeCptr4 + space - 12;
  return kTypeDptr0;
}

void make_missing_spaces() {
  auto make = [](uint32_t code) {
    if (size_entry_M01(code) == 0) return;
    const uint8_t kind = memory_kind_of_code(code);
    if (!find_mem_info_M01(kind)) new_mem_info_M01(kind);
  };
  for (uint32_t code = kTypeDptr0; code <= kTypeCptr3; ++code) make(code);
  for (uint32_t code = kTypeCptr4; code <= kTypeCptr7; ++code) make(code);
}

void fill_space(mem_info_M01* info) {
  const uint8_t size = type_size_M01(pointer_code_of_space(info->space));
  info->size = size;
  if (size <= type_size_M01(1))
    info->digits = 2;
  else if (size <= type_size_M01(3))
    info->digits = 4;
  else if (size <= type_size_M01(7))
    info->digits = 8;
  else
    internal_error_M00("GetMemoryInfoFields - M01", "Bad size", size, 0);
  if (PointerKinds naming = target_record().pointer_kinds) {
    char name[64] = {};
    naming(info->space, name);
    info->name = program_db().arena.copy_text(name);
  } else {
    info->name = kUndefinedSpace;
  }
}

bool is_attribute(const type_rec_M01* type) {
  return type && (type->kind == kTypeAttribute || type->kind == kTypeDataAttribute ||
                  type->kind == kTypeFuncAttribute);
}

// The member's type under copies of the attribute records that lie between
// the symbol and its aggregate; the copy of the attribute nearest the
// symbol ends up nearest the member's type.
type_rec_M01* member_type_under_attributes(type_rec_M01* symbol_type, type_rec_M01* member_type) {
  type_rec_M01* result = member_type;
  type_rec_M01* t = symbol_type;
  for (int depth = 0; t; ++depth) {
    if (depth > kTypeChainLimit) corrupted_file_M01();
    if (is_attribute(t)) {
      auto* copy = program_db().arena.make<attribute_type_M01>();
      *copy = *static_cast<attribute_type_M01*>(t);
      copy->base.type = result;
      result = copy;
      t = static_cast<attribute_type_M01*>(t)->base.type;
    } else if (t->kind == kTypeTypedef) {
      t = static_cast<typedef_type_M01*>(t)->type.type;
    } else {
      break;
    }
  }
  return result;
}

void publish_aggregate(const symbol_rec_M01* symbol, const aggregate_type_M01* aggregate,
                       uint32_t offset, int depth) {
  // Unnamed aggregates nest by value only, so a deep nesting is a cycle.
  if (depth > kTypeChainLimit) corrupted_file_M01();
  for (const member_node_M01* m = aggregate->members; m; m = m->next) {
    if (m->offset == 0xFFFFFFFF) continue;  // a static member has its own symbol
    if (m->name_index == kNoName) {
      const type_rec_M01* inner = underlying_type_M01(m->type.type);
      if (is_aggregate_kind_M01(inner))
        publish_aggregate(symbol, static_cast<const aggregate_type_M01*>(inner),
                          offset + m->offset, depth + 1);
      continue;
    }
    const name_entry_M01* entry = name_entry_by_index_M01(m->name_index);
    if (!entry || !entry->node) continue;
    auto* copy = program_db().arena.make<symbol_rec_M01>();
    *copy = *symbol;
    copy->name_node = entry->node;
    copy->name_index = m->name_index;
    copy->value = symbol->value + offset + m->offset;
    copy->type = member_type_under_attributes(symbol->type, m->type.type);
    copy->next = entry->node->symbols;
    entry->node->symbols = copy;
  }
}

bool publishes_members(const symbol_rec_M01* symbol) {
  return symbol->kind != kKindMacro && symbol->kind != kKindModule && symbol->kind != 17 &&
         symbol->type && symbol->type->kind == kTypeDataAttribute &&
         (symbol->object_attribute & 1);
}

}  // namespace

void GetMemoryInfoFields() {
  make_missing_spaces();
  for (mem_info_M01* info = first_mem_info_M01(); info; info = info->next) fill_space(info);
}

void default_mem_info_M01() {
  const DefaultMemoryInfo d = default_memory_info_P10();
  const auto space = static_cast<uint8_t>(d.a);
  if (mem_info_M01* info = find_mem_info_M01(space)) {
    move_mem_info_first_M01(info);
    return;
  }
  mem_info_M01* info = new_mem_info_M01(space);
  info->size = static_cast<uint8_t>(d.b);
  info->digits = static_cast<uint8_t>(d.c);
  info->value = 0;
  info->name = program_db().arena.copy_text(d.name ? d.name : "");
}

// The symbols are taken before any copy is made, so that copies never
// publish members of their own.
void publish_members_M01() {
  std::vector<const symbol_rec_M01*> symbols;
  for_each_name_node_M01([&](name_node_M01* node) {
    for (const symbol_rec_M01* s = node->symbols; s; s = s->next)
      if (publishes_members(s)) symbols.push_back(s);
  });
  for (const symbol_rec_M01* symbol : symbols) {
    const type_rec_M01* type = underlying_type_M01(symbol->type);
    if (is_aggregate_kind_M01(type))
      publish_aggregate(symbol, static_cast<const aggregate_type_M01*>(type), 0, 0);
  }
}

}  // namespace rimz80
