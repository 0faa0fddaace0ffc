// Fuzz target: the platform's text-mode reader.
//
// The first input byte steers the reads, the second can move the text to
// just before the reader's block boundary (32 KiB of filler in front, with
// fewer operations, as each seek reads again from the start), the rest is
// the file. The reader must give exactly the file without every CR
// that stands right before an LF, through getc, fread, ftell and seeks to
// absolute and relative positions; anything else aborts the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text_file.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

constexpr std::size_t kBlock = 1 << 15;
constexpr int kOperations = 24;
constexpr int kOperationsAtBoundary = 4;

std::string filtered(const std::string& raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out += raw[i];
  }
  return out;
}

[[noreturn]] void wrong(const char* what, long position) {
  std::fprintf(stderr, "text reader: %s at filtered offset %ld\n", what, position);
  std::abort();
}

// A small generator, so that one steering byte gives a whole read pattern.
struct Steering {
  std::uint32_t state;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

class Checker {
 public:
  Checker(std::FILE* file, const std::string& expected) : file_(file), expected_(expected) {}

  void get_one() {
    int c = std::getc(file_);
    int want = at_end() ? EOF : static_cast<unsigned char>(expected_[position_]);
    if (c != want) wrong("getc", position_);
    if (c != EOF) ++position_;
  }
  void read_some(std::size_t count) {
    std::string buffer(count, '\0');
    std::size_t got = std::fread(buffer.data(), 1, count, file_);
    std::size_t left = expected_.size() - static_cast<std::size_t>(position_);
    if (got != std::min(count, left)) wrong("fread count", position_);
    if (buffer.compare(0, got, expected_, static_cast<std::size_t>(position_), got) != 0) {
      wrong("fread bytes", position_);
    }
    position_ += static_cast<long>(got);
    std::clearerr(file_);
  }
  void tell() {
    if (std::ftell(file_) != position_) wrong("ftell", position_);
  }
  // A seek past the end stops at the end of the filtered text.
  void seek(long target, int whence) {
    if (std::fseek(file_, target, whence) != 0) wrong("fseek failed", position_);
    long absolute = whence == SEEK_SET ? target : position_ + target;
    position_ = std::min(absolute, static_cast<long>(expected_.size()));
    tell();
  }
  long position() const { return position_; }
  long size() const { return static_cast<long>(expected_.size()); }

 private:
  bool at_end() const { return position_ >= static_cast<long>(expected_.size()); }

  std::FILE* file_;
  const std::string& expected_;
  long position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Steering steering{0x9E3779B9u ^ data[0] ^ static_cast<std::uint32_t>(size) << 8};
  std::string raw;
  bool at_boundary = data[1] >= 0xF0;
  if (at_boundary) raw.assign(kBlock - (data[1] & 0x0F), 'x');
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  // The filler holds no CR, so it passes through unchanged.
  std::string expected = raw + filtered(text);
  raw += text;

  // One byte more than the file, so that an empty file has a buffer too.
  std::string storage = raw + '\0';
  std::FILE* file = platform::text_filter(fmemopen(storage.data(), raw.size(), "rb"));
  if (file == nullptr) std::abort();

  Checker check(file, expected);
  int operations = at_boundary ? kOperationsAtBoundary : kOperations;
  for (int i = 0; i < operations; ++i) {
    std::uint32_t choice = steering.next();
    switch (choice % 8) {
      case 0:
      case 1:
        check.get_one();
        break;
      case 2:
      case 3:
        check.read_some(1 + (choice >> 8) % (data[0] & 1 ? 64 : 9000));
        break;
      case 4:
        check.tell();
        break;
      case 5:
        check.seek(static_cast<long>((choice >> 8) % static_cast<std::uint32_t>(check.size() + 3)), SEEK_SET);
        break;
      case 6:
        check.seek(-static_cast<long>((choice >> 8) % static_cast<std::uint32_t>(check.position() + 1)), SEEK_CUR);
        break;
      default:
        check.seek(static_cast<long>((choice >> 8) % 100), SEEK_CUR);
        break;
    }
  }
  check.read_some(expected.size() + 1);
  std::fclose(file);
  return 0;
}
