// The decode and timing tables agree: every legal form has a cycle count in
// both sets, and no illegal form has one.
#include <gtest/gtest.h>

#include "simulator/engine/decode_tables.h"
#include "simulator/engine/library_routines.h"
#include "simulator/engine/timing_tables.h"

namespace {

using rimz80::Op;
using rimz80::TimingGroup;

// These forms must have no cycle count in the tables. Besides illegal opcodes they include legal
// ones, namely HALT, SLP and the prefixes, so legal and timed are not the same thing.
bool charges_nothing(Op op) {
  switch (op) {
    case Op::halt:
    case Op::slp:
    case Op::prefix_cb:
    case Op::prefix_ed:
    case Op::prefix_dd:
    case Op::prefix_fd:
    case Op::index_cb:
    case Op::illegal: return true;
    default: return false;
  }
}

// Checks both directions for all 256 opcodes: a timed form without a count fails, and so does a
// count on a form that charges nothing. With z80_too false the Z80 set is left unchecked for the
// group.
void expect_group(const rimz80::DecodeTable& decode, TimingGroup group, bool z80_too) {
  for (int op = 0; op < 256; ++op) {
    const bool timed = !charges_nothing(decode[op].op);
    const auto hd = rimz80::kHd64180Timing[group][op];
    const auto z80 = rimz80::kZ80Timing[group][op];
    EXPECT_EQ(hd.lo != rimz80::kNoTiming, timed) << static_cast<int>(group) << " " << op;
    if (z80_too) {
      EXPECT_EQ(z80.lo != rimz80::kNoTiming, timed) << static_cast<int>(group) << " " << op;
    }
  }
}

TEST(engineTables, EveryLegalFormIsTimed) {
  expect_group(rimz80::kMainDecode, TimingGroup::main, true);
  expect_group(rimz80::kCbDecode, TimingGroup::cb, true);
  expect_group(rimz80::kEdDecode, TimingGroup::ed, true);
  expect_group(rimz80::kEd180Decode, TimingGroup::ed180, false);
  expect_group(rimz80::kIndexDecode, TimingGroup::index, true);
  expect_group(rimz80::kIndexCbDecode, TimingGroup::index_cb, true);
  expect_group(rimz80::kIndexUndocDecode, TimingGroup::index_undoc, true);
}

TEST(engineTables, NoOpcodeIsInTwoRows) {
  int seen[rimz80::kTimingGroups][256] = {};
  for (const auto& row : rimz80::kTimingRows)
    rimz80::timing_detail::for_each_opcode(row.opcodes, [&](int op) {
      // The post-increment yields the count before this row, so a second row naming the same
      // opcode in the same group sees 1 and fails. The same opcode in different groups is allowed.
      EXPECT_EQ(seen[static_cast<int>(row.group)][op]++, 0) << row.opcodes << " " << op;
    });
}

TEST(engineTables, FormCounts) {
  // Counts whatever is not Op::illegal, prefixes and HALT included, which is how the main table
  // reaches 256.
  auto legal = [](const rimz80::DecodeTable& t) {
    int n = 0;
    for (const auto& d : t) n += d.op != Op::illegal;
    return n;
  };
  EXPECT_EQ(legal(rimz80::kMainDecode), 256);
  EXPECT_EQ(legal(rimz80::kCbDecode), 248);
  EXPECT_EQ(legal(rimz80::kEdDecode), 59);
  EXPECT_EQ(legal(rimz80::kEd180Decode), 34);
  EXPECT_EQ(legal(rimz80::kIndexCbDecode), 7 + 3 * 8);
  EXPECT_EQ(rimz80::kLibraryRoutineCount, 48);
}

}  // namespace
