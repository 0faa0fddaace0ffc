/*
 * Checks how Enter, Switch and Leave calls on a Builder turn into rows, and how those rows answer
 * queries about a line of the whole sequence. A row opens a run of lines that lasts until the next
 * row starts, and it says which file the run comes from, at which line of that file and at what
 * depth. Walk goes the other way and replays the rows as builder calls, so a sequence can be
 * copied or recorded as text. Later tests build on the same rows for column adjustment, reference
 * counts, ordered positions and a cursor that looks up a file's line.
 */
#include <string>
#include <vector>

#include "linker/debuginfo/line_sequence.h"
#include "tests/linker_debuginfo/debuginfo_test_support.h"

namespace {

using namespace linker;
using debuginfo_test::DebugInfoTest;
using debuginfo_test::internal_error_of;

// A plain copy of a row for comparing whole lists at once. The file is compared by address, so a
// row passes just when it names the very same DiFile object.
struct RowValues {
  std::uint32_t start_line;
  // Borrowed without a reference; it stays usable as long as a fixture member, a local or the
  // sequence holds the file.
  const DiFile* file;
  std::uint32_t file_line;
  std::uint32_t resume_column;
  std::uint16_t depth;
  friend bool operator==(const RowValues&, const RowValues&) = default;
};

std::vector<RowValues> rows_of(const OgSourceLineSequence& sequence) {
  std::vector<RowValues> rows;
  for (const LineSequenceRow& row : sequence.Rows()) {
    rows.push_back({row.start_line, row.file.get(), row.file_line, row.resume_column, row.depth});
  }
  return rows;
}

// Records the builder calls of a walk as text.
class CallRecorder : public DiSourceLineSequence::Builder {
 public:
  void Enter(std::uint32_t a, std::uint32_t b, DiFile* f) override {
    // The file name is read here, so f must not be null.
    calls.push_back("Enter(" + std::to_string(a) + "," + std::to_string(b) + "," + f->Name() + ")");
  }
  void Leave() override { calls.push_back("Leave()"); }
  // The file is the second argument here but the last one in Enter.
  void Switch(std::uint32_t a, DiFile* f, std::uint32_t c) override {
    calls.push_back("Switch(" + std::to_string(a) + "," + f->Name() + "," + std::to_string(c) + ")");
  }
  std::vector<std::string> calls;
};

// The test framework makes a new fixture for each test, so both files start with a reference count
// of 1.
class LineSequenceTest : public DebugInfoTest {
 protected:
  RcPtr<DiFile> main_ = make_rc<DiFile>("main.c", 0, 40);
  RcPtr<DiFile> inc_ = make_rc<DiFile>("inc.h", 0, 10);
};

TEST_F(LineSequenceTest, IncludedFileGivesThreeRuns) {
  OgSourceLineSequence sequence;
  {
    OgSourceLineSequence::Builder builder(sequence);
    builder.Enter(0, 0, main_.get());
    builder.Enter(5, 0, inc_.get());
    builder.Leave();
  }
  EXPECT_EQ(rows_of(sequence), (std::vector<RowValues>{{1, main_.get(), 1, 0, 1},
                                                       {6, inc_.get(), 1, 0, 2},
                                                       {16, main_.get(), 6, 0, 1}}));
  // A file line is the row's file line plus the distance from the row's start: 6 + (17 - 16) = 7,
  // and in inc.h 1 + (7 - 6) = 2.
  EXPECT_EQ(sequence.LineInFile(17), 7u);
  EXPECT_EQ(sequence.LineInFile(7), 2u);
  EXPECT_EQ(sequence.FileAt(15), inc_.get());
  EXPECT_EQ(sequence.IncludeDepth(6), 2);
  // The end of a run is the start of the next row, so it is exclusive.
  EXPECT_EQ(sequence.RunEnd(3), 6u);
  EXPECT_EQ(sequence.RunEnd(16), 0xFFFFFFFFu);  // last row
  EXPECT_FALSE(sequence.IsOutside(1));
  // A line before the first row belongs to the first row.
  EXPECT_EQ(sequence.FileAt(0), main_.get());

  CallRecorder recorder;
  sequence.Walk(recorder);
  // The walk gives back the calls themselves, with no Leave for main.c because the builder never
  // left it.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Enter(0,0,main.c)", "Enter(5,0,inc.h)", "Leave()"}));
}

TEST_F(LineSequenceTest, WalkRebuildsTheSameRows) {
  RcPtr<DiFile> other = make_rc<DiFile>("other.h", 0, 3);
  OgSourceLineSequence sequence;
  {
    OgSourceLineSequence::Builder builder(sequence);
    builder.Enter(0, 0, main_.get());
    builder.Enter(5, 12, inc_.get());
    // Replaces the current file without nesting deeper, so the single Leave that follows ends both
    // inc.h and other.h.
    builder.Switch(4, other.get(), 100);
    builder.Leave();
    builder.Enter(9, 0, inc_.get());
    builder.Leave();
    builder.Leave();
  }
  OgSourceLineSequence copy;
  {
    OgSourceLineSequence::Builder builder(copy);
    // A Builder for another sequence is a valid target of the walk, which makes this a copy.
    sequence.Walk(builder);
  }
  EXPECT_EQ(rows_of(copy), rows_of(sequence));
  EXPECT_EQ(sequence.Rows().back().file, nullptr);
  EXPECT_TRUE(sequence.IsOutside(sequence.Rows().back().start_line));
}

TEST_F(LineSequenceTest, MainFileEndsOutsideEveryFile) {
  OgSourceLineSequence sequence;
  OgSourceLineSequence::Builder builder(sequence);
  builder.Enter(0, 0, main_.get());
  builder.Leave();
  EXPECT_EQ(rows_of(sequence),
            (std::vector<RowValues>{{1, main_.get(), 1, 0, 1}, {41, nullptr, 1, 0, 0}}));
  // Only the bottom entry is left: leaving again is malformed.
  EXPECT_EQ(internal_error_of([&] { builder.Leave(); }), "Malformed source line sequence record");
}

TEST_F(LineSequenceTest, ResumeColumnRaisesColumnsOfTheResumedLine) {
  OgSourceLineSequence sequence;
  {
    OgSourceLineSequence::Builder builder(sequence);
    builder.Enter(0, 0, main_.get());
    builder.Enter(5, 12, inc_.get());
    builder.Leave();
  }
  const LineSequenceRow& resumed = sequence.Rows()[2];
  EXPECT_EQ(resumed.file_line, 5u);  // the line the inclusion ended in
  EXPECT_EQ(resumed.resume_column, 12u);
  // On the row's start line a nonzero column is raised to at least the resume column: 3 becomes 12
  // and 20 stays. Column 0 is left alone.
  EXPECT_EQ(make_source_position(&sequence, resumed.start_line, 3).column, 12u);
  EXPECT_EQ(make_source_position(&sequence, resumed.start_line, 0).column, 0u);
  EXPECT_EQ(make_source_position(&sequence, resumed.start_line, 20).column, 20u);
  // Not the row's start line: no raise.
  EXPECT_EQ(make_source_position(&sequence, resumed.start_line + 1, 3).column, 3u);
}

TEST_F(LineSequenceTest, RowsAndCopiesHoldReferences) {
  EXPECT_EQ(main_->reference_count(), 1u);
  // Returns a raw pointer that carries its own reference, so it must be given back by hand with
  // release().
  DiFile* copy = rc_ptr_copy(main_.get());
  EXPECT_EQ(main_->reference_count(), 2u);
  copy->release();
  {
    OgSourceLineSequence sequence;
    // Declared after the sequence, so it is destroyed before the sequence it writes to.
    OgSourceLineSequence::Builder builder(sequence);
    builder.Enter(0, 0, main_.get());
    builder.Enter(5, 0, inc_.get());
    builder.Leave();
    // Two rows, the builder's current file and the parent of the popped entry.
    EXPECT_EQ(main_->reference_count(), 4u);
  }
  // The end of the scope destroyed both the builder and the rows, so nothing but the fixture holds
  // the files.
  EXPECT_EQ(main_->reference_count(), 1u);
  EXPECT_EQ(inc_->reference_count(), 1u);
}

TEST_F(LineSequenceTest, EmptySequenceIsOutsideEverywhere) {
  OgSourceLineSequence sequence;
  EXPECT_TRUE(sequence.IsOutside(0));
  EXPECT_TRUE(sequence.IsOutside(1234));
  EXPECT_EQ(sequence.FileAt(1), nullptr);
  EXPECT_EQ(sequence.RunEnd(1), 0xFFFFFFFFu);
}

TEST_F(LineSequenceTest, StandardInputIsTheFileNamedMinus) {
  RcPtr<DiFile> input = make_rc<DiFile>("-", 0, 5);
  OgSourceLineSequence sequence;
  OgSourceLineSequence::Builder builder(sequence);
  builder.Enter(0, 0, input.get());
  EXPECT_TRUE(sequence.IsStandardInput(2));
  builder.Leave();
  EXPECT_FALSE(sequence.IsStandardInput(6));
}

TEST_F(LineSequenceTest, PositionsAndTheirOrder) {
  OgSourceLineSequence sequence;
  EXPECT_EQ(make_source_position(&sequence, 0, 0).sequence, nullptr);
  EXPECT_EQ(make_source_position(&sequence, 0xFFFFFFFF, 0).sequence, nullptr);
  // The sequence has no rows, so the line is not checked against them.
  EXPECT_EQ(make_source_position(&sequence, 4, 0).sequence, &sequence);

  // Lines are compared first and columns break ties, which puts 5:0 after 4:3.
  const DiSourcePosition a = make_source_position(&sequence, 4, 2);
  const DiSourcePosition b = make_source_position(&sequence, 4, 3);
  const DiSourcePosition c = make_source_position(&sequence, 5, 0);
  EXPECT_TRUE(source_position_less(a, b));
  EXPECT_TRUE(source_position_less(b, c));
  EXPECT_FALSE(source_position_less(c, a));
  // The order is strict: even the two extreme positions are not less than themselves.
  EXPECT_FALSE(source_position_less(kLeastSourcePosition, kLeastSourcePosition));
  EXPECT_FALSE(source_position_less(kGreatestSourcePosition, kGreatestSourcePosition));
  EXPECT_TRUE(source_position_less(kLeastSourcePosition, a));
  EXPECT_TRUE(source_position_less(a, kGreatestSourcePosition));

  OgSourceLineSequence other;
  const DiSourcePosition foreign = make_source_position(&other, 4, 2);
  // Line and column equal those of a, so it is the differing sequence alone that makes the
  // comparison fail.
  EXPECT_EQ(internal_error_of([&] { source_position_less(a, foreign); }),
            "Comparison of source positions from different source line sequences.");
}

TEST_F(LineSequenceTest, CursorFindsAFileLine) {
  OgSourceLineSequence sequence;
  {
    OgSourceLineSequence::Builder builder(sequence);
    builder.Enter(0, 0, main_.get());
    builder.Enter(5, 0, inc_.get());
    builder.Leave();
  }
  LinePositionCursor cursor = new_line_sequence_cursor(sequence, inc_.get(), 3, 1);
  EXPECT_EQ(cursor.row_index, 1u);
  EXPECT_EQ(cursor.result.line, 8u);
  EXPECT_EQ(cursor.result.sequence, &sequence);
  // Line 12 of inc does not exist: not found, the cursor stops at the last row.
  line_sequence_cursor_seek(cursor, inc_.get(), 12, 1);
  EXPECT_EQ(cursor.result, kLeastSourcePosition);
  EXPECT_EQ(cursor.row_index, 2u);

  // Line 2 of main lies in the first run.
  LinePositionCursor first = new_line_sequence_cursor(sequence, main_.get(), 2, 0);
  EXPECT_EQ(first.result.line, 2u);
  EXPECT_EQ(first.row_index, 0u);
  LinePositionCursor none = new_line_sequence_cursor(sequence, main_.get(), 0, 0);
  EXPECT_EQ(none.result, kLeastSourcePosition);
}

}  // namespace
