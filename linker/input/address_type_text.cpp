/*
 * Formats an address-type byte as readable text in one of two static buffers.
 */
#include "linker/input/address_type_text.h"

#include <cstdio>

namespace linker {
namespace {

constexpr const char* kClasses[] = {"8-bit", "16-bit", "32-bit", "segmented"};
char buffers[2][48];

}  // namespace

const char* address_type_text(int buffer, std::uint8_t address_type) {
  char* text = buffers[buffer & 1];
  // For 0x3, bits 1 and 2 give class 1, "16-bit", and the set bit 0 gives "little-endian".
  std::snprintf(text, sizeof buffers[0], "<0x%x: %s, %s>", address_type,
                kClasses[(address_type >> 1) & 3],
                (address_type & 1) != 0 ? "little-endian" : "big-endian");
  return text;
}

}  // namespace linker
