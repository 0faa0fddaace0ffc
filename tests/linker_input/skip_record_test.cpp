/*
 * Runs skip_record over record bodies and compares what the linker prints and whether the run
 * ends. The fixture builds the record index and fills the text slots for messages, skip() finds
 * the syntax by tag, and capture() collects the output and the status. A status of 3 goes with a
 * reported error, and -1 with a call that came back normally. The last tests use the linker's own
 * byte stream and a table with a repeated selector.
 */
#include "linker/input/skip_record.h"

#include <gtest/gtest.h>

#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/text_sink.h"
#include "linker/input/record_index.h"
#include "runtime/toolshared/record_tags.h"
#include "tests/linker_driver/run_capture.h"
#include "tests/support/fixture_writer.h"

namespace {

using linker_test::capture;
using vorda_fixture::FixtureWriter;

class SkipRecordTest : public linker_test::LinkerRunTest {
 protected:
  void SetUp() override {
    LinkerRunTest::SetUp();
    // skip() looks its row up in this shared index, so it has to be built before a test body runs.
    linker::init_record_index();
    // These slots supply the "module m ( /objs/m.r01 )" part of the expected messages: slot 4 is
    // the name and slot 3 the path.
    linker::diag_text_arg(3, "/objs/m.r01");
    linker::diag_text_arg(4, "m");
  }
  // The tag must have a row, because the row is dereferenced without a check. The two flags come
  // from the body's version, so the walk uses the widths the writer used.
  linker_test::Captured skip(std::uint8_t tag, const FixtureWriter& body) {
    return capture([&] {
      vorda::MemorySource source(body.bytes().data(), body.bytes().size());
      const vorda::RecordRow* row = linker::record_index().Row(tag);
      linker::skip_record(source, row->syntax.data(), body.version() >= 5, body.version() >= 10,
                          tag);
    });
  }
};

TEST_F(SkipRecordTest, RecordTagSlotNamesTheRecord) {
  struct Case {
    int tag;
    const char* text;
  };
  // Tags print in decimal: 64 is 0x40 and 221 is 0xDD, two tags without a row, which gives the
  // text "unknown".
  const Case cases[] = {{64, "unknown [64]"},      {221, "unknown [221]"}, {192, "t_seg_info [192]"},
                        {12, "t_li2_8 [12]"},      {101, "t_mul [101]"},   {74, "t_type [74]"}};
  for (const Case& c : cases) {
    linker::diag_record_tag_arg(c.tag);
    linker::TextSink* sink = linker::sink_open_string();
    // The tab is the placeholder that expands to the record tag slot set above.
    linker::expand_message_text(sink, "\t");
    EXPECT_EQ(std::string(linker::sink_get_string(sink)), c.text);
    linker::sink_close(sink);
  }
}

TEST_F(SkipRecordTest, SelectorWithoutRowIsError8) {
  FixtureWriter body(5);
  body.idx(100).n1(0x16);
  // The message names the record, t_type [74], and not the selector 0x16 that had no row.
  const auto run = skip(vorda::t_type, body);
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("Error[e8]: Corrupt file.  Unknown or misplaced tag encountered in "
                            "module m ( /objs/m.r01 ). Tag  t_type [74]\n"),
            std::string::npos)
      << run.output;
}

TEST_F(SkipRecordTest, GroupCodeInReadBodyIsTheInternalError) {
  FixtureWriter body(5);
  // The count of 1 makes the walk enter the repeated entry; with a count of 0, as in the next
  // test, the same record passes silently.
  body.n4(0).n2(1).n1(0).n4(0).s1("x").n4(0).n4(0);
  const auto run = skip(vorda::t_seg_info, body);
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("In function: skip_record - M08\nDiagnostic: Unknown usyntax byte code\n"),
            std::string::npos)
      << run.output;
}

TEST_F(SkipRecordTest, CleanRecordsAndShortDataReportNothing) {
  FixtureWriter whole(5);
  whole.n4(0).n2(0);
  auto run = skip(vorda::t_seg_info, whole);
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.output, "");
  FixtureWriter cut(5);
  // A t_abs_block body takes 9 bytes and gets 1.
  cut.n1(1);
  run = skip(vorda::t_abs_block, cut);  // the caller sees the end on its stream
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.output, "");
}

TEST_F(SkipRecordTest, OverlongVarIsError113) {
  FixtureWriter body(5);
  body.raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
  const auto run = skip(vorda::t_umacro_ref, body);
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("Error[e113]: Corrupt input file: \"Variable-length number too long\" in "
                            "module m ( /objs/m.r01 )"),
            std::string::npos)
      << run.output;
}

TEST_F(SkipRecordTest, WalksTheLinkersByteStream) {
  FixtureWriter body(10);
  body.n2(2).s1("a.c").s2("x").s2("yz");
  body.byte(vorda::t_push_ext).idx(300).n4(0);
  linker::stream_M02 stream;
  linker::stream_init_memory(stream, body.bytes().data(), body.bytes().size());
  const vorda::RecordIndex& index = linker::record_index();
  // The stream starts just after the tag, so the t_file body takes bytes 0 to 12.
  linker::skip_record(stream, index.Row(vorda::t_file)->syntax.data(), true, true, vorda::t_file);
  EXPECT_EQ(linker::stream_offset(stream), 13u);
  // Reading the next tag is the caller's job; skip_record begins at the body. The 6 bytes that
  // follow then bring the offset to 20.
  EXPECT_EQ(linker::stream_read_byte(stream), vorda::t_push_ext);
  linker::skip_record(stream, index.Row(vorda::t_push_ext)->syntax.data(), true, true,
                      vorda::t_push_ext);
  EXPECT_EQ(linker::stream_offset(stream), body.bytes().size());
}

constexpr vorda::SubTagRow kTwiceScoped[] = {{0x01, "Scoped_NAME", "S4 N4"},
                                             {0x01, "Scoped_NAME", "S4 N4"}};

TEST_F(SkipRecordTest, DuplicateInTableStopsTheBuild) {
  // The build goes into a local index, not the shared one that SetUp prepared.
  vorda::RecordIndex index;
  const auto run = capture([&] {
    linker::build_record_index_or_fail(vorda::record_rows(), vorda::type_sub_tag_rows(),
                                       kTwiceScoped, index);
  });
  EXPECT_EQ(run.status, 3);
  // P0 carries the repeated selector, 0x01.
  EXPECT_NE(run.output.find("Diagnostic: duplicate t_scoped_name sub-tag\nP0: 1"), std::string::npos)
      << run.output;
}

}  // namespace
