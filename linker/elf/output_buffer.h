// The Vorda output's growable byte buffer and the encoders that append the
// format's fields to it. A value that does not fit its field is refused
// with an internal error: the output never holds a silently cut number.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <vector>

#include "linker/elf/og_buffer.h"

namespace linker {

class object_format_output_buffer : public OgBuffer::Out {
 public:
  using OgBuffer::Out::Put;
  void Put(std::uint8_t byte) override { bytes_.push_back(byte); }
  void Put(const std::uint8_t* data, std::size_t size) override {
    bytes_.insert(bytes_.end(), data, data + size);
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  void clear() { bytes_.clear(); }

 private:
  std::vector<std::uint8_t> bytes_;  // grows past its capacity as needed
};

// One byte; a value above 255 is the internal error
// "Object format limit exceeded (value %lu > %lu)".
void vorda_out_byte(object_format_output_buffer& buffer, std::uint32_t value);
// Two bytes, high first; a value above 0xFFFF is the same internal error.
void vorda_out_u16(object_format_output_buffer& buffer, std::uint32_t value);
// A 32-bit value as two 16-bit halves, the high half first.
void vorda_out_split_word(object_format_output_buffer& buffer, std::uint32_t value);
// Unsigned VAR: 7 bits a byte, lowest group first, bit 7 while more follow.
void put_varint(object_format_output_buffer& buffer, std::uint64_t value);
// Signed VAR: the last byte is the first after which the rest is 0 with
// bit 6 clear, or -1 with bit 6 set.
void vorda_out_varint(object_format_output_buffer& buffer, std::int64_t value);
// Second, minute, hour, day, month + 1, year - 1900 of the local time; a
// time the conversion rejects gives 0 0 0 0 1 0.
void vorda_out_timestamp(std::int64_t time, object_format_output_buffer& buffer);

struct SourcePoint {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};
// Start line, start column, end line - start line, end column (unsigned VARs).
void vorda_out_source_range(const SourcePoint& start, const SourcePoint& end,
                            object_format_output_buffer& buffer);

struct PackedPair {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
};
// Bits 0 to 3 of the first half as a byte, the rest of it and the second
// half as unsigned VARs.
void vorda_out_packed_pair(const PackedPair& pair, object_format_output_buffer& buffer);

// A set of `bits` bits held in 32-bit words (bit i in word i / 32, bit i % 32)
// as ceil(bits / 8) bytes, bit i in bit 7 - i % 8 of byte i / 8.
void vorda_out_bit_set(std::span<const std::uint32_t> words, std::uint32_t bits,
                       object_format_output_buffer& buffer);

}  // namespace linker
