// The table of CVM op codes: for each op of -239 to -100 its name, the
// operand subtrees it has in the tree form and what kind of record it is.
// The walkers of the front end and the back end ask this table instead of
// keeping their own lists of op numbers.
#pragma once

#include <cstdint>

namespace compiler {

enum CvmOpFlag : std::uint8_t {
  kOpLinearOnly = 0x01,  // made by the front end only; the tree builder folds it away
  kOpStepMark = 0x02,    // a debugger step mark: no code, not a real CVM
  kOpScope = 0x04,       // a debug scope record: not a real CVM
  kOpModule = 0x08,      // module, segment, data or declaration record
  kOpUnused = 0x10,      // no record has this op
  kOpTreeOnly = 0x20,    // made by the tree builder or the optimizer, never in a list
};

struct CvmOpEntry {
  std::int16_t op;
  std::uint8_t operands;  // operand values the op takes; in the tree form `left`, then `right`
  std::uint8_t flags;
  const char* name;
};

inline constexpr int kFirstCvmOp = -239;
inline constexpr int kLastCvmOp = -100;

// The entry of a CVM op, or null for an op outside -239 .. -100 (labels,
// source lines, statement information and the object writer's records).
const CvmOpEntry* cvm_op_entry(std::int32_t op);

// An operator CVM may have operand subtrees; only ops below -99 are.
inline constexpr bool is_operator_op(std::int32_t op) { return op < -99; }

}  // namespace compiler
