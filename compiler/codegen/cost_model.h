// The register-variable cost model: for one use of a candidate variable,
// the register classes it may live in there and what each class saves
// against memory, as the optimizer's register distribution asks.
#pragma once

#include "compiler/codegen/front_end.h"

namespace codegen {

void update_cost_P17(RegvarUse* use);
int is_costed_op_P17(const Cvm* cvm);

}  // namespace codegen
