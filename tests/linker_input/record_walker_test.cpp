/*
 * Walks hand-written record bodies and checks how many bytes each takes, or how a broken one is
 * reported. A FixtureWriter encodes the body for a given version, and walk_body reads it back with
 * the field widths of that same version, so the byte counts depend on the version as well as the
 * tag. Good records end in kDone; broken ones give another result plus a value that names the
 * offending code or selector.
 */
#include "linker/input/format/record_walker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/toolshared/record_tags.h"
#include "tests/support/fixture_writer.h"
#include "walk_helpers.h"

namespace {

using linker_input_test::walk_body;
using vorda::WalkResult;
using vorda_fixture::FixtureWriter;

struct Case {
  const char* what;
  std::uint8_t tag;
  std::uint8_t version;
  std::function<void(FixtureWriter&)> body;
  // Counts the body only: neither the tag nor the marker byte is included.
  std::size_t consumed;
};

// Each body is followed by a marker byte that the walk must not read.
TEST(RecordWalker, BytesConsumedAfterTheTag) {
  // The counts can be added up by hand. For t_file they are 2 for the count, 4 for "a.c" with its
  // length byte, then 3 and 4 for the two strings with 2-byte lengths, 13 in all. The ext field
  // grows from 1 byte in version 4 to 2 in version 5. Index 300 takes 2 bytes in both version 9
  // and version 10, so t_push_ext stays at 6.
  const Case cases[] = {
      {"t_abs_block", vorda::t_abs_block, 5, [](FixtureWriter& w) { w.n1(2).n4(0x1234).n4(3); }, 9},
      {"t_abs_24", vorda::t_abs_24, 5, [](FixtureWriter& w) { w.n4(0x00123456); }, 4},
      {"t_ext_p8 v4", vorda::t_ext_p8, 4, [](FixtureWriter& w) { w.ext(7).n1(1); }, 2},
      {"t_ext_p8 v5", vorda::t_ext_p8, 5, [](FixtureWriter& w) { w.ext(7).n1(1); }, 3},
      {"t_push_ext v9", vorda::t_push_ext, 9, [](FixtureWriter& w) { w.idx(300).n4(0); }, 6},
      {"t_push_ext v10", vorda::t_push_ext, 10, [](FixtureWriter& w) { w.idx(300).n4(0); }, 6},
      {"t_file", vorda::t_file, 5, [](FixtureWriter& w) { w.n2(2).s1("a.c").s2("x").s2("yz"); }, 13},
      {"t_file without lines", vorda::t_file, 5, [](FixtureWriter& w) { w.n2(0).s1("a.c"); }, 6},
      {"t_seg_info, no entries", vorda::t_seg_info, 5, [](FixtureWriter& w) { w.n4(1).n2(0); }, 6},
      {"t_end", vorda::t_end, 5, [](FixtureWriter& w) { w.n2(0xBEEF); }, 2},
      {"t_plus", vorda::t_plus, 5, [](FixtureWriter&) {}, 0},
      {"t_umacro_def", vorda::t_umacro_def, 10, [](FixtureWriter& w) { w.var(200).sv("abc"); }, 6},
      {"t_key_value", vorda::t_key_value, 5, [](FixtureWriter& w) { w.n4(0).s4("k").s4("vv"); }, 15},
      {"t_type pointer v9", vorda::t_type, 9, [](FixtureWriter& w) { w.idx(100).n1(0x0F).idx(3); }, 5},
      {"t_type struct v10", vorda::t_type, 10,
       [](FixtureWriter& w) { w.idx(100).n1(0x11).s1("s").n4(4).n2(1).n4(0).s1("m").idx(3); }, 17},
      {"t_scoped_name", vorda::t_scoped_name, 5,
       [](FixtureWriter& w) { w.n4(1).n1(0x01).s4("ns").n4(0); }, 15},
  };
  for (const Case& c : cases) {
    FixtureWriter w(c.version);
    c.body(w);
    w.byte(0xEE);
    const auto walked = walk_body(c.tag, w);
    EXPECT_EQ(walked.outcome.result, WalkResult::kDone) << c.what;
    EXPECT_EQ(walked.consumed, c.consumed) << c.what;
  }
}

TEST(RecordWalker, SymbolRangesByVersion) {
  // One range {start part, start offset, byte, end part, end offset}: part
  // numbers below 128 take 2 bytes each before version 10 and 1 byte in it.
  for (std::uint8_t version : {9, 10}) {
    FixtureWriter w(version);
    w.n1(2).idx(1).n4(0).s1("f").idx(0);
    const std::size_t before_ranges = w.bytes().size();
    w.n2(1).idx(1).n4(0).n1(0).idx(1).n4(8);
    // The 2 taken off is the range count written by n2(1). That leaves 2+4+1+2+4 = 13 bytes in
    // version 9 and 1+4+1+1+4 = 11 in version 10.
    const std::size_t range = w.bytes().size() - before_ranges - 2;
    w.n1(0);
    // This checks the writer, not the walker, so a failure here means the fixture itself has the
    // wrong widths.
    EXPECT_EQ(range, version == 9 ? 13u : 11u);
    const auto walked = walk_body(vorda::t_symbol_def1, w);
    EXPECT_EQ(walked.outcome.result, WalkResult::kDone);
    // No marker byte was added, so a full walk ends exactly at the end of the data.
    EXPECT_EQ(walked.consumed, w.bytes().size()) << int(version);
  }
}

TEST(RecordWalker, BrokenRecords) {
  struct Broken {
    const char* what;
    std::uint8_t tag;
    std::uint8_t version;
    std::function<void(FixtureWriter&)> body;
    WalkResult result;
    // The selector for kUnknownSelector, the syntax code for kBadCode, and 0 for the other results
    // listed here.
    std::uint8_t value;
  };
  const Broken cases[] = {
      {"type selector without a row", vorda::t_type, 5, [](FixtureWriter& w) { w.idx(100).n1(0x16); },
       WalkResult::kUnknownSelector, 0x16},
      {"group code read", vorda::t_seg_info, 5,
       [](FixtureWriter& w) { w.n4(1).n2(1).n1(0).n4(0).s1("x").raw({0, 0, 0, 0}); },
       WalkResult::kBadCode, 0x17},
      {"string cut short", vorda::t_seg, 5, [](FixtureWriter& w) { w.n1(0).idx(1).n1(0).n1(5).raw({'a'}); },
       WalkResult::kEndOfData, 0},
      // A huge count over a short file ends at the end of the data.
      {"huge repeat count", vorda::t_sub_def_useage, 5,
       [](FixtureWriter& w) { w.n2(0).n2(0).n4(0xFFFFFFFF).n2(1).n2(1); }, WalkResult::kEndOfData, 0},
      {"VAR of six groups", vorda::t_umacro_ref, 5,
       [](FixtureWriter& w) { w.raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}); }, WalkResult::kVarTooLong, 0},
      {"empty data", vorda::t_abs_32, 5, [](FixtureWriter&) {}, WalkResult::kEndOfData, 0},
  };
  // Nothing is appended after the body here, since an extra byte would give the cut-short cases
  // more data to read.
  for (const Broken& c : cases) {
    FixtureWriter w(c.version);
    c.body(w);
    const auto walked = walk_body(c.tag, w);
    EXPECT_EQ(walked.outcome.result, c.result) << c.what;
    EXPECT_EQ(walked.outcome.value, c.value) << c.what;
    // Where a failed walk stops is left open, but it must not have moved past the end of the data.
    EXPECT_LE(walked.consumed, w.bytes().size()) << c.what;
  }
}

}  // namespace
