// The modules the linker makes itself, to own what it defines: absolute
// entries of the command line, filler bytes, checksums and duplicated
// segments. Each sits in its own nameless input file at the head of the
// input-file list.
#pragma once

#include <cstdint>

#include "linker/input/object_model.h"

namespace linker {

enum : int {
  kInternalAbsEntries = 1,  // "?ABS_ENTRY_MOD"
  kInternalFillerBytes = 2,  // "?FILLER_BYTES"
  kInternalChecksum = 3,  // "?CHECKSUM"
  kInternalDuplicates = 4,  // "?DUPLICATED_SEGMENTS"
};

// The module that owns the internal module's name (index 1 to 4), made on
// first use.
module_record* get_internal_module(int index);
const char* internal_module_name(int index);

// Makes the part the module's last part, numbered one past the highest part
// number so far (0 for the first part).
void append_internal_part(module_record& module, segment_record* part);

// A module made by the linker (its file has an empty name).
bool is_internal_module(const module_record& module);

// Forgets the internal modules (start of a run).
void reset_internal_modules();

}  // namespace linker
