// Helpers the scanner's source files share.
#pragma once

namespace assembler::scan {

// A dispatch step that goes on scanning within the same lex_token call.
inline constexpr int kContinue = -1000;

inline bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_hex_digit(int c) {
  return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
inline int hex_value(int c) {
  if (is_digit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}
inline bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\f'; }

// Constants and escapes are not reported while macro bodies and #define
// bodies are recorded: they are checked where they are used.
bool quiet_constants();

// The name whose first characters (a prefix such as '.') are already in
// the token text.
int scan_name(int prefix_length);
// A number; the current character is a digit or the '.' of a fraction.
int scan_number();
// Hexadecimal digits after "0x" or '$', stored from position on.
int scan_hex_number(int position);
int scan_back_quoted_name();
int scan_quoted(int quote);

// A registered spelling's kind with its node current, or -1.
int registered_kind(const char* spelling);

}  // namespace assembler::scan
