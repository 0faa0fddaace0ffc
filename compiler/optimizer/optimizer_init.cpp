#include "compiler/optimizer/optimizer_init.h"

namespace optimizer {

const char* optimizer_init_X00() { return " GL1.06V"; }

}  // namespace optimizer
