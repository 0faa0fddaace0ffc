#include "simulator/debugger/parse_number.h"

namespace debugger {

int parse_number(const char* text, std::uint32_t& number, int base) {
  const char* c = text;
  if (base == 0) {
    base = 10;
    if (c[0] == '0' && (c[1] == 'x' || c[1] == 'X')) {
      base = 16;
      c += 2;
    }
  }
  std::uint32_t accumulated = 0;
  for (;; ++c) {
    std::uint32_t digit;
    if (*c >= '0' && *c <= '9') {
      digit = static_cast<std::uint32_t>(*c - '0');
    } else if (base == 16 && *c >= 'a' && *c <= 'f') {
      digit = static_cast<std::uint32_t>(*c - 'a' + 10);
    } else if (base == 16 && *c >= 'A' && *c <= 'F') {
      digit = static_cast<std::uint32_t>(*c - 'A' + 10);
    } else {
      break;
    }
    accumulated = accumulated * static_cast<std::uint32_t>(base) + digit;
  }
  number = accumulated;
  return static_cast<int>(c - text);
}

}  // namespace debugger
