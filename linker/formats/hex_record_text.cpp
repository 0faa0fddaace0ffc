/*
 * Builds one hex record in a fixed buffer: Begin resets text and sum, the appends add to both, and
 * End sends it.
 */
#include "linker/formats/hex_record_text.h"

#include <cstring>

namespace linker {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

void HexRecordText::Begin(const char* lead) {
  length_ = std::strlen(lead);
  std::memcpy(text_, lead, length_);
  sum_ = 0;
}

void HexRecordText::Digits(std::uint8_t value) {
  text_[length_++] = kHexDigits[value >> 4];
  text_[length_++] = kHexDigits[value & 0x0F];
}

void HexRecordText::Byte(std::uint8_t value) {
  Digits(value);
  sum_ = static_cast<std::uint8_t>(sum_ + value);
}

void HexRecordText::Number(std::uint64_t value, int bytes) {
  // Number(0x1234, 2) appends "1234" and adds 0x12 + 0x34 = 0x46 to the sum.
  for (int i = bytes - 1; i >= 0; --i) Byte(static_cast<std::uint8_t>(value >> (8 * i)));
}

void HexRecordText::Bytes(const std::uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Byte(data[i]);
}

void HexRecordText::End(std::uint8_t checksum, OgBuffer::Out& sink) {
  // Digits is used instead of Byte so that the checksum stays out of the sum.
  Digits(checksum);
  text_[length_++] = '\n';
  sink.Put(reinterpret_cast<const std::uint8_t*>(text_), length_);
}

}  // namespace linker
