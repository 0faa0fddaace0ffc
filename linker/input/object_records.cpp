#include "linker/input/object_records.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "linker/driver/internal_error.h"
#include "linker/input/module_records.h"
#include "linker/input/name_trees.h"

namespace linker {
namespace {

std::uint32_t file_sequence = 0;

struct KeptRecord {
  void* record;
  void (*destroy)(void*);
};
// Never destroyed: records made by the last run stay reachable until the
// process has ended.
std::vector<KeptRecord>& kept_records = *new std::vector<KeptRecord>;

// The blocks of record memory, the newest last; a record larger than a
// block has one of its own. Pages are made present a stretch at a time as
// the records reach them: one call instead of a page fault for every 4 KB
// the records fill, and no pages for the part of the last block a run never
// fills (most of it on a small link).
constexpr std::size_t kRecordBlockSize = 256 * 1024;
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kPresentStretch = 64 * 1024;
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // Linux 5.14; older kernels refuse it
#endif
std::vector<void*>& record_blocks = *new std::vector<void*>;
// The entries' debugging blocks: block n is entry_debug_blocks[n - 1].
std::vector<entry_debug_data*>& entry_debug_blocks = *new std::vector<entry_debug_data*>;
// The externals' debugging blocks, numbered the same way.
std::vector<external_debug_data*>& external_debug_blocks = *new std::vector<external_debug_data*>;
unsigned char* block_next = nullptr;
std::size_t block_left = 0;
std::uintptr_t block_present = 0;  // pages below it are present
std::uintptr_t block_end = 0;

// The pages of [first, end) made present in one call where the system can
// (a block this size is a mapping of its own); elsewhere they come a fault
// at a time.
void make_present(std::uintptr_t first, std::uintptr_t end) {
  first = (first + kPage - 1) & ~(kPage - 1);
  end &= ~(kPage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite);
}

void* new_record_block(std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) out_of_memory();
  record_blocks.push_back(block);
  return block;
}

// Records up to `used` are about to be written.
void make_present_up_to(const unsigned char* used) {
  const auto reached = reinterpret_cast<std::uintptr_t>(used);
  if (reached <= block_present) return;
  const std::uintptr_t end = std::min(block_end, (reached + kPresentStretch - 1) & ~(kPresentStretch - 1));
  make_present(block_present, end);
  block_present = end;
}

}  // namespace

void keep_run_record(void* record, void (*destroy)(void*)) {
  kept_records.push_back(KeptRecord{record, destroy});
}

void* run_record_memory(std::size_t size, std::size_t alignment) {
  const std::size_t skip = (alignment - reinterpret_cast<std::uintptr_t>(block_next) % alignment) % alignment;
  if (block_next == nullptr || skip + size > block_left) {
    if (size + alignment > kRecordBlockSize / 4) {
      void* own = new_record_block(size);
      const auto first = reinterpret_cast<std::uintptr_t>(own);
      make_present(first, first + size);
      return own;
    }
    block_next = static_cast<unsigned char*>(new_record_block(kRecordBlockSize));
    block_left = kRecordBlockSize;
    block_present = reinterpret_cast<std::uintptr_t>(block_next);
    block_end = block_present + kRecordBlockSize;
    return run_record_memory(size, alignment);
  }
  void* memory = block_next + skip;
  block_next += skip + size;
  block_left -= skip + size;
  make_present_up_to(block_next);
  return memory;
}

void release_run_records() {
  // Newest first: a record may refer to older ones, never the other way.
  while (!kept_records.empty()) {
    KeptRecord kept = kept_records.back();
    kept_records.pop_back();
    kept.destroy(kept.record);
  }
  for (void* block : record_blocks) std::free(block);
  record_blocks.clear();
  entry_debug_blocks.clear();
  external_debug_blocks.clear();
  block_next = nullptr;
  block_left = 0;
  block_present = 0;
  block_end = 0;
}

// From the run's pool: the arrays live as long as the modules that hold
// them and go with the pool when the run's memory is released.
pointer_array* alloc_pointer_array(std::uint32_t n) {
  if (n == 0) return nullptr;
  const std::size_t size = offsetof(pointer_array, slots) + std::size_t{n} * sizeof(void*);
  auto* array = static_cast<pointer_array*>(pool_alloc(size));
  array->count = n;
  for (std::uint32_t i = 0; i < n; ++i) array->slots[i] = nullptr;
  return array;
}

input_file_record* create_input_file_record(const char* name, std::int32_t load_mode,
                                            std::uint32_t option_flags, bool name_lasts_the_run) {
  auto* record = new (pool_alloc(sizeof(input_file_record))) input_file_record{};
  record->name = name_lasts_the_run && name != nullptr ? name : pool_copy(name != nullptr ? name : "");
  record->load_mode = load_mode;
  record->option_flags = option_flags;
  record->sequence = ++file_sequence;
  return record;
}

