// The read state's set-up, copy and release for trial evaluations.
#include <gtest/gtest.h>

#include "expression_fixture.h"

namespace {

using linker::CheckedInt64;
using linker::vorda_read_state_M08;

// Checks the life of a read state: make_dump_stack clears a used state and sets its fields,
// copy_dump_stack takes over the reading fields but neither the values nor the statement info, and
// destroy_dump_stack empties it again.
TEST(ReadState, MakeCopyAndDestroy) {
  // The pointers are only compared in this test, so made-up addresses will do.
  auto* filter = reinterpret_cast<linker::OutputFilterM08*>(0x10);
  auto* info = reinterpret_cast<linker::dump_statement_info*>(0x20);
  vorda_read_state_M08 state;
  state.PushNumber(CheckedInt64::FromUnsigned32(1));
  linker::make_dump_stack(state, filter, 1234, info);
  EXPECT_TRUE(state.IsEmpty());
  EXPECT_TRUE(state.IsValid());
  EXPECT_EQ(state.fields.filter, filter);
  EXPECT_EQ(state.fields.last_position, 1234u);
  EXPECT_EQ(state.fields.statement_info, info);

  state.fields.format_version = 10;
  state.fields.check_counter = 4;
  state.fields.start.tag = 0x61;
  state.PushNumber(CheckedInt64::FromUnsigned32(9));
  vorda_read_state_M08 copy;
  // The value left in the target shows that copying empties it.
  copy.PushNumber(CheckedInt64::FromUnsigned32(3));
  linker::copy_dump_stack(copy, state);
  EXPECT_TRUE(copy.IsEmpty());  // no value stack
  EXPECT_EQ(copy.fields.statement_info, nullptr);
  EXPECT_EQ(copy.fields.filter, filter);
  EXPECT_EQ(copy.fields.format_version, 10);
  EXPECT_TRUE(copy.WideIndexes());
  EXPECT_EQ(copy.fields.check_counter, 4u);
  EXPECT_EQ(copy.fields.start.tag, 0x61);
  EXPECT_EQ(copy.fields.last_position, 1234u);
  EXPECT_EQ(state.Size(), 1u);  // the original keeps its values

  linker::destroy_dump_stack(state);
  EXPECT_TRUE(state.IsEmpty());
  EXPECT_EQ(state.fields.filter, nullptr);
}

}  // namespace
