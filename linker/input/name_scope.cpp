// Placeholder until the type model exists: an empty scope.
#include "linker/input/name_scope.h"

namespace linker {

struct name_scope {};

name_scope* create_global_scope() { return new name_scope(); }

}  // namespace linker
