// The static base records, the type-index lookup and the walks beneath
// attribute and typedef records.
#include <array>
#include <cstring>

#include "simulator/debugger/program_db/database.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/type_code_names.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/debugger/type_table.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_files.h"

namespace rimz80 {

namespace {

bool is_base_code(uint32_t code) {
  return (code >= 1 && code <= 14) || (code >= 45 && code <= 48) || code == 54;
}

// One record per code; only the base codes and 0 are handed out. They are
// never written through: every record a load changes comes from the arena.
std::array<type_rec_M01, 55> g_base_records = [] {
  std::array<type_rec_M01, 55> records{};
  for (std::size_t code = 0; code < records.size(); ++code)
    records[code].kind = static_cast<uint8_t>(code);
  return records;
}();

}  // namespace

type_rec_M01* undefined_type_M01() { return &g_base_records[0]; }

type_rec_M01* base_type_rec_M01(uint32_t code) {
  return is_base_code(code) ? &g_base_records[code] : nullptr;
}

const char* type_code_name_M01(uint32_t code) {
  return code < std::size(type_code_names) ? type_code_names[code] : "undefined";
}

type_rec_M01* get_type_ptr(uint16_t index) {
  if (index == 0) return undefined_type_M01();
  if (type_rec_M01* base = base_type_rec_M01(index)) return base;
  // Every index asked for was read from the file being loaded, and the
  // module's CRC is checked only at its end: an index that names no type
  // record is a damaged file, not a fault of the loader.
  const ProgramDatabase& db = program_db();
  auto found = db.first_type_of_index.find(index);
  if (found == db.first_type_of_index.end() || !found->second->type) corrupted_file_M01();
  return found->second->type;
}

attribute_type_M01* new_attribute_type_M01(type_rec_M01* base, uint8_t memory_kind) {
  auto* attribute = program_db().arena.make<attribute_type_M01>();
  attribute->kind = kTypeAttribute;
  attribute->base.type = base;
  attribute->first = memory_kind;
  return attribute;
}

void corrupted_file_M01() {
  const char* name = program_name_part_M02(0);
  fatal_error_with_text_M00(22, name ? name : "");
  silent_abort_M00();
}

type_rec_M01* underlying_type_M01(type_rec_M01* type) {
  for (int depth = 0; type; ++depth) {
    if (depth > kTypeChainLimit) corrupted_file_M01();
    switch (type->kind) {
      case kTypeAttribute:
      case kTypeDataAttribute:
      case kTypeFuncAttribute:
        type = static_cast<attribute_type_M01*>(type)->base.type;
        break;
      case kTypeTypedef:
        type = static_cast<typedef_type_M01*>(type)->type.type;
        break;
      default:
        return type;
    }
  }
  return type;
}

function_type_M01* function_type_of_M01(type_rec_M01* type) {
  type = underlying_type_M01(type);
  return type && type->kind == kTypeFunction ? static_cast<function_type_M01*>(type) : nullptr;
}

bool is_aggregate_kind_M01(const type_rec_M01* type) {
  return type && type->kind == kTypeAggregate;
}

aggregate_type_M01* find_aggregate_by_name_M01(const char* qualified_name) {
  for (aggregate_type_M01* a = program_db().named_aggregates; a; a = a->next_named)
    if (scope_name_text_M01(a->tag_name) == (qualified_name ? qualified_name : "")) return a;
  return nullptr;
}

aggregate_type_M01* find_aggregate_by_index_M01(uint32_t name_index) {
  for (aggregate_type_M01* a = program_db().named_aggregates; a; a = a->next_named)
    if (a->tag_name == name_index) return a;
  return nullptr;
}

void prepare_type_table_M01() { debugger::prepare_type_table(); }

}  // namespace rimz80
