/*
 * Checks the binary input stream over memory and over files: numbers, strings, block boundaries,
 * seeks, kept inputs and the running 16-bit checksum. The checksum is brought up to date on
 * request: stream_update_checksum() takes in the bytes passed since the mark and moves the mark to
 * the current position. The file checks run on an open file and on a named one, as both must
 * behave alike. Expected bytes come from pattern(), which gives the same bytes for the same index,
 * so a check can rebuild them without being handed the input.
 */
#include "linker/driver/byte_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "tests/linker_driver/run_capture.h"

namespace {

using linker_test::capture;

class ByteStreamTest : public linker_test::LinkerRunTest {
 protected:
  void TearDown() override {
    linker::close_input_file();
    LinkerRunTest::TearDown();
  }
  // The bytes are copied into the fixture, so the storage given to the stream outlives the
  // argument. Each call sets up the same stream object again, and a reference from an earlier call
  // then reads the new bytes.
  linker::stream_M02& memory(const std::vector<std::uint8_t>& bytes) {
    data = bytes;
    linker::stream_init_memory(stream, data.data(), data.size());
    return stream;
  }
  // A file stream over the given bytes: over an open file, or (named) an
  // input file opened by its name, which is read whole and kept.
  linker::stream_M02& file(const std::vector<std::uint8_t>& bytes, bool named = false) {
    if (named) {
      write_named(bytes);
      return linker::open_input_stream(name.c_str());
    }
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Writing leaves the position at the end, and C requires a positioning call between writing
    // and reading the same file.
    std::rewind(f);
    return linker::open_input_stream_on(f);
  }
  void write_named(const std::vector<std::uint8_t>& bytes) {
    // The name is made once per test. Later calls write to the same path again, which lets a test
    // change a file the linker has already read.
    if (name.empty()) {
      char pattern[] = "/tmp/byte_stream_XXXXXX";
      const int fd = mkstemp(pattern);
      ASSERT_GE(fd, 0);
      // mkstemp() has created the file, and only its name is needed from here on.
      close(fd);
      name = pattern;
    }
    std::FILE* f = std::fopen(name.c_str(), "wb");
    // An empty vector may have a null data pointer, so nothing is written and the file stays
    // empty.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~ByteStreamTest() override {
    if (!name.empty()) std::remove(name.c_str());
  }
  std::vector<std::uint8_t> data;
  linker::stream_M02 stream;
  std::string name;
};

// Blocks of the stream that repeat themselves (kept packed) and blocks of
// noise (kept as they are), in turn.
std::vector<std::uint8_t> pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    // The generator wraps modulo 2 to the power 32 and moves on in the repeating blocks too. A
    // byte therefore depends on its index alone, and a shorter pattern is the beginning of a
    // longer one.
    x = x * 1103515245 + 12345;
    const bool repeats = (i / linker::kStreamBlockSize) % 2 == 0;
    // In a repeating block byte 25 is (25 / 24) * 7 + 25 % 8 = 8. The noise takes higher bits of
    // the generator, because its lowest bits repeat after a few steps.
    bytes[i] = static_cast<std::uint8_t>(repeats ? (i / 24) * 7 + i % 8 : x >> 16);
  }
  return bytes;
}

