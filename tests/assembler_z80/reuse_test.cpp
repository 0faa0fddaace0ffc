/*
 * Uses the core outside a full assembly: single statements at chosen addresses, a fatal stop
 * survived by the process, and an encoder called directly. The tests read the counters in
 * services() straight after the statement they concern, because the next line() call resets them.
 */
#include <gtest/gtest.h>

#include "assembler/code_writer.h"
#include "assembler/expression.h"
#include "assembler/memory.h"
#include "assembler/statement_record.h"
#include "assembler/z80/encoders.h"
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
  // The throw leaves the counters as they were, so the error reported before the stop can still be
  // seen.
  EXPECT_EQ(z80_test::services().user_errors, 1);
  // The process goes on, and so does the next statement.
  EXPECT_EQ(hex(line(" NOP").code), "00");
}

TEST(Reuse, LabelOnTheStatementIsItsAddress) {
  EXPECT_EQ(hex(line("HERE: JP HERE", 0x1234).code), "C3 34 12");
}

TEST(Reuse, RelativeJumpToAnExternalTargetGoesToTheLinker) {
  // No line() call does the set-up here, so services, an emptied collector and the code writer are
  // bound by hand before any node is created.
  z80_test::bind_test_services();
  assembler::clear_collected_code();
  assembler::bind_code_writer(assembler::byte_collector());
  assembler::ExpressionNode* target = assembler::init_expression_A08(nullptr, 1, nullptr);
  assembler::new_postfix_list_A08(target);
  assembler::push_A08(assembler::kExternItem, nullptr, 0);
  // No evaluation runs, so the state is set directly.
  target->state = assembler::kComplex;
  assembler::StatementRecord s{};
  s.segment = 1;  // ASEG
  s.end_offset = 2;
  assembler::z80::relative_displacement(&s, target);
  // The target's tags, t_push_abs of the end offset, t_minus, t_check
  // -128..127, t_pop_8.
  EXPECT_EQ(hex(assembler::collected_code().object),
            "5D 00 00 00 00 00 00 61 00 00 00 02 64 73 FF FF FF 80 00 00 00 7F 5A");
  // The 23 object bytes describe a single byte of code, the displacement.
  EXPECT_EQ(assembler::collected_code().counted, 1);
}

}  // namespace
