// The stack of open blocks (macro definitions, repeat blocks, conditional
// and structured assembly) that pairs each block's start with its end.
#pragma once

#include <cstdint>

namespace assembler {

struct LineBlock;

enum BlockKind : std::int16_t {
  kNoBlock = 0,
  kMacroBlock = 1,
  kRepeatBlock = 2,
  kConditionalBlock = 3,
  kStructuredBlock = 4,
};

struct BlockEntry {
  std::int16_t kind;
  LineBlock* line;  // of the opening statement
};

void push_block_A10(int kind, LineBlock* line, int make_new);
// Reports a mismatch with the expected kind, removes the top entry (never
// the bottom one) and returns the kind of the new top.
int pop_block_A10(int expected_kind);
const BlockEntry& top_block_A10();

// The stack with only its bottom entry (start of the assembly and of every
// module).
void reset_block_stack_A10();

}  // namespace assembler
