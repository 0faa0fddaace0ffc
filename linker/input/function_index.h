// The module's function indexes: the records they stand for, and the
// references the current code makes to functions.
#pragma once

#include <cstdint>

#include "linker/input/module_reading.h"

namespace linker {

struct function_info_record;
struct scoped_name;

// Enters the record under the index; null takes the index without a
// record. An index already taken is error 67.
void register_function_index(ModuleReading& r, std::uint32_t index,
                             function_info_record* record, scoped_name* name);
// The record of an index; error 113 "F-INDEX out of range" when the index
// has none.
function_info_record& function_of_index(std::uint32_t index);
// Null when the index has no record.
function_info_record* find_function_of_index(std::uint32_t index);
// The current code refers to the function: its part, or for an external
// function the module's external of that name.
void add_function_reference(ModuleReading& r, const function_info_record& record);

}  // namespace linker

namespace linker {
// True for the mark of an index taken without a record.
bool is_taken_without_record(const function_info_record* record);
}  // namespace linker
