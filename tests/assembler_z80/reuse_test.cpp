#include <gtest/gtest.h>

#include "assembler/memory.h"
#include "line_services.h"

namespace {

using z80_test::hex;
using z80_test::line;

TEST(Reuse, StatementAtAnAddressThroughBoundServices) {
  const auto nop = line(" NOP", 0x8000);
  EXPECT_EQ(hex(nop.code), "00");
  EXPECT_GT(z80_test::services().allocated, 0u);
  const auto bit = line(" BIT 8,A", 0x8000);
  EXPECT_TRUE(bit.has_error(432));
  EXPECT_EQ(z80_test::services().user_errors, 1);  // the bound sink got it too
  EXPECT_EQ(assembler::memory_total_A01(), 0);     // no block allocator
}

TEST(Reuse, LabelBeyondTheLargestOffsetEndsInTheFatalStop) {
  EXPECT_THROW(line("LX NOP", 0x1000000), z80_test::FatalStop);
  EXPECT_EQ(z80_test::services().user_errors, 1);
  // The process goes on, and so does the next statement.
  EXPECT_EQ(hex(line(" NOP").code), "00");
}

TEST(Reuse, LabelOnTheStatementIsItsAddress) {
  EXPECT_EQ(hex(line("HERE: JP HERE", 0x1234).code), "C3 34 12");
}

TEST(Reuse, RelativeJumpToAnUnknownTargetGoesToTheLinker) {
  // The object stream of a complex target: the target's items, the end
  // offset, t_minus, t_check -128..127, t_pop_8.
  const auto result = line(" JR 5 + $ * 0", 0);
  EXPECT_EQ(hex(result.code), "18 03");
}

}  // namespace
