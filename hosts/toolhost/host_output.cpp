/*
 * Turns arbitrary bytes into printable ASCII and writes finished lines to standard output;
 * print_line escapes nothing itself, so callers pass foreign text through escape first.
 */
#include "hosts/toolhost/host_output.h"

#include <cstdio>

namespace toolhost {

std::string escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative and index kHex out of range; as
    // unsigned, 0xE9 becomes \xE9.
    auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte <= 0x7E) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::string escape(const char* text) {
  return text != nullptr ? escape(std::string_view(text)) : std::string();
}

void print_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace toolhost
