// The Vorda debug output ("-r", "-Fvorda", "-Fvorda5" ... "-Fvorda10"): the
// linked program with its symbols, types, functions and statements, in the
// form the simulator loads.
#pragma once

#include "linker/elf/og_buffer.h"

namespace linker {

struct OutputRequest;

// Writes the whole output of the request through the sink: the file
// header, the version and segment records, the global part, one module per
// kept program module, "?ABS_ENTRY_MOD" and the end-of-file byte.
void write_vorda_output(const OutputRequest& request, OgBuffer::Out& sink);

}  // namespace linker
