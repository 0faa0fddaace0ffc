// Making the records of the object model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "linker/input/object_model.h"
#include "linker/input/property_array.h"

namespace linker {

// The records of the object model that hold containers of their own
// (modules, segment parts, entries, externals, call-graph and function
// records, key/value pairs) are made with new_run_record. They live until
// the next run's reset, which destroys all of them at once: one link per
// process never frees them, and a caller of many runs in one process gets
// each run's records back before the next run starts.
// Their memory comes in large blocks that go back all at once with the
// run; only a record that owns memory of its own is kept for destruction.
void keep_run_record(void* record, void (*destroy)(void*));
// Memory for one record, aligned for it, released with the run's records.
void* run_record_memory(std::size_t size, std::size_t alignment);

template <typename Record, typename... Args>
Record* new_run_record(Args&&... args) {
  void* memory = run_record_memory(sizeof(Record), alignof(Record));
  auto* record = new (memory) Record(std::forward<Args>(args)...);
  if constexpr (!std::is_trivially_destructible_v<Record>) {
    keep_run_record(record, [](void* kept) { static_cast<Record*>(kept)->~Record(); });
  }
  return record;
}

// Destroys every record made with new_run_record, newest first, then
// releases their memory.
void release_run_records();

// A file record with no path and no modules; the name is copied behind it,
// unless it is in memory that lasts the run (a command-line word).
input_file_record* create_input_file_record(const char* name, std::int32_t load_mode,
                                            std::uint32_t option_flags,
                                            bool name_lasts_the_run = false);

// A module of the module name made current by find_or_insert_module_name;
// debug types -1, no variant letter, revision level 1, the next module number.
module_record* create_module_record(std::uint8_t program_flag, input_file_record* file,
                                    std::uint8_t load_state, std::uint8_t version,
                                    std::uint8_t address_type, std::uint8_t kind,
                                    std::uint8_t day, std::uint8_t month, std::uint8_t year);

// A segment part (or, kind 1, the placement declaration of the name: at
// most one per name, a second one is an internal error).
segment_record* create_segment_record_M06(std::uint8_t kind, segment_name_node* name,
                                          std::uint8_t alignment, bool stack,
                                          std::uint8_t bank_flag, std::uint8_t open_closed,
                                          module_record* module, std::uint8_t origin,
                                          std::uint32_t part_number, std::uint8_t segment_type);
void clear_segment_record(segment_record& record);

// An entry with number -1, no flags and no type; the value in the area of
// kind 1 until placement.
entry_record* create_entry_record(const CheckedInt64& value, module_record* module, bool relative,
                                  std::uint32_t part_number, scoped_name* name);
// The same defaults on an existing record (a local symbol); flag bits 5 to 7 stay.
void init_entry_fields(entry_record& entry, const CheckedInt64& value, module_record* module,
                       bool relative, std::uint32_t part_number, scoped_name* name);

// A new external of the name, put at the head of the chain that the name's
// property slot 3 holds. The name's property array is passed with it: the
// name records belong to the type model.
external_record* create_external_record(scoped_name* name, property_array*& name_properties);

struct EntryValue {
  CheckedInt64 value;
  VoArea area;
};
EntryValue entry_value_copy(const entry_record& entry);

// Module numbers and input-file sequence numbers start again, and the
// records of the run before are released (run start).
void reset_object_records();

}  // namespace linker