std::uint16_t checksum_of(const std::string& text) {
  return linker::crc16_fold(0, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The checks a file stream must pass, whatever its source.
void reads_across_blocks(linker::stream_M02& s);
void seeks(linker::stream_M02& s);

// The fold takes four bytes a step; it must agree with the one-byte step
// for every length and every register it starts from.
TEST_F(ByteStreamTest, FoldAgreesWithTheByteStep) {
  const std::vector<std::uint8_t> bytes = pattern(1000);
  for (std::uint16_t start : {0x0000, 0x0001, 0x8005, 0xFFFF, 0x1234}) {
    std::uint16_t stepped = start;
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
      // At this point stepped covers the first n bytes, so length 0 must give back the start
      // value. Trying all lengths up to 1000 covers each remainder that steps of four can leave.
      ASSERT_EQ(linker::crc16_fold(start, bytes.data(), n), stepped) << n << " bytes from " << start;
      // The last round compares the full length and has no further byte to take in.
      if (n < bytes.size()) stepped = linker::crc16_step(stepped, bytes[n]);
    }
  }
}

TEST_F(ByteStreamTest, ChecksumOfKnownTexts) {
  EXPECT_EQ(checksum_of("123456789"), 0xBCDD);
  EXPECT_EQ(checksum_of("abc"), 0x1CE9);
  // The 'd' is never read, so it must not count: the checksum is that of "abc" and the mark stops
  // at 3.
  linker::stream_M02& s = memory({'a', 'b', 'c', 'd'});
  for (int i = 0; i < 3; ++i) linker::stream_read_byte(s);
  EXPECT_EQ(linker::stream_update_checksum(s), 0x1CE9);
  EXPECT_EQ(s.mark, 3u);
}

// A number comes in groups of 7 bits, lowest first, and the top bit of a byte says that another
// follows. 0x85 0x01 is 5 + (1 << 7) = 133. A fifth byte is shifted by 28, so 0x0F there fills the
// top four bits of the 32.
TEST_F(ByteStreamTest, NumbersAndStrings) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint32_t value;
  } varints[] = {
      {{0x85, 0x01}, 133},
      {{0x7F}, 127},
      {{0x80, 0x80, 0x80, 0x80, 0x01}, 0x10000000},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFF},
      {{0x00}, 0},
  };
  for (const Case& c : varints) {
    linker::stream_M02& s = memory(c.bytes);
    EXPECT_EQ(linker::stream_read_varint(s), c.value);
    EXPECT_EQ(s.position, c.bytes.size());
  }
  // One run of bytes is read by several calls in turn, so a call that takes too many or too few
  // bytes spoils the ones after it. The 16-bit number has its high byte first.
  linker::stream_M02& s = memory({0x12, 0x34, 0x85, 0x01, 0x00, 0x12, 0x34, 0x02, 'h', 'i', 0x00});
  EXPECT_EQ(linker::stream_read_u16(s), 0x1234);
  std::vector<std::uint8_t> raw;
  std::uint32_t counter = 0;
  EXPECT_EQ(linker::stream_read_varint_copy(raw, s, &counter), 133u);
  EXPECT_EQ(raw, (std::vector<std::uint8_t>{0x85, 0x01}));
  // The counter grows by the bytes taken, here the two that are also copied to raw.
  EXPECT_EQ(counter, 2u);
  // The flag selects the width of the index: one byte when true, two bytes when false.
  EXPECT_EQ(linker::stream_read_index(s, true), 0u);
  EXPECT_EQ(linker::stream_read_index(s, false), 0x1234u);
  std::uint8_t* text = nullptr;
  // The result and the copied text both include the length byte, so "hi" counts as 3. The caller
  // frees the text.
  EXPECT_EQ(linker::stream_read_pstring(s, &text), 3u);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 3), "\x02hi");
  std::free(text);
  EXPECT_EQ(linker::stream_read_pstring(s, &text), 1u);
  // An empty string still takes its length byte but allocates nothing, and the pointer is set to
  // null, so the address freed above does not stay in it.
  EXPECT_EQ(text, nullptr);
}

// Five groups already carry 35 bits, so a sixth cannot belong to a 32-bit number. The message
// takes the file and module names from slots 3 and 4.
TEST_F(ByteStreamTest, SixVarintGroupsAreCorrupt) {
  linker::stream_M02& s = memory({0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
  linker::diag_text_arg(3, "f.r01");
  linker::diag_text_arg(4, "mod");
  auto run = capture([&] { linker::stream_read_varint(s); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output,
            std::string("Error[e113]: Corrupt input file: \"variable-length number longer than 32 bits\" "
                        "in module mod ( f.r01 )\n") +
                linker_test::kFatalLine);
}

// Memory streams end the run here, unlike file streams, which deliver zeros and set a flag past
// the end.
TEST_F(ByteStreamTest, ReadingPastAMemoryBlockIsAnInternalError) {
  linker::stream_M02& s = memory({1});
  linker::stream_read_byte(s);
  auto run = capture([&] { linker::stream_read_byte(s); });
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("In function: string stream - M02\nDiagnostic: Unexpected EOF\n"),
            std::string::npos);
}

TEST_F(ByteStreamTest, FileReadsAcrossBlocksEqualTheBytes) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "open file");
    // The extra 100 bytes make the file end inside a fourth, partly filled block.
    reads_across_blocks(file(pattern(3 * linker::kStreamBlockSize + 100), named));
  }
}

