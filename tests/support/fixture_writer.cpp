/*
 * Builds a byte buffer and a running checksum side by side. The field encoders come down to
 * byte(), which appends a value and steps the checksum, while the checksum's own bytes go through
 * put_uncounted() and leave it unchanged. A module is begin_module(), then its records, then
 * end_module(); the version taken at the start decides how ext() and idx() encode what follows.
 * Most methods return the writer so that calls can be chained.
 */
#include "tests/support/fixture_writer.h"

#include <cstdio>

#include "tests/support/fixture_crc.h"

namespace vorda_fixture {

FixtureWriter& FixtureWriter::byte(std::uint8_t value) {
  bytes_.push_back(value);
  crc_ = crc_step_bitwise(crc_, value);
  return *this;
}

FixtureWriter& FixtureWriter::raw(const Bytes& bytes) {
  for (std::uint8_t b : bytes) byte(b);
  return *this;
}

// High byte first; bits above the low 16 are dropped without notice, so the caller checks the
// range.
FixtureWriter& FixtureWriter::n2(std::uint32_t value) {
  byte(static_cast<std::uint8_t>(value >> 8));
  return byte(static_cast<std::uint8_t>(value));
}

FixtureWriter& FixtureWriter::n4(std::uint32_t value) {
  n2(value >> 16);
  return n2(value & 0xFFFF);
}

// Seven bits at a time, lowest group first, with the top bit set while more follow: 300 becomes AC
// 02. The do loop makes 0 write one 00 byte.
FixtureWriter& FixtureWriter::var(std::uint64_t value) {
  do {
    std::uint8_t group = value & 0x7F;
    value >>= 7;
    if (value != 0) group |= 0x80;
    byte(group);
  } while (value != 0);
  return *this;
}

FixtureWriter& FixtureWriter::ext(std::uint32_t value) {
  return version_ <= 4 ? n1(value) : n2(value);
}

FixtureWriter& FixtureWriter::idx(std::uint32_t value) {
  return version_ >= 10 ? var(value) : n2(value);
}

// A width other than 1, 2 or 4 selects the VAR length, which is what sv() asks for with 0.
FixtureWriter& FixtureWriter::length_prefixed(std::string_view text, int width) {
  const auto size = static_cast<std::uint32_t>(text.size());
  switch (width) {
    case 1: n1(size); break;
    case 2: n2(size); break;
    case 4: n4(size); break;
    default: var(size); break;
  }
  for (char c : text) byte(static_cast<std::uint8_t>(c));
  return *this;
}

FixtureWriter& FixtureWriter::s1(std::string_view text) { return length_prefixed(text, 1); }
FixtureWriter& FixtureWriter::s2(std::string_view text) { return length_prefixed(text, 2); }
FixtureWriter& FixtureWriter::s4(std::string_view text) { return length_prefixed(text, 4); }
FixtureWriter& FixtureWriter::sv(std::string_view text) { return length_prefixed(text, 0); }

FixtureWriter& FixtureWriter::restart_crc() {
  crc_ = 0;
  return *this;
}

FixtureWriter& FixtureWriter::emit_crc() {
  put_uncounted(static_cast<std::uint8_t>(crc_ >> 8));
  // crc_ still holds the value whose high byte was just written, because put_uncounted() does not
  // step it.
  put_uncounted(static_cast<std::uint8_t>(crc_));
  return *this;
}

FixtureWriter& FixtureWriter::emit_wrong_crc() {
  const auto wrong = static_cast<std::uint16_t>(~crc_);
  put_uncounted(static_cast<std::uint8_t>(wrong >> 8));
  put_uncounted(static_cast<std::uint8_t>(wrong));
  return *this;
}

FixtureWriter& FixtureWriter::begin_module(const ModuleHeader& header) {
  // The restart comes before the tag, since the tag is the first byte the checksum covers.
  restart_crc();
  version_ = header.version;
  byte(header.tag);
  raw({header.version, header.address_type, header.kind, header.day, header.month,
       header.year});
  return s1(header.name);
}

FixtureWriter& FixtureWriter::end_module() {
  byte(0x3F);
  return emit_crc();
}

// Only shortens; the running checksum keeps counting the bytes cut off.
FixtureWriter& FixtureWriter::truncate(std::size_t size) {
  if (size < bytes_.size()) bytes_.resize(size);
  return *this;
}

bool FixtureWriter::write_file(const std::string& path) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = bytes_.empty() ||
                       std::fwrite(bytes_.data(), 1, bytes_.size(), file) == bytes_.size();
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered data may be lost there.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace vorda_fixture