module_record* create_module_record(std::uint8_t program_flag, input_file_record* file,
                                    std::uint8_t load_state, std::uint8_t version,
                                    std::uint8_t address_type, std::uint8_t kind,
                                    std::uint8_t day, std::uint8_t month, std::uint8_t year) {
  auto* module = new_run_record<module_record>();
  init_module_record(*module);
  module->program_flag = program_flag;
  module->input_file = file;
  module->load_state = load_state;
  module->version = version;
  module->address_type = address_type;
  module->kind = kind;
  module->day = day;
  module->month = month;
  module->year = year;
  module->name_node = current_module_name();
  return module;
}

void clear_segment_record(segment_record& record) { record = segment_record{}; }

segment_record* create_segment_record_M06(std::uint8_t kind, segment_name_node* name,
                                          std::uint8_t alignment, bool stack,
                                          std::uint8_t bank_flag, std::uint8_t open_closed,
                                          module_record* module, std::uint8_t origin,
                                          std::uint32_t part_number, std::uint8_t segment_type) {
  if (kind == kSegmentPlacement && name->placement_declaration != nullptr) {
    internal_error_diag("create_segment_record_M06 - multiple DSE segments");
  }
  auto* record = new_run_record<segment_record>();
  record->kind = kind;
  record->name_node = name;
  record->alignment = alignment;
  record->stack = stack;
  record->bank_flag = bank_flag;
  record->open_closed = open_closed;
  record->module = module;
  record->origin = origin;
  record->part_number = part_number;
  record->segment_type = segment_type;
  record->type_copy = segment_type;
  set_segment_side(*record, &segment_side_data::duplicate_data, name->duplicate_data);
  if (kind == kSegmentPlacement) {
    name->placement_declaration = record;
  } else {
    ++name->part_count;
  }
  return record;
}

void init_entry_fields(entry_record& entry, const CheckedInt64& value, module_record* module,
                       bool relative, std::uint32_t part_number, scoped_name* name) {
  entry.name = name;
  if (entry_debug_data* debug = entry_debug_if_any(entry)) {
    debug->number = -1;
    debug->type = type_ref{};
  }
  entry.value = AreaAddress(value, VoArea::FromKind(1));
  entry.part_and_mark = (part_number & ~kEntryRelativeMark) | (relative ? kEntryRelativeMark : 0);
  entry.module = module;
  entry.flags &= kEntryKeptFlags;
}

entry_record* create_entry_record(const CheckedInt64& value, module_record* module, bool relative,
                                  std::uint32_t part_number, scoped_name* name) {
  auto* entry = new_run_record<entry_record>();
  init_entry_fields(*entry, value, module, relative, part_number, name);
  return entry;
}

entry_debug_data& entry_debug(entry_record& entry) {
  static_assert(std::is_trivially_destructible_v<entry_debug_data>);
  if (entry.debug_block == 0) {
    if (entry_debug_blocks.size() >= kEntryDebugBlockLimit) out_of_memory();
    entry_debug_blocks.push_back(new_run_record<entry_debug_data>());
    entry.debug_block = static_cast<std::uint32_t>(entry_debug_blocks.size());
  }
  return *entry_debug_blocks[entry.debug_block - 1];
}

entry_debug_data* entry_debug_if_any(const entry_record& entry) {
  return entry.debug_block != 0 ? entry_debug_blocks[entry.debug_block - 1] : nullptr;
}

void set_entry_type(entry_record& entry, const type_ref& type) {
  if (type.code == 0 && type.record == nullptr && entry.debug_block == 0) return;
  entry_debug(entry).type = type;
}

const segment_side_data kNoSegmentSide;

segment_side_data& segment_side(segment_record& part) {
  if (part.side == nullptr) part.side = new_run_record<segment_side_data>();
  return *part.side;
}

module_extra_data& module_extra(module_record& module) {
  if (module.extra == nullptr) module.extra = new_run_record<module_extra_data>();
  return *module.extra;
}

const std::vector<AreaRange>& module_absolute_areas(const module_record& module) {
  static const std::vector<AreaRange> none;
  return module.extra != nullptr ? module.extra->absolute_areas : none;
}

external_debug_data& external_debug(external_record& external) {
  static_assert(std::is_trivially_destructible_v<external_debug_data>);
  if (external.debug_block == 0) {
    if (external_debug_blocks.size() >= kEntryDebugBlockLimit) out_of_memory();
    external_debug_blocks.push_back(new_run_record<external_debug_data>());
    external.debug_block = static_cast<std::uint32_t>(external_debug_blocks.size());
  }
  return *external_debug_blocks[external.debug_block - 1];
}

const external_debug_data* external_debug_if_any(const external_record& external) {
  return external.debug_block != 0 ? external_debug_blocks[external.debug_block - 1] : nullptr;
}

external_record* create_external_record(scoped_name* name, property_array*& name_properties) {
  auto* external = new_run_record<external_record>();
  external->name = name;
  external->next_of_name =
      static_cast<external_record*>(get_property_slot(name_properties, kPropertyExternals));
  set_property_slot(kPropertyExternals, name_properties, external);
  return external;
}

EntryValue entry_value_copy(const entry_record& entry) {
  return EntryValue{entry.value.offset, entry.value.area};
}

void reset_object_records() {
  release_run_records();
  file_sequence = 0;
  reset_module_numbers();
  reset_name_trees();
}

}  // namespace linker
