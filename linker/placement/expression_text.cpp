// Number texts of the expression machine's messages.
#include <cstdio>

#include "linker/placement/stack_handler.h"

namespace linker {

std::string hex_literal_text(std::uint32_t n) {
  if (n <= 9) return std::string(1, static_cast<char>('0' + n));
  char text[16];
  std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(n));
  return text;
}

std::string range_text(std::int32_t low, std::int32_t high) {
  char text[32];
  // The bounds print as the 32-bit words they are, whatever the host's long.
  std::snprintf(text, sizeof text, "0x%lx-0x%lx",
                static_cast<unsigned long>(static_cast<std::uint32_t>(low)),
                static_cast<unsigned long>(static_cast<std::uint32_t>(high)));
  return text;
}

}  // namespace linker
