// A checked reader over one record payload. Every read checks the bytes
// left first and ends in the record kind's "Malformed ..." internal error
// rather than reading past the payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "linker/debuginfo/malformed.h"

namespace linker {

class ByteReader {
 public:
  ByteReader(std::span<const std::uint8_t> bytes, MalformedRecord kind)
      : bytes_(bytes), kind_(kind) {}

  bool AtEnd() const { return position_ >= bytes_.size(); }
  std::size_t Offset() const { return position_; }
  std::size_t Remaining() const { return bytes_.size() - position_; }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  // Moves to a position inside the bytes (at most the end).
  void Seek(std::size_t position) {
    if (position > bytes_.size()) Fail();
    position_ = position;
  }

  std::uint8_t Byte();
  // n bytes, high byte first (little_endian: low byte first).
  std::uint64_t Fixed(std::size_t n, bool little_endian = false);
  // Unsigned varint; a value wider than 64 bits is malformed.
  std::uint64_t Uleb();
  // Unsigned varint of a 32-bit field; a wider value is malformed.
  std::uint32_t Uleb32();
  // Signed varint, sign-extended from bit 6 of its last byte.
  std::int64_t Sleb();
  // A count of things that each take at least one byte: a count larger
  // than the bytes left is malformed.
  std::uint32_t Count();
  // A varint byte count and that many bytes.
  std::string_view Text();

  [[noreturn]] void Fail() const { report_malformed(kind_, position_); }
  MalformedRecord Kind() const { return kind_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  MalformedRecord kind_;
};

}  // namespace linker
