/*
 * Checks that FromIndices turns type and symbol indices into null results while it marks the types
 * used and stops the run on a bad reference. The marks vector belongs to the test and is written
 * through the translator, so its elements show which indices were seen. The diagnostic texts
 * depend on the slots filled in SetUp.
 */
#include "linker/input/index_translators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "tests/linker_driver/run_capture.h"

namespace {

using linker_test::capture;

class FromIndicesTest : public linker_test::LinkerRunTest {
 protected:
  void SetUp() override {
    LinkerRunTest::SetUp();
    // Slot 3 supplies the file and slot 4 the module named in the corrupt input message, so both
    // must be set before a bad index is tried.
    linker::diag_text_arg(3, "/objs/m.r01");
    linker::diag_text_arg(4, "m");
  }
};

TEST_F(FromIndicesTest, TypeIndexChecksAndMarks) {
  std::vector<std::uint8_t> marks(3, 0);
  // Marks are offset by 100: index 102 sets element 2, while 5 and 99 mark nothing. With a count
  // of 3, 103 is the first undefined type.
  linker::FromIndices from(marks, 3);
  EXPECT_EQ(from.TypeIndex(5), 0u);
  EXPECT_EQ(from.TypeIndex(99), 0u);
  EXPECT_EQ(marks, (std::vector<std::uint8_t>{0, 0, 0}));
  EXPECT_EQ(from.TypeIndex(102), 0u);
  EXPECT_EQ(marks, (std::vector<std::uint8_t>{0, 0, 1}));
  EXPECT_EQ(from.SymbolIndex(0), nullptr);
  EXPECT_EQ(from.SymbolIndex(12345), nullptr);

  const auto run = capture([&] { from.TypeIndex(103); });
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("Error[e113]: Corrupt input file: \"Reference to undefined type\" in "
                            "module m ( /objs/m.r01 )\n"),
            std::string::npos)
      << run.output;
}

TEST_F(FromIndicesTest, ReadersSeeTheTranslatorThroughItsBases) {
  std::vector<std::uint8_t> marks(1, 0);
  linker::FromIndices from(marks, 1);
  linker::OgVordaStatementInfoReaderFromIndices& reader = from;
  linker::VoFromTypeIndex& types = reader;
  EXPECT_EQ(types.TypeIndex(100), 0u);
  EXPECT_EQ(marks[0], 1);
  linker::VoFromSymbolIndex& symbols = reader;
  // Unlike TypeIndex, this call ends in the base class version, which reports its own name and
  // stops the run with status 3.
  const auto run = capture([&] { symbols.FunctionName(1); });
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("Diagnostic: VoFromSymbolIndex::FunctionName(uint32_t) called\n"),
            std::string::npos)
      << run.output;
}

}  // namespace