TEST_F(ByteStreamTest, SeekInsideTheBlockKeepsTheChecksum) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "open file");
    seeks(file(pattern(2 * linker::kStreamBlockSize), named));
  }
}

// A named input is read once: a second opening in the run gives the same
// bytes when the file is gone; the next run reads the file again.
TEST_F(ByteStreamTest, NamedInputIsKeptForTheRun) {
  const std::vector<std::uint8_t> bytes = pattern(linker::kStreamBlockSize + 10);
  write_named(bytes);
  for (int opening = 0; opening < 2; ++opening) {
    linker::stream_M02& s = linker::open_input_stream(name.c_str());
    // The file is removed after the first opening, so the second one can succeed only from the
    // kept bytes.
    if (opening == 0) std::remove(name.c_str());
    std::vector<std::uint8_t> got(bytes.size());
    linker::stream_read_bytes(got.data(), s, got.size());
    EXPECT_EQ(got, bytes);
    // The same value in both rounds shows that a new opening starts the checksum again from 0.
    EXPECT_EQ(linker::stream_update_checksum(s), linker::crc16_fold(0, bytes.data(), bytes.size()));
  }
  linker::reset_run_state();
  const std::string missing = name;
  auto run = capture([&] { linker::open_input_stream(missing.c_str()); });
  EXPECT_EQ(run.status, 3);
  // This message stands alone, without the closing "Fatal!" line that other errors print.
  EXPECT_EQ(run.output, "Error[e12]: Unable to open file '" + missing + "'\n");
}

// A file read ahead is kept under its resolved name with the device and
// inode it was read with, whatever its size and whether its full name is
// that name or another; reading it ahead again keeps the first bytes, and
// the next run has forgotten it.
TEST_F(ByteStreamTest, FileReadAheadIsKeptWithItsIdentity) {
  struct Case {
    std::size_t size;
    bool own_full_name;
  };
  // The sizes cover an empty file, a single byte, a length just over one block and one below it.
  for (const Case c : {Case{0, false}, Case{1, true}, Case{linker::kStreamBlockSize + 3, false},
                       Case{700, true}}) {
    SCOPED_TRACE(c.size);
    const std::vector<std::uint8_t> bytes = pattern(c.size);
    write_named(bytes);
    // The identity is taken before the linker reads the file, to be compared with the one it kept.
    struct stat seen {};
    ASSERT_EQ(stat(name.c_str(), &seen), 0);
    const std::string full = c.own_full_name ? name + ".full" : name;
    ASSERT_TRUE(linker::read_input_ahead(name, name, full));
    // The longer pattern begins with the same bytes, so comparing the contents would not show a
    // second reading. The end-of-file check below does: with the new contents five more bytes
    // would follow.
    write_named(pattern(c.size + 5));
    EXPECT_TRUE(linker::read_input_ahead(name, name, full));
    unsigned long long device = 0, inode = 0;
    ASSERT_TRUE(linker::kept_input_identity(name, device, inode));
    EXPECT_EQ(device, static_cast<unsigned long long>(seen.st_dev));
    EXPECT_EQ(inode, static_cast<unsigned long long>(seen.st_ino));
    linker::stream_M02& s = linker::open_input_stream(name.c_str());
    std::vector<std::uint8_t> got(bytes.size());
    linker::stream_read_bytes(got.data(), s, got.size());
    EXPECT_EQ(got, bytes);
    linker::stream_read_byte(s);
    EXPECT_TRUE(s.end_of_file);
    linker::reset_run_state();
    EXPECT_FALSE(linker::kept_input_identity(name, device, inode));
  }
}

