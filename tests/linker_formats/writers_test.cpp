/*
 * Compares the exact output of each format writer, and the diagnostics it raises, for small
 * images. A test puts bytes into image_, then calls write(), which runs the writer inside a
 * capture, returns the bytes and leaves status and messages in captured_. The image persists
 * within a test, so later puts add to earlier content and one image can go through several
 * writers. Expected records carry their checksums, so a change in any field also changes the last
 * byte of its line.
 */
#include "linker/formats/writers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats_test_support.h"
#include "linker/driver/option_flags.h"
#include "linker/output/output_image.h"

namespace {

using formats_test::capture;
using formats_test::Captured;
using formats_test::kProgram;
using formats_test::put;
using formats_test::StringSink;
using linker::OutputImage;
using linker::WriterSettings;

class WriterTest : public formats_test::LinkerRunTest {
 protected:
  // Whatever reached the sink is returned even when the writer ends the run early, which lets
  // tests inspect partial output. Each call replaces captured_, so check the messages of one write
  // before starting the next.
  std::string write(linker::ImageWriter writer, const WriterSettings& settings) {
    StringSink sink;
    captured_ = capture([&] { writer(image_, sink, settings); });
    return sink.text;
  }
  // A limit of 0 sets no bound: the extended tests below pass 0 and still write addresses above
  // 64K.
  static WriterSettings settings(const char* name, std::uint64_t limit = 0, int variant = 0) {
    WriterSettings s;
    s.format_name = name;
    s.address_limit = limit;
    s.variant = variant;
    return s;
  }
  OutputImage image_;
  Captured captured_;
};

TEST_F(WriterTest, TheLinkedProgramInEachFormat) {
  put(image_, 0x100, kProgram);
  // The Intel checksum makes the record sum to zero: 06+01+00+00+C3+00+01+CD+34+12 = 0x1DE, and
  // the negative of DE is 22.
  EXPECT_EQ(write(linker::write_intel_standard, settings("intel-standard", 0x10000)),
            ":06010000C30001CD341222\n:00000001FF\n");
  EXPECT_EQ(write(linker::write_intel_extended, settings("intel-extended")),
            ":06010000C30001CD341222\n:00000001FF\n");
  EXPECT_EQ(write(linker::write_intel_extended, settings("intel-extended", 0, 1)),
            ":06010000C30001CD341222\n:00000001FF\n");
  // Motorola counts 2 address bytes, 6 data bytes and the checksum, giving 09. The checksum is the
  // complement of the low byte of the sum: 0x1E1 gives 1E.
  EXPECT_EQ(write(linker::write_motorola, settings("motorola", 0x1000000)),
            "S0030000FC\nS1090100C30001CD34121E\nS9030000FC\n");
  EXPECT_EQ(write(linker::write_raw_binary, settings("raw-binary")),
            std::string("\xC3\x00\x01\xCD\x34\x12", 6));
  EXPECT_EQ(captured_.output, "");
}

// 17 bytes are the smallest case that needs a second record. It starts at 0x1010 and holds one
// byte, so its Intel length is 01 and its Motorola count 04.
TEST_F(WriterTest, RecordsHoldSixteenBytesAtMost) {
  std::vector<std::uint8_t> bytes(17);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  put(image_, 0x1000, bytes);
  EXPECT_EQ(write(linker::write_intel_standard, settings("intel-standard")),
            ":10100000000102030405060708090A0B0C0D0E0F68\n"
            ":0110100010CF\n"
            ":00000001FF\n");
  EXPECT_EQ(write(linker::write_motorola, settings("motorola")),
            "S0030000FC\n"
            "S1131000000102030405060708090A0B0C0D0E0F64\n"
            "S104101010CB\n"
            "S9030000FC\n");
}

TEST_F(WriterTest, EndRecordsCarryTheProgramEntryWhereTheFormatHasOne) {
  put(image_, 0x100, kProgram);
  WriterSettings s = settings("intel-standard", 0x10000, 1);
  s.program_entry = 0x100;
  // The entry 0x100 fills the address field of the end record, so the checksum drops from FF to
  // FE.
  EXPECT_EQ(write(linker::write_intel_standard, s), ":06010000C30001CD341222\n:00010001FE\n");
  s.variant = 0;  // "-Y0": the plain end record whatever the entry
  EXPECT_EQ(write(linker::write_intel_standard, s), ":06010000C30001CD341222\n:00000001FF\n");
  s = settings("motorola");
  s.program_entry = 0x100;
  s.header = "p.s19";
  // The header record holds the five characters of p.s19 as hex, and its count is 2 + 5 + 1 = 8.
  // The entry goes into the S9 address.
  EXPECT_EQ(write(linker::write_motorola, s),
            "S0080000702E7331397C\nS1090100C30001CD34121E\nS9030100FB\n");
}

TEST_F(WriterTest, RunsComeInAddressOrderUnlessUnsorted) {
  put(image_, 0x200, {0x22});
  put(image_, 0x100, {0x11});
  WriterSettings s = settings("intel-standard");
  EXPECT_EQ(write(linker::write_intel_standard, s),
            ":0101000011ED\n:0102000022DB\n:00000001FF\n");
  s.sorted = false;
  EXPECT_EQ(write(linker::write_intel_standard, s),
            ":0102000022DB\n:0101000011ED\n:00000001FF\n");
  // Raw binary has no addresses of its own: always by address.
  s.format_name = "raw-binary";
  EXPECT_EQ(write(linker::write_raw_binary, s).substr(0, 1), "\x11");
}

TEST_F(WriterTest, IntelStandardStopsAt64K) {
  put(image_, 0xFFFF, {0xAA, 0xBB, 0xCC});
  // Only 0xAA at 0xFFFF fits; 0xBB falls on 0x10000, the limit itself, and raises the error.
  const std::string text = write(linker::write_intel_standard, settings("intel-standard", 0x10000));
  EXPECT_NE(captured_.output.find("Error[e122]: The address 0x10000 is too large to be "
                                  "represented in the output format 'intel-standard'"),
            std::string::npos)
      << captured_.output;
  EXPECT_NE(captured_.status, -1);

  linker::forced_dump_flag = 1;  // "-B": the run goes on without the bytes beyond
  EXPECT_EQ(write(linker::write_intel_standard, settings("intel-standard", 0x10000)),
            ":01FFFF00AA57\n:00000001FF\n");
  EXPECT_EQ(captured_.status, -1);
}

// Both variants write the same data record at offset 0x2340 and differ in the base record. Type 02
// holds a paragraph, 0x1000 * 16 = 0x10000, while type 04 holds the upper 16 bits, 0x0001.
TEST_F(WriterTest, ExtendedRecordsGiveTheUpperAddressBits) {
  put(image_, 0x12340, {0x11, 0x22});
  EXPECT_EQ(write(linker::write_intel_extended, settings("intel-extended", 0, 0)),
            ":020000021000EC\n:02234000112268\n:00000001FF\n");
  EXPECT_EQ(write(linker::write_intel_extended, settings("intel-extended", 0, 1)),
            ":020000040001F9\n:02234000112268\n:00000001FF\n");
}

TEST_F(WriterTest, ExtendedRecordsSplitAt64KBoundaries) {
  put(image_, 0xFFFF, {0xAA, 0xBB, 0xCC});
  // The base starts at zero, so no base record precedes the first byte. The single run is cut
  // after 0xFFFF, because a 16-bit offset cannot carry on past it.
  EXPECT_EQ(write(linker::write_intel_extended, settings("intel-extended", 0, 1)),
            ":01FFFF00AA57\n:020000040001F9\n:02000000BBCC77\n:00000001FF\n");
  // Back below 64K after the base moved: the base is given again.
  put(image_, 0x10, {0x01});
  linker::sorted_output_flag = 0;
  WriterSettings s = settings("intel-extended", 0, 1);
  // In address order the byte at 0x10 would come first and need no base record; creation order
  // makes the writer step back down.
  s.sorted = false;
  const std::string text = write(linker::write_intel_extended, s);
  EXPECT_NE(text.find(":02000000BBCC77\n:020000040000FA\n:01001000"), std::string::npos) << text;
}

TEST_F(WriterTest, SegmentsReachOneMegabyteOnly) {
  // The segment base 0xF0000 plus offset 0xFFFF gives 0xFFFFF, the last address reached here. The
  // third byte, at 0x100000, is dropped with a warning in the segmented variant, while the linear
  // one moves its base from 000F to 0010 and keeps it.
  put(image_, 0xFFFFE, {0x01, 0x02, 0x03});
  const std::string text = write(linker::write_intel_extended, settings("intel-extended", 0, 0));
  EXPECT_EQ(text, ":02000002F0000C\n:02FFFE000102FE\n:00000001FF\n");
  EXPECT_NE(captured_.output.find("Warning[w34]: The 20 bit segmented variant of the INTEL "
                                  "EXTENDED format cannot represent the addresses specified."),
            std::string::npos)
      << captured_.output;
  EXPECT_EQ(write(linker::write_intel_extended, settings("intel-extended", 0, 1)),
            ":02000004000FEB\n:02FFFE000102FE\n:020000040010EA\n:0100000003FC\n:00000001FF\n");
  EXPECT_EQ(captured_.output, "");
}

TEST_F(WriterTest, MotorolaUsesS2AndS8AboveSixtyFourK) {
  // 0x12345 needs three address bytes, so the count is 3 + 2 + 1 = 6, and the end record changes
  // from S9 to the matching S8.
  put(image_, 0x12345, {0x11, 0x22});
  EXPECT_EQ(write(linker::write_motorola, settings("motorola", 0x1000000)),
            "S0030000FC\nS20601234511225D\nS804000000FB\n");
  // 0x1000000 is the first address beyond 24 bits and equals the limit passed. The earlier bytes
  // stay in the image, but only the message matters here.
  put(image_, 0x1000000, {0x33});
  write(linker::write_motorola, settings("motorola", 0x1000000));
  EXPECT_NE(captured_.output.find("Error[e122]: The address 0x1000000 is too large to be "
                                  "represented in the output format 'motorola'"),
            std::string::npos)
      << captured_.output;
}

TEST_F(WriterTest, RawGapsArePaddedWithZerosAndWarned) {
  put(image_, 0x100, {0x01, 0x02});
  put(image_, 0x105, {0x03});
  EXPECT_EQ(write(linker::write_raw_binary, settings("raw-binary")),
            std::string("\x01\x02\x00\x00\x00\x03", 6));
  EXPECT_NE(captured_.output.find("Warning[w66]: There is a gap between the addresses 0x102 and "
                                  "0x105. This gap of 0x3 bytes will be padded with zeroes."),
            std::string::npos)
      << captured_.output;
}

TEST_F(WriterTest, RawContentOverEarlierContentReplacesItWithAWarning) {
  put(image_, 0x100, {0xAA, 0xBB, 0xCC, 0xDD}, "CODE");
  // This run covers 0x102 to 0x104: 11 and 22 replace CC and DD, and 33 extends the content. Zeros
  // then fill 0x105 to 0x107 before the byte at 0x108.
  put(image_, 0x102, {0x11, 0x22, 0x33}, "DATA");
  put(image_, 0x108, {0x44}, "CODE");
  EXPECT_EQ(write(linker::write_raw_binary, settings("raw-binary")),
            std::string("\xAA\xBB\x11\x22\x33\x00\x00\x00\x44", 9));
  EXPECT_NE(captured_.output.find("Warning[w70]: The segment \"DATA\" on address 0x102 overlaps "
                                  "previous content in the raw-binary output file."),
            std::string::npos)
      << captured_.output;
  // Searching again from just past the first match proves that the warning appears once, so the
  // later CODE run at 0x108 does not count as an overlap.
  EXPECT_EQ(captured_.output.find("w70", captured_.output.find("w70") + 1), std::string::npos);
}

// Without any run the text formats still write their end records, and Motorola its header, whereas
// raw binary has no framing and yields zero bytes.
TEST_F(WriterTest, AnEmptyImageStillEnds) {
  EXPECT_EQ(write(linker::write_intel_standard, settings("intel-standard")), ":00000001FF\n");
  EXPECT_EQ(write(linker::write_motorola, settings("motorola")), "S0030000FC\nS9030000FC\n");
  EXPECT_EQ(write(linker::write_raw_binary, settings("raw-binary")), "");
}

}  // namespace
