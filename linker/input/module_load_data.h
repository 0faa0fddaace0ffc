// What a module's reading leaves behind beside the records of the object
// model: the name table that name indexes refer to, the type count and
// marks, the relay reference items, the common parts met and the debug
// blocks that are decoded later. Kept per module number for the run.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/placement/block_collection.h"

namespace linker {

struct module_record;
struct scoped_name;
struct position_table;

// An expression that refers to a relay part, for the relay placement.
struct ReferenceItem {
  std::uint32_t location = 0;
  std::uint32_t buffer_offset = 0;  // of the first of the two VARs after 0xFF
  // Bits 0 to 30 the current part; bit 31 the lowest bit of the number of
  // items the module had before.
  std::uint32_t part_and_parity = 0;
};

struct ModuleLoadData {
  // Entries in the order read: t_scoped_name records and symbol texts.
  std::vector<scoped_name*> names;
  // Module type indexes run from 100; marks[i] is set once index 100 + i is used.
  std::uint32_t type_count = 0;
  std::vector<std::uint8_t> type_marks;
  std::vector<ReferenceItem> reference_items;
  std::vector<std::uint32_t> common_parts;  // parts of kind COMMON met by t_org_rel1
  // Call-frame blocks of sub tags 1 and 5, in the order read.
  BlockCollection call_frame_blocks;
  BlockCollection resource_tuples;
  // Source positions of the module's absolute code.
  position_table* absolute_positions = nullptr;
};

// The module's data, made on first use.
ModuleLoadData& module_load_data(const module_record& module);
// Null when the module has none.
const ModuleLoadData* find_module_load_data(const module_record& module);
void reset_module_load_data();
// At the end of the module's reading: drops the name table and the type
// marks, which only the reading uses, and the whole data when nothing the
// later phases look at is left in it.
void release_module_reading_data(const module_record& module);

}  // namespace linker
