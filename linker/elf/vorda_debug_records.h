// The part of the output phase's record loop that a debug output needs: the
// module's frame records, symbols, functions, blocks and source statements
// are read again and handed to the filter with their relocated addresses.
#pragma once

#include <cstdint>

#include "linker/placement/area_address.h"

namespace linker {

struct module_record;
struct stream_M02;
class OutputFilterM08;

// Reads the record whose tag was just read when it is one the debug
// outputs take, and hands it to the filter; false (nothing read) for any
// other tag, which the loop then passes over as before.
bool dump_debug_record(stream_M02& stream, const module_record& module, std::uint8_t tag,
                       OutputFilterM08& filter);

// The address at which the record loop stands in the output: where the
// record just read, or the byte about to be written, lies.
AreaAddress debug_record_address();

}  // namespace linker
