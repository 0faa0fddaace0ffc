// The records the object input makes of every input file: files, modules,
// segment parts, segment and module names, entries, locals, externals and
// program entries. Every record lives until the end of the run.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "linker/input/type_ref.h"
#include "linker/placement/area_address.h"
#include "linker/placement/area_range.h"
#include "linker/placement/area_range_list.h"
#include "linker/placement/byte_vector.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct module_record;
struct segment_record;
struct segment_name_node;
struct module_name_node;
struct entry_record;
struct external_record;
struct function_info_record;
struct module_types;
struct source_file;
struct position_table;

// A counted array of pointers from the counted heap: {count, slots}.
struct pointer_array {
  std::uint32_t count;
  void* slots[1];
};
// n null pointers; null for n = 0.
pointer_array* alloc_pointer_array(std::uint32_t n);

enum : std::int32_t { kLoadPlain = 1, kLoadForced = 2, kLoadConditional = 3 };

struct input_file_record {
  input_file_record* next = nullptr;
  const char* path = nullptr;  // resolved path, set by the driver
  const char* name = nullptr;  // as given; empty for a linker-made file
  module_record* first_module = nullptr;
  std::int32_t load_mode = kLoadPlain;
  std::uint32_t option_flags = 0;  // bit 0 empty load, bit 2 every part independent
  std::uint8_t kind_flags = 0;     // bit 0 raw binary image, bit 1 base-map file
  // Creation order; name trees that compare files use it, never addresses.
  std::uint32_t sequence = 0;
};

struct key_value_pair {
  key_value_pair* next = nullptr;
  const char* key = nullptr;
  const char* value = nullptr;
};

// What few modules have: absolute code, sub-definition bytes, source files,
// line records, key/value pairs and pointer defaults. Made on first use.
struct module_extra_data {
  std::vector<AreaRange> absolute_areas;
  ByteVector byte_store;
  source_file* source_files = nullptr;
  key_value_pair* key_values = nullptr;
  std::uint32_t line_sequence_position = 0;
  std::uint16_t line_sequence_checksum = 0;
  bool pointer_defaults_set = false;
  std::uint8_t pointer_defaults[5] = {};
};

// One for every module: fields are paired so that the record has no holes
// but the last.
struct module_record {
  module_record* next = nullptr;
  input_file_record* input_file = nullptr;
  entry_record* locals = nullptr;
  pointer_array* external_table = nullptr;
  segment_record* first_part = nullptr;
  segment_record* last_part = nullptr;
  std::uint32_t start_offset = 0;
  std::uint32_t highest_part_number = 0;
  entry_record* entries = nullptr;
  entry_record* dropped_entries = nullptr;
  struct program_entry* entry_point = nullptr;
  module_name_node* name_node = nullptr;
  pointer_array* function_table = nullptr;
  module_types* type_data = nullptr;
  std::uint32_t header_position = 0;
  std::int32_t debug_types = -1;
  bool has_debug_record = false;
  char debug_variant = 0;
  bool debug_option = false;
  std::uint8_t version = 0;
  std::uint8_t address_type = 0;
  std::uint8_t kind = 0;
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  std::uint8_t year = 0;
  std::uint8_t content_flags = 0;
  std::uint8_t internal_index = 0;
  std::uint8_t program_flag = 0;
  std::uint8_t load_state = 0;
  std::uint16_t aux_word = 0;
  std::uint16_t target_word = 0;
  std::int32_t revision_level = 1;
  std::uint32_t module_number = 0;
  module_extra_data* extra = nullptr;
  const char* tool_text = nullptr;
  pointer_array* referenced_externals = nullptr;
  pointer_array* referenced_parts = nullptr;
  pointer_array* referenced_bounds = nullptr;
  ByteVector expression_buffer;
  std::vector<segment_record*> part_table;
};
static_assert(sizeof(void*) != 8 || sizeof(module_record) == 232, "no holes but the last");

// The module's rarely used fields, made on first use.
module_extra_data& module_extra(module_record& module);
// The module's rarely used fields, or null while it has none.
inline const module_extra_data* module_extra_if_any(const module_record& module) {
  return module.extra;
}
// The module's absolute code spans, in address order; empty for most modules.
const std::vector<AreaRange>& module_absolute_areas(const module_record& module);
inline const key_value_pair* module_key_values(const module_record& module) {
  return module.extra != nullptr ? module.extra->key_values : nullptr;
}
inline source_file* module_source_files(const module_record& module) {
  return module.extra != nullptr ? module.extra->source_files : nullptr;
}

