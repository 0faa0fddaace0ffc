#include "linker/input/name_scope.h"

#include "linker/input/type_model.h"

namespace linker {

name_scope* create_global_scope() { return &global_scope(); }

}  // namespace linker
