/*
 * Builds source line sequences with a Builder, encodes them and compares the bytes with
 * hand-written ones, then decodes the bytes into a second sequence and compares the rows. The
 * encoder emits a tag byte, a variable-length size and a payload, while the decoder takes the
 * payload alone, so the header is stripped in between. Decoding drives a Builder as well: the
 * payload is a directory table and a file table followed by instructions that replay the Enter and
 * Leave calls. The last test hands broken payloads to the decoder and checks the diagnostics.
 */
#include <vector>

#include "linker/debuginfo/line_sequence_record.h"
#include "tests/linker_debuginfo/debuginfo_test_support.h"

namespace {

using namespace linker;
using debuginfo_test::Bytes;
using debuginfo_test::DebugInfoTest;
using debuginfo_test::hex;
using debuginfo_test::internal_error_of;
using debuginfo_test::written;

class LineSequenceRecordTest : public DebugInfoTest {};

// Encodes a sequence and returns the payload after the tag and the length.
Bytes payload_of(const OgSourceLineSequence& sequence) {
  Bytes record = written([&](auto& b) { encode_line_sequence_start(sequence, b); });
  // A function that returns a value cannot use ASSERT, so a wrong tag is reported and the slicing
  // goes on.
  EXPECT_EQ(record.at(0), 0xD6);
  // Counts the tag plus the length bytes. A length byte with its top bit set is followed by
  // another one, so the length 0x16 leaves this at 2 and a two-byte length moves it to 3.
  std::size_t header = 2;
  while (record.at(header - 1) & 0x80) ++header;
  return Bytes(record.begin() + static_cast<std::ptrdiff_t>(header), record.end());
}

// Files are compared by name, time stamp and line count, not by address, because decoding makes
// new DiFile objects. A failed ASSERT leaves this helper but not the test that called it.
void expect_same_rows(const OgSourceLineSequence& a, const OgSourceLineSequence& b) {
  ASSERT_EQ(a.Rows().size(), b.Rows().size());
  for (std::size_t i = 0; i < a.Rows().size(); ++i) {
    const LineSequenceRow& x = a.Rows()[i];
    const LineSequenceRow& y = b.Rows()[i];
    EXPECT_EQ(x.start_line, y.start_line) << i;
    EXPECT_EQ(x.file_line, y.file_line) << i;
    EXPECT_EQ(x.resume_column, y.resume_column) << i;
    EXPECT_EQ(x.depth, y.depth) << i;
    // A row outside every file has a null file. Both sides must agree on that before either
    // pointer is dereferenced.
    ASSERT_EQ(x.file == nullptr, y.file == nullptr) << i;
    if (x.file == nullptr) continue;
    EXPECT_EQ(x.file->Name(), y.file->Name()) << i;
    EXPECT_EQ(x.file->TimeStamp(), y.file->TimeStamp()) << i;
    EXPECT_EQ(x.file->LineCount(), y.file->LineCount()) << i;
  }
}

TEST_F(LineSequenceRecordTest, OneFileRecordAndItsRoundTrip) {
  RcPtr<DiFile> main = make_rc<DiFile>("main.c", 0, 12);
  OgSourceLineSequence sequence;
  {
    OgSourceLineSequence::Builder builder(sequence);
    builder.Enter(0, 0, main.get());
    builder.Leave();
  }
  const Bytes record = written([&](auto& b) { encode_line_sequence_start(sequence, b); });
  EXPECT_EQ(hex(record),
            "D6 16 00 01 00 06 6D 61 69 6E 2E 63 00 00 00 00 01 01 46 0C 01 00 00 02");

  OgSourceLineSequence decoded;
  std::vector<RcPtr<DiFile>> files;
  {
    OgSourceLineSequence::Builder builder(decoded);
    // Skipping two bytes is enough here because the length fits in one byte.
    read_vorda_line_sequence(std::span(record).subspan(2), &files, builder);
  }
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0], main);  // a file of its own, equal in value
  expect_same_rows(sequence, decoded);
}

// Numbers follow the full names, not the order of the Enter calls: a.c is entered first and its
// bare name sorts first, yet inc/b.h precedes src/a.c. Directory numbers start at 1, file numbers
// at 0.
TEST_F(LineSequenceRecordTest, DirectoriesAndFilesAreNumberedByName) {
  RcPtr<DiFile> a = make_rc<DiFile>("src/a.c", 1000000000, 30);
  RcPtr<DiFile> b = make_rc<DiFile>("inc/b.h", 946684800, 3);
  OgSourceLineSequence sequence;
  {
    OgSourceLineSequence::Builder builder(sequence);
    builder.Enter(0, 0, a.get());
    builder.Enter(2, 5, b.get());
    builder.Leave();
    builder.Leave();
  }
  const Bytes payload = payload_of(sequence);
  // D = 2: inc/ then src/; file 0 is b.h in directory 1, file 1 a.c in 2.
  const Bytes head = {0x02, 0x04, 'i', 'n', 'c', '/', 0x04, 's', 'r', 'c', '/', 0x02,
                      0x00, 0x03, 'b', '.', 'h', 0x01, 0, 0, 0, 1, 1, 100, 0x03,
                      0x00, 0x03, 'a', '.', 'c', 0x02};
  // Stops the test before the slices below could run past the end of a short payload.
  ASSERT_GE(payload.size(), head.size());
  EXPECT_EQ(hex(Bytes(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(head.size()))),
            hex(head));
  // Enter(0, 0, file 1), Enter(2, 5, file 0) as instruction 4, Leave, Leave.
  const Bytes tail = {0x01, 0x00, 0x01, 0x04, 0x02, 0x05, 0x00, 0x02, 0x02};
  EXPECT_EQ(hex(Bytes(payload.end() - static_cast<std::ptrdiff_t>(tail.size()), payload.end())),
            hex(tail));

  OgSourceLineSequence decoded;
  {
    OgSourceLineSequence::Builder builder(decoded);
    // The file list is optional; with null the decoded files are reachable through the rows alone.
    read_vorda_line_sequence(payload, nullptr, builder);
  }
  expect_same_rows(sequence, decoded);
}

