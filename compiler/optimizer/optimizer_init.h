// The global optimizer's module set-up. Until the optimizer exists it only
// names the version the compile driver registers for it.
#pragma once

namespace optimizer {

// The optimizer's version text, for the compile's version check.
const char* optimizer_init_X00();

}  // namespace optimizer
