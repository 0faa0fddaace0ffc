/*
 * Turns host numbers into values and reads words and text back, leaving each conversion to the
 * methods of the value's own type object.
 */
#include "simulator/debugger/value_builders.h"

#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/type_table.h"

namespace debugger {

SsValue value_of_type(const SsAbstractType* type, std::int64_t number) {
  SsValue value(type);
  const std::uint64_t bits = static_cast<std::uint64_t>(number);
  // The number goes in as low word, then high word: 5 gives 5 and 0, and -1 gives 0xFFFFFFFF
  // twice.
  type->FromInt64(value, static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32));
  return value;
}

SsValue value_of_code(std::uint32_t type_code, std::int64_t number) {
  return value_of_type(type_object_by_code(type_code), number);
}

SsValue value_of_ieee(std::uint32_t type_code, std::uint32_t image) {
  SsValue value(type_object_by_code(type_code));
  // Most significant byte first, whatever the host's byte order: 0x3F800000 becomes 3F 80 00 00.
  const std::uint8_t bytes[4] = {
      static_cast<std::uint8_t>(image >> 24), static_cast<std::uint8_t>(image >> 16),
      static_cast<std::uint8_t>(image >> 8), static_cast<std::uint8_t>(image)};
  value.type->FromBytes(value, bytes);
  return value;
}

std::uint32_t value_word(const SsValue& value, unsigned index) {
  std::uint32_t word = 0;
  value.type->ToValue(value, word, index);
  return word;
}

std::string value_text(const SsValue& value, const char* format, std::size_t buffer_size) {
  char buffer[512] = {};
  // A larger request is cut to the bytes that exist here.
  if (buffer_size > sizeof buffer) buffer_size = sizeof buffer;
  value.type->ToString(value, buffer, buffer_size, format);
  return buffer;
}

}  // namespace debugger
