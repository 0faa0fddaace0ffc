/*
 * Turns numbers into text, compares zero-terminated texts and copies 32-byte records.
 */
#include "linker/driver/conversions.h"

#include <cstring>

#include "linker/driver/internal_error.h"

namespace linker {

std::string u8_to_string(std::uint8_t value) { return std::to_string(static_cast<unsigned>(value)); }
std::string int_to_string(std::int32_t value) { return std::to_string(value); }
std::string unsigned_to_string(std::uint32_t value) { return std::to_string(value); }

// Testing a alone is enough, since a shorter b already differs at its terminator. Byte 0xE9 counts
// as -23 and so sorts before 'a'.
int string_compare(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<signed char>(*a) - static_cast<signed char>(*b);
}

void* clone_record32(const void* record) {
  void* copy = heap_alloc_counted(32);
  std::memcpy(copy, record, 32);
  return copy;
}

}  // namespace linker
