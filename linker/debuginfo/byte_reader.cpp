#include "linker/debuginfo/byte_reader.h"

namespace linker {

std::uint8_t ByteReader::Byte() {
  if (AtEnd()) Fail();
  return bytes_[position_++];
}

std::uint64_t ByteReader::Fixed(std::size_t n, bool little_endian) {
  if (Remaining() < n) Fail();
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t byte = bytes_[position_ + i];
    value = little_endian ? value | (byte << (8 * i)) : (value << 8) | byte;
  }
  position_ += n;
  return value;
}

std::uint64_t ByteReader::Uleb() {
  std::uint64_t value = 0;
  for (unsigned shift = 0;; shift += 7) {
    const std::uint8_t byte = Byte();
    const std::uint64_t group = byte & 0x7F;
    // Bits that would fall off the top of 64 are not a number we can hold.
    if (shift >= 64 || (shift > 0 && (group >> (64 - shift)) != 0)) Fail();
    value |= group << shift;
    if ((byte & 0x80) == 0) return value;
  }
}

std::uint32_t ByteReader::Uleb32() {
  const std::size_t start = position_;
  const std::uint64_t value = Uleb();
  if (value > 0xFFFFFFFFu) report_malformed(kind_, start);
  return static_cast<std::uint32_t>(value);
}

std::int64_t ByteReader::Sleb() {
  std::uint64_t value = 0;
  for (unsigned shift = 0;; shift += 7) {
    const std::uint8_t byte = Byte();
    if (shift >= 64) Fail();
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) {
      if ((byte & 0x40) != 0 && shift + 7 < 64) value |= ~std::uint64_t{0} << (shift + 7);
      return static_cast<std::int64_t>(value);
    }
  }
}

std::uint32_t ByteReader::Count() {
  const std::size_t start = position_;
  const std::uint64_t count = Uleb();
  if (count > Remaining()) report_malformed(kind_, start);
  return static_cast<std::uint32_t>(count);
}

std::string_view ByteReader::Text() {
  const std::uint32_t length = Count();
  const auto* data = reinterpret_cast<const char*>(bytes_.data() + position_);
  position_ += length;
  return {data, length};
}

}  // namespace linker
