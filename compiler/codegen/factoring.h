// Code factoring at the module's end: the instructions that stand before
// many identical calls move into one new routine, which ends in a jump to
// the callee; the call sites call the routine instead.
#pragma once

namespace codegen {

void factor_common_chains_P63();

}  // namespace codegen