enum : std::uint8_t {
  kSegmentPlacement = 1,
  kSegmentRelocatable = 2,
  kSegmentStack = 3,
  kSegmentCommon = 4,
  kSegmentNoKind = 0x4B,  // a t_seg declaration with kind bits 0
};

// Flag word A.
enum : std::uint32_t {
  kPartHasContents = 0x01,
  kPartIsAbsolute = 0x02,
  kPartKeepTogether = 0x04,
  kPartEndsRun = 0x08,
  kPartIndependent = 0x10,
  kPartHasRelayCopy = 0x20,
  kPartIsRelayCopy = 0x40,
};

// Flag byte B.
enum : std::uint8_t {
  kPartEmptyUnplaced = 0x01,
  kPartSuppressed = 0x02,
  kPartPackedMember = 0x04,
  kPartWeakWon = 0x08,
  kPartPlaced = 0x20,
  kPartMultweakRelayUse = 0x40,
  kPartOverflowPlaced = 0x80,
};

// What only relay pairs, duplicates and merged copies need.
struct segment_side_data {
  segment_record* relay_part_used = nullptr;
  void* duplicate_data = nullptr;
  segment_record* duplicate_source = nullptr;
  segment_record* merged_into = nullptr;
  segment_record* relay_partner = nullptr;
  segment_name_node* name_before_relay = nullptr;
};

struct segment_record {
  segment_record* next_in_name = nullptr;
  segment_record* next_segment = nullptr;
  segment_record* next_in_module = nullptr;
  CheckedInt64 size;
  AreaAddress address;
  module_record* module = nullptr;
  AreaRange range;
  segment_name_node* name_node = nullptr;
  std::uint8_t flag_byte = 0;
  std::uint8_t type_copy = 0;
  std::uint8_t alignment = 0;
  std::uint8_t kind = 0;
  bool stack = false;
  std::uint8_t bank_flag = 0;
  std::uint8_t open_closed = 0;
  std::uint8_t origin = 0;
  std::uint32_t part_number = 0;
  std::uint32_t flags_a = 0;
  std::int32_t reserve = 0;
  std::uint8_t bank_kind = 0;
  std::uint8_t segment_type = 0;
  std::uint8_t overlayable = 0;
  std::uint8_t flags_b = 0;
  segment_side_data* side = nullptr;
  pointer_array* referenced_externals = nullptr;
  pointer_array* referenced_parts = nullptr;
  pointer_array* referenced_bounds = nullptr;
  position_table* positions = nullptr;
};
static_assert(sizeof(void*) != 8 || sizeof(segment_record) == 160, "no holes");

// The part's side block, made on first use.
segment_side_data& segment_side(segment_record& part);
extern const segment_side_data kNoSegmentSide;
// The part's side block, or an empty one while it has none.
inline const segment_side_data& segment_side_or_none(const segment_record& part) {
  return part.side != nullptr ? *part.side : kNoSegmentSide;
}
// Sets one field of the side block; a null value makes no block.
template <typename T>
void set_segment_side(segment_record& part, T segment_side_data::*field,
                      std::type_identity_t<T> value) {
  if (value == nullptr && part.side == nullptr) return;
  segment_side(part).*field = value;
}

enum : std::uint8_t {
  kSegmentNameReferenced = 0x01,
  kSegmentNameNamespace = 0x40,
  kSegmentNamePadAtEnd = 0x80,
};

struct segment_name_node {
  const char* name = nullptr;  // stored behind the node
  segment_record* first_record = nullptr;
  segment_record* last_record = nullptr;
  segment_record* placement_declaration = nullptr;
  std::uint16_t frame_segment = 0xFFFF;
  // Placement attributes and results.
  std::int32_t range_index = 0;
  CheckedInt64 size;
  std::uint8_t alignment = 0;
  bool pad_at_end = false;
  bool packed_name = false;
  bool referenced = false;
  AreaRangeList ranges;
  AreaAddress start;
  void* duplicate_data = nullptr;
  std::uint8_t flags = 0;
  // Module parts declared under the name so far.
  std::uint32_t part_count = 0;
};

