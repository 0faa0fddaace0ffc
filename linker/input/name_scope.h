// The global name scope of the type model, made once per run.
#pragma once

namespace linker {

struct name_scope;

name_scope* create_global_scope();

}  // namespace linker
