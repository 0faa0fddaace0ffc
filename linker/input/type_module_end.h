// The loader's side of the type model: the module's type table, made on
// first need, and the work at the module end (unification, the module's
// type references, plain-char agreement).
#pragma once

#include "linker/input/module_reading.h"
#include "linker/input/type_model.h"

namespace linker {

// The module's type table, with the loader's name table brought in.
module_types& module_types_of(ModuleReading& r);
// Names the type model appended go to the loader's name table as well.
void sync_loader_names(ModuleReading& r);
// t_def_ptr_types into the module record and the type environment.
void read_default_pointer_types(ModuleReading& r);
void finish_types_at_module_end(ModuleReading& r);

}  // namespace linker
