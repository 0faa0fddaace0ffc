// Writes object-format test inputs byte by byte: the field encodings of each
// format version, module frames with their checksum and the end-of-file
// mark, and the ways a broken file can be broken (wrong checksum, missing
// end mark, cut-off files, stray bytes, error continuations).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorda_fixture {

using Bytes = std::vector<std::uint8_t>;

struct ModuleHeader {
  std::uint8_t tag = 0x01;  // 0x01 program module, 0x00 library module
  std::uint8_t version = 5;
  std::uint8_t address_type = 0x03;
  std::uint8_t kind = 0x00;
  std::uint8_t day = 1;
  std::uint8_t month = 1;
  std::uint8_t year = 100;  // years since 1900
  std::string name;
};

class FixtureWriter {
 public:
  // The version decides the width of EXT and IDX fields.
  explicit FixtureWriter(std::uint8_t version = 5) : version_(version) {}

  void set_version(std::uint8_t version) { version_ = version; }
  std::uint8_t version() const { return version_; }

  // Every byte written below enters the running checksum, except the two
  // checksum bytes themselves.
  FixtureWriter& byte(std::uint8_t value);
  FixtureWriter& raw(const Bytes& bytes);
  FixtureWriter& n1(std::uint32_t value) { return byte(static_cast<std::uint8_t>(value)); }
  FixtureWriter& n2(std::uint32_t value);
  FixtureWriter& n4(std::uint32_t value);
  FixtureWriter& var(std::uint64_t value);
  // External number: 1 byte in versions 3 and 4, 2 bytes from version 5.
  FixtureWriter& ext(std::uint32_t value);
  // Index: a VAR in version 10, otherwise 2 bytes.
  FixtureWriter& idx(std::uint32_t value);
  // Counted strings with a 1-, 2-, 4-byte or VAR length.
  FixtureWriter& s1(std::string_view text);
  FixtureWriter& s2(std::string_view text);
  FixtureWriter& s4(std::string_view text);
  FixtureWriter& sv(std::string_view text);

  // The checksum starts again at 0 with the next byte.
  FixtureWriter& restart_crc();
  // Appends the checksum so far, high byte first.
  FixtureWriter& emit_crc();
  // Appends a checksum that cannot match (the right one with every bit flipped).
  FixtureWriter& emit_wrong_crc();
  std::uint16_t crc() const { return crc_; }

  // A module start: restarts the checksum, writes the tag, the six header
  // bytes and the name, and takes the header's version.
  FixtureWriter& begin_module(const ModuleHeader& header);
  // t_end with its checksum.
  FixtureWriter& end_module();
  // t_error: continues the module read last.
  FixtureWriter& error_continuation() { return byte(0x3C); }
  // t_vorda_eof.
  FixtureWriter& end_of_file() { return byte(0xFF); }

  // Cuts the bytes written so far to the given length.
  FixtureWriter& truncate(std::size_t size);

  const Bytes& bytes() const { return bytes_; }
  // False when the file cannot be written.
  bool write_file(const std::string& path) const;

 private:
  void put_uncounted(std::uint8_t value) { bytes_.push_back(value); }
  FixtureWriter& length_prefixed(std::string_view text, int width);

  Bytes bytes_;
  std::uint16_t crc_ = 0;
  std::uint8_t version_;
};

}  // namespace vorda_fixture