TEST_F(LineSequenceRecordTest, BackslashNamesSplitAtTheLastBackslash) {
  RcPtr<DiFile> f = make_rc<DiFile>("c:\\dir\\f.c", 0, 1);
  OgSourceLineSequence sequence;
  {
    OgSourceLineSequence::Builder builder(sequence);
    builder.Enter(0, 0, f.get());
  }
  const Bytes payload = payload_of(sequence);
  // The directory keeps its closing backslash, which makes it 7 characters long, and the file
  // entry holds just the 3 characters of f.c.
  const Bytes head = {0x01, 0x07, 'c', ':', '\\', 'd', 'i', 'r', '\\', 0x01, 0x00, 0x03, 'f', '.', 'c', 0x01};
  EXPECT_EQ(hex(Bytes(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(head.size()))),
            hex(head));
}

TEST_F(LineSequenceRecordTest, EqualNamesKeepCreationOrder) {
  RcPtr<DiFile> first = make_rc<DiFile>("x.h", 0, 1);
  RcPtr<DiFile> second = make_rc<DiFile>("x.h", 0, 2);
  RcPtr<DiFile> main = make_rc<DiFile>("m.c", 0, 9);
  OgSourceLineSequence sequence;
  {
    OgSourceLineSequence::Builder builder(sequence);
    builder.Enter(0, 0, main.get());
    // The file made second is entered first, so an order by first use would give it the lower
    // number and the checks on files[1] and files[2] would fail.
    builder.Enter(1, 0, second.get());
    builder.Leave();
    builder.Enter(2, 0, first.get());
    builder.Leave();
  }
  OgSourceLineSequence decoded;
  std::vector<RcPtr<DiFile>> files;
  {
    OgSourceLineSequence::Builder builder(decoded);
    read_vorda_line_sequence(payload_of(sequence), &files, builder);
  }
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0]->Name(), "m.c");
  EXPECT_EQ(files[1]->LineCount(), 1u);  // made first
  EXPECT_EQ(files[2]->LineCount(), 2u);
  expect_same_rows(sequence, decoded);
}

TEST_F(LineSequenceRecordTest, DecoderFailures) {
  struct Case {
    Bytes payload;
    const char* diagnostic;
  };
  // Payloads start at the directory count. Zero directories and zero files are accepted, so the
  // short cases reach the instructions after two bytes.
  const Case cases[] = {
      // One file "a", then instruction 5.
      {{0x00, 0x01, 0x00, 0x01, 'a', 0x00, 0, 0, 0, 1, 1, 70, 0x01, 0x05}, "Unknown source line sequence tag"},
      // Enter naming file 1 of a table of 1.
      {{0x00, 0x01, 0x00, 0x01, 'a', 0x00, 0, 0, 0, 1, 1, 70, 0x01, 0x01, 0x00, 0x01},
       "File index out of range in source lines sequence info"},
      // Directory 1 of none.
      {{0x00, 0x01, 0x00, 0x01, 'a', 0x01, 0, 0, 0, 1, 1, 70, 0x01}, "Malformed source line sequence record"},
      // Three directories announced in two bytes.
      {{0x03, 0x00}, "Malformed source line sequence record"},
      // A name longer than the payload.
      {{0x01, 0x09, 'a'}, "Malformed source line sequence record"},
      // Enter without its file.
      {{0x00, 0x00, 0x01, 0x00}, "Malformed source line sequence record"},
      // A varint that never ends.
      {{0x00, 0x00, 0x01, 0x80, 0x80}, "Malformed source line sequence record"},
      // Leave with nothing entered.
      {{0x00, 0x00, 0x02}, "Malformed source line sequence record"},
  };
  for (const Case& c : cases) {
    // A new sequence and builder per case keep entries left by one failed decode out of the next.
    OgSourceLineSequence sequence;
    OgSourceLineSequence::Builder builder(sequence);
    EXPECT_EQ(internal_error_of([&] { read_vorda_line_sequence(c.payload, nullptr, builder); }),
              c.diagnostic)
        << hex(c.payload);
  }
}

}  // namespace
