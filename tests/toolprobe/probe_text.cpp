#include "tests/toolprobe/probe_text.h"

namespace toolprobe {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char simple_escape(char c) {
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'v': return '\v';
    default: return c;
  }
}

}  // namespace

std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    char e = text[++i];
    if (e == 'x' && i + 1 < text.size() && hex_value(text[i + 1]) >= 0) {
      int value = 0;
      for (int n = 0; n < 2 && i + 1 < text.size() && hex_value(text[i + 1]) >= 0; ++n)
        value = value * 16 + hex_value(text[++i]);
      out += static_cast<char>(value);
    } else if (e >= '0' && e <= '7') {
      int value = e - '0';
      for (int n = 0; n < 2 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7'; ++n)
        value = value * 8 + (text[++i] - '0');
      out += static_cast<char>(value);
    } else {
      out += simple_escape(e);
    }
  }
  return out;
}

}  // namespace toolprobe
