/*
 * Each test writes raw bytes to a temporary file, opens it through platform::open_text_file and
 * compares what ordinary stdio calls return with the same bytes after every CR directly before an
 * LF is dropped. The files are written in binary mode, so the CRs under test reach the disk
 * unchanged. Reads go through both getc and fread, and ftell and fseek are held to offsets in the
 * filtered text. The stream is closed with fclose and the file removed by name at the end of each
 * test.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string write_temp(const std::string& bytes) {
  char name[] = "/tmp/textfileXXXXXX";
  // mkstemp fills in the X's of the array in place, so name must be a writable array and holds the
  // real path only after this call.
  int fd = mkstemp(name);
  std::FILE* f = fdopen(fd, "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return name;
}

std::string read_all_getc(std::FILE* f) {
  std::string s;
  // c is an int so that a 0xFF byte stays distinct from EOF.
  for (int c; (c = std::getc(f)) != EOF;) s += static_cast<char>(c);
  return s;
}

TEST(TextFile, DropsCarriageReturnBeforeLineFeedOnly) {
  const struct {
    std::string raw, text;
  } cases[] = {
      {"a\r\nb\rc\r\n", "a\nb\rc\n"},
      {"\r", "\r"},
      {"\r\r\n", "\r\n"},
      {"no line end", "no line end"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string name = write_temp(c.raw);
    std::FILE* f = platform::open_text_file(name.c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all_getc(f), c.text);
    std::fclose(f);
    std::remove(name.c_str());
  }
}

TEST(TextFile, FreadAndSeekSeeFilteredBytes) {
  // A CR LF pair straddling the filter's internal block boundary too.
  std::string raw(32767, 'x');
  // The CR is raw byte 32767 and its LF byte 32768, so the pair sits on either side of a
  // 32768-byte boundary.
  raw += "\r\nend\r\n";
  std::string name = write_temp(raw);
  std::FILE* f = platform::open_text_file(name.c_str());
  ASSERT_NE(f, nullptr);
  std::string got(40000, '\0');
  // The request is larger than the file, so fread has to run into the end and n is the whole
  // filtered length.
  size_t n = std::fread(got.data(), 1, got.size(), f);
  got.resize(n);
  EXPECT_EQ(got, std::string(32767, 'x') + "\nend\n");
  // Positions count filtered bytes: 32772 here, although the raw file has 32774.
  EXPECT_EQ(std::ftell(f), 32767 + 5);
  ASSERT_EQ(std::fseek(f, 32767, SEEK_SET), 0);
  EXPECT_EQ(std::getc(f), '\n');
  EXPECT_EQ(std::getc(f), 'e');
  std::fclose(f);
  std::remove(name.c_str());
}

// Many CRs, alone and before LFs, over several blocks of the filter and
// of the stream's buffer, against the rule applied byte by byte.
TEST(TextFile, CarriageReturnsAcrossBlocksMatchTheRule) {
  std::string raw;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 100000; ++i) {
    // Unsigned arithmetic wraps, so the fixed seed yields the same bytes on each run. The pick
    // comes from the upper half because the low bits of such a generator repeat quickly.
    seed = seed * 1103515245u + 12345u;
    const unsigned pick = (seed >> 16) % 16;
    raw += pick == 0 ? '\r' : pick == 1 ? '\n' : static_cast<char>('a' + pick);
  }
  // A CR as the very last byte has no LF after it and must be kept.
  raw += '\r';
  std::string expected;
  for (std::size_t i = 0; i < raw.size(); ++i)
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) expected += raw[i];
  std::string name = write_temp(raw);
  std::FILE* f = platform::open_text_file(name.c_str());
  ASSERT_NE(f, nullptr);
  // One byte more than the raw size makes the read meet the end of the file, and would show output
  // that is too long.
  std::string got(raw.size() + 1, '\0');
  got.resize(std::fread(got.data(), 1, got.size(), f));
  EXPECT_EQ(got, expected);
  std::fclose(f);
  std::remove(name.c_str());
}

TEST(TextFile, MissingFileGivesNull) {
  EXPECT_EQ(platform::open_text_file("/nonexistent/dir/file.txt"), nullptr);
}

}  // namespace
