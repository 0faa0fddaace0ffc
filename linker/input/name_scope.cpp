#include "linker/input/name_scope.h"

#include "linker/input/type_model.h"
#include "linker/input/type_text.h"

namespace linker {

// A run starts with empty name and type tables and type tables numbered
// from 1 again, so texts like "__Unnamed_1_101" do not depend on earlier
// runs in the same process.
name_scope* create_global_scope() {
  reset_global_scope();
  reset_type_texts();
  return &global_scope();
}

}  // namespace linker