void reads_across_blocks(linker::stream_M02& s) {
  const std::vector<std::uint8_t> bytes = pattern(3 * linker::kStreamBlockSize + 100);
  std::vector<std::uint8_t> got;
  // Bytes, a run across the first boundary, a skip, then bytes to the end.
  for (int i = 0; i < 32760; ++i) got.push_back(linker::stream_read_byte(s));
  std::vector<std::uint8_t> run(40000);
  linker::stream_read_bytes(run.data(), s, run.size());
  got.insert(got.end(), run.begin(), run.end());
  linker::stream_skip_bytes(10000, s);
  // The skipped bytes are filled in from the expected ones. The size of got thus stays equal to
  // the stream position, 32760 + 40000 + 10000 = 82760 here, and the whole can be compared at the
  // end.
  got.insert(got.end(), bytes.begin() + got.size(), bytes.begin() + got.size() + 10000);
  while (got.size() < bytes.size()) got.push_back(linker::stream_read_byte(s));
  EXPECT_EQ(got, bytes);
  // Reading the last byte does not set the flag; it takes a read beyond it.
  EXPECT_FALSE(s.end_of_file);
  // The running checksum covers every byte, read or skipped.
  EXPECT_EQ(linker::stream_update_checksum(s), linker::crc16_fold(0, bytes.data(), bytes.size()));
  // Past the end: zeros and the end-of-file flag.
  EXPECT_EQ(linker::stream_read_byte(s), 0);
  EXPECT_TRUE(s.end_of_file);
  // Starting from nines shows that the zeros past the end are really written to the buffer.
  std::uint8_t tail[4] = {9, 9, 9, 9};
  linker::stream_read_bytes(tail, s, 4);
  EXPECT_EQ(tail[3], 0);
}

void seeks(linker::stream_M02& s) {
  const std::vector<std::uint8_t> bytes = pattern(2 * linker::kStreamBlockSize);
  for (int i = 0; i < 100; ++i) linker::stream_read_byte(s);
  std::uint16_t before = linker::stream_update_checksum(s);
  linker::stream_seek(s, 200, 0x5555);
  // The target lies in the block already loaded, so the checksum passed to the seek is ignored.
  EXPECT_EQ(s.checksum, before);
  EXPECT_EQ(linker::stream_read_byte(s), bytes[200]);

  linker::stream_seek(s, linker::kStreamBlockSize + 7, 0x5555);
  // A seek to another block takes the given checksum as the new running value.
  EXPECT_EQ(s.checksum, 0x5555);
  EXPECT_EQ(linker::stream_offset(s), linker::kStreamBlockSize + 7);
  EXPECT_EQ(linker::stream_read_byte(s), bytes[linker::kStreamBlockSize + 7]);
  // Just one byte is added to 0x5555, so the seek has moved the mark as well and the bytes jumped
  // over do not count.
  EXPECT_EQ(linker::stream_update_checksum(s),
            linker::crc16_step(0x5555, bytes[linker::kStreamBlockSize + 7]));
  // Back into the first block: read again from the file.
  linker::stream_seek(s, 3, 0);
  EXPECT_EQ(linker::stream_read_byte(s), bytes[3]);
}

TEST_F(ByteStreamTest, FlushRestartsAtTheModuleStart) {
  linker::stream_M02& s = memory({'x', 'y', 'a', 'b', 'c'});
  linker::stream_read_byte(s);
  linker::stream_read_byte(s);
  linker::stream_checksum_flush(s);
  // The flush drops 'x' and 'y' from the checksum, and the three bytes that follow then give the
  // value of "abc" alone.
  EXPECT_EQ(s.checksum, 0);
  for (int i = 0; i < 3; ++i) linker::stream_read_byte(s);
  EXPECT_EQ(linker::stream_update_checksum(s), 0x1CE9);
  // This is the same stream object as s, set up again over new bytes.
  linker::stream_M02& r = memory({'a', 'b', 'c'});
  linker::stream_checksum_range(0, 3, r);
  EXPECT_EQ(r.checksum, 0x1CE9);
  // The range is summed without being read, so the mark stays at the start.
  EXPECT_EQ(r.mark, 0u);
}

TEST_F(ByteStreamTest, OpenInputStreamOfAMissingFile) {
  auto run = capture([] { linker::open_input_stream("no_such.r01"); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "Error[e12]: Unable to open file 'no_such.r01'\n");
}

}  // namespace
