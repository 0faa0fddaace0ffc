#include <string>
#include <vector>

#include "linker/debuginfo/line_sequence.h"
#include "linker/debuginfo/source_line_cursor.h"
#include "linker/debuginfo/statement_info.h"
#include "tests/linker_debuginfo/debuginfo_test_support.h"

namespace {

using namespace linker;
using debuginfo_test::DebugInfoTest;

OgStatementInfo::Step line_step(std::int32_t kind, const DiSourceLineSequence* sequence,
                                std::uint32_t line, std::uint32_t column = 1) {
  OgStatementInfo::Step step;
  step.kind = kind;
  step.range = {line, column, line, column + 4, sequence};
  return step;
}

// Records what a cursor sends to the output filter.
class RecordingFilter : public DefaultOutputFilterM08 {
 public:
  void SourceFile(const SourceStatement& s, std::uint8_t code) override {
    log.push_back("line " + std::to_string(s.start_line) + ":" + std::to_string(s.start_column) +
                  "-" + std::to_string(s.end_line) + ":" + std::to_string(s.end_column) + " code " +
                  std::to_string(code));
  }
  void FileReference(std::int32_t number, const std::vector<const DiFile*>&) override {
    log.push_back("file " + std::to_string(number));
  }
  std::vector<std::string> log;
};

class StatementInfoTest : public DebugInfoTest {
 protected:
  StatementInfoTest() {
    OgSourceLineSequence::Builder builder(sequence_);
    builder.Enter(0, 0, main_.get());
    builder.Enter(5, 0, inc_.get());
    builder.Leave();
  }
  RcPtr<DiFile> main_ = make_rc<DiFile>("main.c", 0, 40);
  RcPtr<DiFile> inc_ = make_rc<DiFile>("inc.h", 0, 10);
  OgSourceLineSequence sequence_;
};

TEST_F(StatementInfoTest, StepsAreIndexedByTheirRanges) {
  OgStatementInfo info = statement_info_init(10, 1, nullptr, 0, 1, 0);
  // The initial covering range is inverted, with the greatest position as its start and the least
  // as its end, so the first real range replaces both.
  EXPECT_EQ(info.covering_start, kGreatestSourcePosition);
  EXPECT_EQ(info.covering_end, kLeastSourcePosition);

  OgStatementInfo::Step empty;  // no range: not indexed
  EXPECT_EQ(step_position_count(empty), 0u);
  add_statement_step(info, empty, 0);
  EXPECT_TRUE(info.position_index.empty());
  EXPECT_EQ(info.covering_start, kGreatestSourcePosition);

  OgStatementInfo::Step second = line_step(1, &sequence_, 20);
  second.extra_ranges.push_back({3, 1, 3, 2, &sequence_});
  EXPECT_EQ(step_position_count(second), 2u);
  EXPECT_EQ(add_statement_step(info, second, 4), 1u);
  EXPECT_EQ(add_statement_step(info, line_step(1, &sequence_, 7), 6), 2u);
  EXPECT_EQ(info.position_index.size(), 3u);
  // The index runs in position order: line 3, 7, 20.
  std::vector<std::uint32_t> order;
  for (const auto& [range, step] : info.position_index) order.push_back(step);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 1}));
  EXPECT_EQ(info.covering_start.line, 3u);
  EXPECT_EQ(info.covering_end.line, 20u);
  EXPECT_EQ(info.steps[1].code_offset, 4u);
}

TEST_F(StatementInfoTest, FallThroughAndSuccessors) {
  OgStatementInfo info = statement_info_init(10, 1, nullptr, 0, 0, 0);
  add_statement_step(info, line_step(11, &sequence_, 2), 0);
  add_statement_step(info, line_step(1, &sequence_, 3), 2);
  add_statement_step(info, line_step(11, &sequence_, 4), 4);
  info.successor_edges = {{1, 0}, {1, 3}, {1, 2}};
  // A kind 11 step that has a step after it falls through without an edge, while the kind 1 step
  // needs its edge (1, 2). For the last step the next index is 3, one past the end, so it needs
  // the edge (2, 3).
  EXPECT_TRUE(falls_through(info, 0));   // kind 11, not last
  EXPECT_TRUE(falls_through(info, 1));   // edge (1, 2)
  EXPECT_FALSE(falls_through(info, 2));  // kind 11 but last, no edge
  info.successor_edges.insert({2, 3});
  EXPECT_TRUE(falls_through(info, 2));
  // The successors come out in ascending order, whatever the order in which the edges were listed.
  // Step 0 has none although it falls through, since its implied fall-through is not a stored
  // edge.
  EXPECT_EQ(successors(info, 1), (std::vector<std::uint32_t>{0, 2, 3}));
  EXPECT_TRUE(successors(info, 0).empty());

  StatementInfoHolder holder = std::make_unique<OgStatementInfo>(info);
  StatementInfoHolder copy = clone_statement_info(holder);
  // The original is deleted before the copy is read, so the copy must own its steps. Deleting also
  // sets the holder to null, and cloning a null holder gives null.
  delete_statement_info(holder);
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(copy->steps, info.steps);
  EXPECT_EQ(clone_statement_info(holder), nullptr);
}

