// The state of the object reader: run-wide (the current file and module,
// the address type all modules must share, the version rules of the module
// being read) and per module reading (the read state with the location,
// the expression state, the module-level references).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "linker/debuginfo/statement_info_registry.h"
#include "linker/driver/byte_stream.h"
#include "linker/input/object_model.h"
#include "linker/input/reading_tables.h"
#include "linker/input/reference_set.h"

namespace linker {

struct ModuleLoadData;
struct source_file;
struct position_table;
struct function_info_record;

// Set from each module header (and a base map's), held to the next one.
struct VersionRules {
  std::uint8_t version = 0;
  bool new_records_only = false;   // versions 5 and later: no old records
  bool segment_flag_bits = false;  // versions 7 and later, unless t_aux bit 6
  bool varint_index = false;       // version 10: IDX fields are VARs

  bool wide_external() const { return version >= 5; }
  static VersionRules ForVersion(std::uint8_t version);
};

struct ReadState {
  bool absolute_mode = false;
  std::uint8_t tag = 0;
  std::int32_t block_depth = 0;
  source_file* current_file = nullptr;
  // Addresses are 32-bit fields; a location that passes 32 bits is a
  // segment that is too long.
  std::uint64_t area_start = 0;
  std::uint64_t location = 0;
  bool end_reached = false;
  segment_record* current_part = nullptr;
  std::uint32_t current_part_number = 0;
  position_table* absolute_positions = nullptr;
  std::uint64_t data_size = 0;
};

struct ExpressionState {
  std::vector<bool> relay_parts;  // by part number: a MULTWEAK entry lies there
  std::vector<std::uint32_t> relay_parts_referred;
  std::int32_t depth = 0;
  std::uint32_t expression_start = 0;
  std::int64_t referred_part = -1;
  bool refers_to_relay = false;
  bool collect = true;

  bool IsRelayPart(std::uint32_t part) const {
    return part < relay_parts.size() && relay_parts[part];
  }
  void SetRelayPart(std::uint32_t part, bool on);
};

// One module's reading (also a base map's).
struct ModuleReading {
  stream_M02* stream = nullptr;
  module_record* module = nullptr;
  ModuleLoadData* data = nullptr;
  bool base_map = false;
  bool force_independent = false;
  ReadState read;
  ExpressionState expression;
  // References made outside any part (absolute mode).
  PartSlot module_level;
  // The function-information record of the current symbol's sub-definitions.
  function_info_record* current_function = nullptr;
  // Tails of the module's entry and local lists.
  entry_record* last_entry = nullptr;
  entry_record* last_local = nullptr;
  // The lowest external number of each external record the module declares.
  std::unordered_map<const external_record*, std::uint32_t> external_numbers;
  int macro_nesting = 0;
  // Set by a handler that already read the next record's tag.
  bool tag_pending = false;
  // Reused text buffer of the name readers.
  std::string text;
  // The module's statement-info COMMON blocks, which its data blocks name.
  StatementInfoRegistry statement_info_commons;
  // The part each frame segment the module's frame sizes name stands for.
  std::map<std::uint32_t, std::uint32_t> frame_segment_parts;
};

struct LoaderState {
  input_file_record* current_file = nullptr;
  module_record* current_module = nullptr;
  std::uint8_t address_type = 0xFF;  // none yet
  std::int32_t highest_revision = 0;
  bool unknown_cpu_reported = false;
  bool plain_char_seen = false;
  bool plain_char_signed = false;
  const char* plain_char_module = nullptr;
  VersionRules rules;
  ModuleReadingTables tables;
  ReferenceSetPool module_level_pool;
  // The program entries met, in reading order.
  program_entry* first_program_entry = nullptr;
  program_entry* last_program_entry = nullptr;
  // The global input-file list, in command-line order.
  input_file_record* first_input_file = nullptr;
};

LoaderState& loader_state();
void append_program_entry(program_entry* entry);
// The module's name, "" for a module without one.
const char* module_name_text(const module_record* module);
// Everything the reader keeps for the run, back to the start (run start).
void reset_loader_run_state();

}  // namespace linker
