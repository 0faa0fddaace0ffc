// The location of the record loop: the offset in the current segment part,
// or the address in absolute mode, with the absolute spans a module's code
// occupies and the references its code makes.
#pragma once

#include <cstdint>

#include "linker/input/module_reading.h"

namespace linker {

// After every record: the location grows by the record's data size.
void advance_location(ModuleReading& r);
// A relocatable current part whose location passed its slot size takes the
// location as its size.
void raise_current_part_size(ModuleReading& r);
// Ends the current absolute span (also at a module's end).
void close_absolute_area(ModuleReading& r);
// Adds the span [first, end) to the module's absolute areas, in address
// order: an overlap is error 76 (warning 19 with the overlap check off),
// a span that touches a kept one is merged with it.
void add_absolute_area(module_record& module, std::uint64_t first, std::uint64_t end);

// The references of the current part's code, or of the module's absolute code.
void add_part_reference(ModuleReading& r, std::uint32_t part_number);
void add_bound_reference(ModuleReading& r, std::uint32_t part_number);
void add_external_reference(ModuleReading& r, std::uint32_t external_number);

}  // namespace linker