TEST_F(StatementInfoTest, PairPayloadsAreTranslated) {
  struct Swap : StepPairTranslator {
    std::pair<std::uint32_t, std::uint32_t> Translate(std::uint32_t a, std::uint32_t b) override {
      return {b, a};
    }
  } swap;
  OgStatementInfo info = statement_info_init(4, 1, nullptr, 0, 0, 0);
  OgStatementInfo::Step pair;
  pair.kind = 12;
  pair.pair = {1, 2, 9};
  add_statement_step(info, pair, 0);
  add_statement_step(info, line_step(1, &sequence_, 2), 1);
  // Translate handles only the first two numbers of a pair; the third stays 9.
  translate_step_payloads(info, swap);
  EXPECT_EQ(info.steps[0].pair, (StepPairValue{2, 1, 9}));

  StepCursor cursor = new_step_cursor(info);
  EXPECT_EQ(cursor.count, 2u);
  EXPECT_EQ(cursor.step.kind, 12);
  // Moving the cursor takes two actions: set current, then load. Loading returns false once
  // current reaches count, here 2.
  cursor.current = 1;
  EXPECT_TRUE(step_cursor_load(cursor));
  EXPECT_EQ(cursor.step.kind, 1);
  cursor.current = 2;
  EXPECT_FALSE(step_cursor_load(cursor));
}

TEST_F(StatementInfoTest, SourceLineCursorEmitsTheLastLineStepOfAnAddress) {
  OgStatementInfo info = statement_info_init(8, 1, nullptr, 0, 1, 0);
  add_statement_step(info, line_step(3, &sequence_, 1), 0);
  add_statement_step(info, line_step(1, &sequence_, 2), 2);
  add_statement_step(info, line_step(1, &sequence_, 3), 2);
  add_statement_step(info, line_step(11, &sequence_, 7), 5);
  add_statement_step(info, line_step(2, &sequence_, 9), 6);  // not a line step

  RecordingFilter filter;
  const VoArea area = VoArea::FromKind(1);
  const AreaAddress base(CheckedInt64::FromUnsigned32(0x100), area);
  SourceLineCursor cursor(info, base, {main_.get(), inc_.get()}, filter);
  EXPECT_TRUE(cursor.HasLines());
  cursor.EmitFileStart();
  for (std::uint32_t offset = 0; offset < 8; ++offset) {
    cursor.StepsAt(base + CheckedInt64::FromUnsigned32(offset));
  }
  EXPECT_EQ(filter.log, (std::vector<std::string>{"file 0", "line 1:1-1:5 code 14", "line 3:1-3:5 code 12",
                                                  "file 1", "line 2:1-2:5 code 15"}));
}

TEST_F(StatementInfoTest, HasLinesNeedsAStartAndALaterLineStep) {
  RecordingFilter filter;
  const AreaAddress base(CheckedInt64(), VoArea::FromKind(1));
  OgStatementInfo none = statement_info_init(8, 1, nullptr, 0, 1, 0);
  EXPECT_FALSE(SourceLineCursor(none, base, {}, filter).HasLines());

  OgStatementInfo info = statement_info_init(8, 1, nullptr, 0, 1, 0);
  add_statement_step(info, line_step(3, &sequence_, 1), 0);
  // The code covers offsets 0 to 7, so a step at 8 does not count as the later line step, but the
  // one added at 7 does.
  add_statement_step(info, line_step(1, &sequence_, 2), 8);  // at the code size
  EXPECT_FALSE(SourceLineCursor(info, base, {}, filter).HasLines());
  add_statement_step(info, line_step(1, &sequence_, 2), 7);
  EXPECT_TRUE(SourceLineCursor(info, base, {}, filter).HasLines());
  info.flag1 = 1;
  EXPECT_FALSE(SourceLineCursor(info, base, {}, filter).HasLines());

  // A part of another module gives no lines.
  info.flag1 = 0;
  // The same information has lines and a kind 3 step at this very address, so the silence comes
  // from the last argument alone. The cursor does not move past step 0 either.
  SourceLineCursor foreign(info, base, {}, filter, false);
  foreign.StepsAt(base);
  EXPECT_TRUE(filter.log.empty());
  EXPECT_EQ(foreign.CurrentStep(), 0u);
}

}  // namespace
