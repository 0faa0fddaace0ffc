// Small text helpers the driver and the object model share.
#pragma once

#include <cstdint>
#include <string>

namespace linker {

std::string u8_to_string(std::uint8_t value);
std::string int_to_string(std::int32_t value);
std::string unsigned_to_string(std::uint32_t value);

// Byte-wise comparison of two zero-terminated texts: the difference of the
// first differing pair of bytes taken as signed characters, or 0.
int string_compare(const char* a, const char* b);

// A counted heap copy of a 32-byte record.
void* clone_record32(const void* record);

}  // namespace linker
