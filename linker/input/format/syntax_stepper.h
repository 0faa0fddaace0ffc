// Passing over a syntax string without reading data: used for the body of a
// repeat group whose count is 0. It accepts every repeat code (0x13 to 0x17)
// with its two sub-syntaxes, so it also passes the group of code 0x17 that
// no reader interprets.
#pragma once

#include <cstdint>

#include "linker/input/format/usyntax.h"

namespace vorda {

// From the first code of a (sub-)syntax to just past the kEnd that closes
// it; null when a code outside 0x03 to 0x17 stands in it. Stops at `limit`
// (null on reaching it) so a table without its closing code is not run past.
constexpr const std::uint8_t* step_over_syntax(const std::uint8_t* code,
                                               const std::uint8_t* limit) {
  while (code != limit) {
    const std::uint8_t c = *code++;
    if (c == usyntax::kEnd) return code;
    if (c >= usyntax::kRepeat1 && c <= usyntax::kGroup17) {
      code = step_over_syntax(code, limit);  // head
      if (code == nullptr) return nullptr;
      code = step_over_syntax(code, limit);  // body
      if (code == nullptr) return nullptr;
      continue;
    }
    if (c < usyntax::kChar || c > usyntax::kSelector) return nullptr;
  }
  return nullptr;
}

}  // namespace vorda
