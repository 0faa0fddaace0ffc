#include "assembler/block_stack.h"

#include <vector>

#include "assembler/block_stack_table.h"
#include "assembler/diagnostics.h"

namespace assembler {
namespace {

std::vector<BlockEntry> stack{BlockEntry{kNoBlock, nullptr}};

void report_mismatch(int top, int expected) {
  for (const BlockMismatch& m : kBlockMismatches) {
    if (m.top != top || (m.expected != -1 && m.expected != expected)) continue;
    user_error_A01(m.message, nullptr);
    return;
  }
}

}  // namespace

void push_block_A10(int kind, LineBlock* line, int make_new) {
  if (make_new != 0 || stack.size() == 1)
    stack.push_back(BlockEntry{static_cast<std::int16_t>(kind), line});
  else
    stack.back() = BlockEntry{static_cast<std::int16_t>(kind), line};
}

int pop_block_A10(int expected_kind) {
  const int top = stack.back().kind;
  if (top != expected_kind) report_mismatch(top, expected_kind);
  if (stack.size() > 1) stack.pop_back();
  return stack.back().kind;
}

const BlockEntry& top_block_A10() { return stack.back(); }

void reset_block_stack_A10() { stack.assign(1, BlockEntry{kNoBlock, nullptr}); }

}  // namespace assembler