struct module_name_node {
  const char* name = nullptr;  // stored behind the node
  module_record* module = nullptr;
  input_file_record* input_file = nullptr;
};

struct location_range {
  location_range* next = nullptr;
  std::uint32_t start_part = 0;
  std::uint32_t start_offset = 0;
  std::uint8_t byte = 0;
  std::uint32_t end_part = 0;
  std::uint32_t end_offset = 0;
  module_record* module = nullptr;
  AreaAddress address;
};

// Fields ordered widest first: every entry and external holds one.
struct object_attributes {
  // The attribute bytes, in run memory (so that entries and externals, which
  // hold these, need no destruction).
  const std::uint8_t* bytes = nullptr;
  std::uint32_t value = 0;
  bool present = false;
  std::uint8_t byte_count = 0;
};

// Entry flags.
enum : std::uint8_t {
  kEntryPubweak = 0x02,
  kEntryOverridden = 0x04,
  kEntryResolveOnly = 0x08,
  kEntryMultweak = 0x10,
  kEntryKeptFlags = 0xE0,
};
// Bit 31 of part_and_mark: the value is an offset in that part.
inline constexpr std::uint32_t kEntryRelativeMark = 0x80000000u;

// What only debugging information gives an entry: its type, its location
// ranges, its object attributes, its function record and the offset of its
// source range block. Most entries (every entry an assembler module
// defines) have none of them and no block.
struct entry_debug_data {
  location_range* ranges = nullptr;
  object_attributes attributes;
  function_info_record* function_info = nullptr;
  [[no_unique_address]] type_ref type;
  std::int32_t number = -1;
};

// Entries and local symbols (a local leaves the function record and flags
// unset). Every public name has one of these: the type lives in the
// debugging block (most entries have neither), which is found by a number,
// not a pointer, and the flags share that number's word, so that the record
// has no holes.
struct entry_record {
  scoped_name* name = nullptr;
  AreaAddress value;
  entry_record* next = nullptr;
  module_record* module = nullptr;
  std::uint32_t part_and_mark = 0;
  std::uint32_t debug_block : 24 = 0;  // 0 until the entry has any debugging data or a type
  std::uint32_t flags : 8 = 0;
};
static_assert(sizeof(void*) != 8 || sizeof(entry_record) == 48, "no holes");
// Debugging blocks an entry number can name.
inline constexpr std::uint32_t kEntryDebugBlockLimit = (1u << 24) - 1;

// The entry's debugging block, made on first use.
entry_debug_data& entry_debug(entry_record& entry);
// The entry's debugging block, or null while it has none.
entry_debug_data* entry_debug_if_any(const entry_record& entry);
// The entry's type: none while it has no debugging block.
inline type_ref entry_type(const entry_record& entry);
// Sets the type; a type other than none makes the debugging block.
void set_entry_type(entry_record& entry, const type_ref& type);
// The entry's function record, or null.
inline function_info_record* entry_function(const entry_record& entry) {
  const entry_debug_data* debug = entry_debug_if_any(entry);
  return debug != nullptr ? debug->function_info : nullptr;
}
inline type_ref entry_type(const entry_record& entry) {
  const entry_debug_data* debug = entry_debug_if_any(entry);
  return debug != nullptr ? debug->type : type_ref{};
}

// What only debugging information gives an external: its location ranges
// and its object attributes.
struct external_debug_data {
  location_range* ranges = nullptr;
  object_attributes attributes;
};

// The number sits in the tail padding of the type, and the flags share the
// debugging block's number: every reference to another module's name has
// one of these.
struct external_record {
  scoped_name* name = nullptr;
  [[no_unique_address]] type_ref type;
  std::int32_t number = -1;
  external_record* next_of_name = nullptr;
  std::uint32_t debug_block : 24 = 0;  // 0 until the external has debugging data
  std::uint32_t flags : 8 = 0;         // bit 0 referenced
};
static_assert(sizeof(void*) != 8 || sizeof(external_record) == 40, "no holes but the last");

// The external's debugging block, made on first use.
external_debug_data& external_debug(external_record& external);
// The external's debugging block, or null while it has none.
const external_debug_data* external_debug_if_any(const external_record& external);

struct program_entry {
  program_entry* next = nullptr;
  module_record* module = nullptr;
  AreaAddress address;
  std::uint32_t relative = 0;
  std::uint32_t part_number = 0;
};

}  // namespace linker
