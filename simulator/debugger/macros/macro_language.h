// The macro language as the kernel and the driver's exports see it, beside
// the declarations in the kernel's debugger_services.h.
#pragma once

#include <cstddef>

#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

// Copies the index-th name of the macro-file list (byte order) into the
// buffer of size bytes, cut to fit; returns its length plus one, or 0 with
// an empty text past the end.
int nth_macro_file_M13(int index, char* buffer, std::size_t size);
// Fills the record with the index-th macro of the registry; null past the
// end. The texts live until the macros change.
rimz80_macro_info* dump_macro_info_M13(int index, rimz80_macro_info* record);

}  // namespace rimz80
