// One text record of the hex formats: hexadecimal digits in upper case, a
// running byte sum for the record's checksum, and a line end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "linker/elf/og_buffer.h"

namespace linker {

class HexRecordText {
 public:
  // Starts a record with its lead characters (":" or "S1").
  void Begin(const char* lead);
  void Byte(std::uint8_t value);
  // The low `bytes` bytes of the value, high byte first.
  void Number(std::uint64_t value, int bytes);
  void Bytes(const std::uint8_t* data, std::size_t count);
  std::uint8_t Sum() const { return sum_; }
  // Writes the checksum byte and the line end, and sends the record.
  void End(std::uint8_t checksum, OgBuffer::Out& sink);

 private:
  void Digits(std::uint8_t value);

  // The longest record: a lead, a count byte, four address bytes, 255 data
  // bytes and the checksum, with its line end.
  char text_[4 + 2 * 261 + 2];
  std::size_t length_ = 0;
  std::uint8_t sum_ = 0;
};

}  // namespace linker
