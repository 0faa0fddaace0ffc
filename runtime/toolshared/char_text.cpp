#include "runtime/toolshared/char_text.h"

#include <cstdio>

namespace toolshared {

const char* char_text(int c) {
  static char text[8];
  switch (c) {
    case 0: return "\\0";
    case 7: return "\\a";
    case 8: return "\\b";
    case 9: return "\\t";
    case 10: return "\\n";
    case 11: return "\\v";
    case 12: return "\\f";
    case 13: return "\\r";
    default: break;
  }
  if (c >= 32 && c <= 126) {
    text[0] = static_cast<char>(c);
    text[1] = '\0';
  } else {
    std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned>(c) & 0xFFu);
  }
  return text;
}

}  // namespace toolshared
