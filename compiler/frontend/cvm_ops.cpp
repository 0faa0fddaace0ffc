/*
 * Finds an op's table entry by its distance from -239: op -237 is entry 2.
 */
#include "compiler/frontend/cvm_ops.h"

#include "compiler/frontend/cvm_op_table.h"

namespace compiler {

const CvmOpEntry* cvm_op_entry(std::int32_t op) {
  if (op < kFirstCvmOp || op > kLastCvmOp) return nullptr;
  return &kCvmOps[op - kFirstCvmOp];
}

}  // namespace compiler
