// Reading one module: the record loop over its body and the work done once
// the module has ended (part sizes, the external and function tables, the
// references frozen into the parts, relay copies).
#pragma once

#include "linker/input/module_reading.h"

namespace linker {

struct GeneratedPartDescription;

// Starts the reading of a module: reading tables emptied, a fresh read and
// expression state.
void begin_module_reading(ModuleReading& r, module_record* module, stream_M02& stream,
                          bool base_map);
// The record loop, from the first tag to an end record. A module continued
// after a 0x3C byte runs it again on the same reading.
void load_module_body(ModuleReading& r);
// The work after the module's last record; for a base map only what the
// map itself needs.
void finish_module(ModuleReading& r);

}  // namespace linker
