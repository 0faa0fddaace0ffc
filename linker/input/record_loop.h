// The record loop of the object reader: one record of the current module
// from the module's current stream, applied to the object model, then the
// tag of the next record.
#pragma once

#include <cstdint>

#include "linker/input/module_reading.h"

namespace linker {

// Reads the record whose tag is in the read state and the next tag (unless
// the record ended the module or already left the next tag there).
void load_record(ModuleReading& r);

// Reads the next tag into the read state; the end of the file inside a
// module is error 1.
void next_record_tag(ModuleReading& r);

// Error 8 naming the record: a tag that may not stand where it stands.
[[noreturn]] void misplaced_tag(std::uint8_t tag);
// Error 113 with the text in slot 5; the run ends.
[[noreturn]] void corrupt_input_file(const char* what);
// Error 1: the file ended inside the module.
[[noreturn]] void unexpected_end_of_file();

}  // namespace linker
