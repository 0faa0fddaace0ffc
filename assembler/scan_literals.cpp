// Character constants, strings with their escapes, back-quoted names and
// block comments.
#include <cstring>

#include "assembler/char_sources.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/include_stack.h"
#include "assembler/scanner.h"
#include "assembler/scanner_internal.h"
#include "assembler/token_codes.h"

namespace assembler {
namespace {

constexpr int kLiteralLimit = 2045;

// Returns the code the escape stands for, such as 10 for 'n', or -1 so that read_escape goes on to
// the octal, hexadecimal and unknown forms.
int simple_escape(int c) {
  switch (c) {
    case '"':
    case '\'':
    case '>':
    case '\\': return c;
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return -1;
  }
}

// The escape after a backslash; the character after it is current.
// Returns -1 when the line or the input ends instead.
int read_escape() {
  int c = current_char();
  if (c == '\n' || c == -1) return -1;
  int simple = simple_escape(c);
  if (simple >= 0) {
    advance_char();
    return simple;
  }
  if (c >= '0' && c <= '7') {
    int value = 0;
    // At most three octal digits are taken: \101 gives 64 + 0 + 1 = 65, and \777 gives 511, cut to
    // 255.
    for (int digits = 0; digits < 3 && current_char() >= '0' && current_char() <= '7'; ++digits) {
      value = value * 8 + (current_char() - '0');
      advance_char();
    }
    return value & 0xFF;
  }
  if (c == 'x') {
    advance_char();
    int value = 0;
    // \x141 gives 0x41, since only the low eight bits are kept; \x without a digit gives 0.
    while (scan::is_hex_digit(current_char())) {
      value = value * 16 + scan::hex_value(current_char());
      advance_char();
    }
    return value & 0xFF;
  }
  // An unknown escape stands for the character itself, so \q gives q, with a warning unless macro
  // or define text is being collected.
  if (!scan::quiet_constants()) warning_A01(2);
  advance_char();
  return c;
}

// The stored length counts the terminator: the text abc gets 4 bytes and length 4. The copy goes
// by length, so a zero byte from an escape does not cut the text.
StringRecord* new_string_record(const char* text, int length, int quote_kind) {
  auto* record = static_cast<StringRecord*>(get_memory_AI00(sizeof(StringRecord)));
  record->text = static_cast<char*>(get_memory_AI00(static_cast<std::size_t>(length) + 1));
  std::memcpy(record->text, text, static_cast<std::size_t>(length));
  record->text[length] = '\0';
  record->length = length + 1;
  record->quote_kind = static_cast<std::int16_t>(quote_kind);
  return record;
}

// Set at the first line end inside a comment and cleared at the closing mark. It keeps
// skip_comment_body from listing later lines, which Lexer::comment_lines lists itself.
bool comment_lines_listed = false;

}  // namespace

// The opening quote is current on entry. A start above 0 keeps the text already in the token
// buffer and also turns escapes off. The result counts from start; an unfinished literal is
// reported, cut back to start and returns 0, just as an empty one does.
int scan_string_literal(int delimiter, int start) {
  char* text = scanner().token_text;
  bool escapes = start == 0;
  int position = start;
  advance_char();
  for (;;) {
    // Checked before each store. A literal that is too long is reported and collected again from
    // start, so the scan still finds its closing quote.
    if (position > kLiteralLimit) {
      set_number_argument_A01(kLiteralLimit);
      user_error_A01(12, nullptr);
      position = start;
    }
    int c = current_char();
    if (c == '\n') {
      user_error_A01(13, nullptr);
      text[start] = '\0';
      return 0;
    }
    if (c == -1) {
      user_error_A01(4, nullptr);
      text[start] = '\0';
      return 0;
    }
    if (c == delimiter) {
      advance_char();
      // A doubled single quote stands for one: 'it''s' gives the four characters it's. Double
      // quotes have no such form.
      if (delimiter == '\'' && current_char() == '\'') {
        text[position++] = '\'';
        advance_char();
        continue;
      }
      text[position] = '\0';
      return position - start;
    }
    if (c == '\\' && escapes) {
      advance_char();
      int value = read_escape();
      if (value < 0) continue;  // the line end is reported above
      text[position++] = static_cast<char>(value);
      continue;
    }
    text[position++] = static_cast<char>(c);
    advance_char();
  }
}

// Handles at most one line per call. At a line end it returns with comment_depth still set, and
// Lexer::run comes back for the next line after the new-line steps.
void skip_comment_body() {
  InputFile& input = current_input();
  for (;;) {
    int c = current_char();
    if (c == '*') {
      advance_char();
      if (current_char() != '/') continue;
      --input.comment_depth;
      advance_char();
      comment_lines_listed = false;
      return;
    }
    if (c == '\n') {
      scanner().new_line_pending = true;
      if (!comment_lines_listed) {
        comment_lines_listed = true;
        scanner_hooks().list_line();
        scanner_hooks().new_statement();
      }
      return;
    }
    if (c == -1) {
      user_error_A01(4, nullptr);
      // Without this, Lexer::run would keep calling for comment lines and never reach the
      // end-of-input token.
      input.comment_depth = 0;
      return;
    }
    advance_char();
  }
}

namespace scan {

int scan_quoted(int quote) {
  ScannerState& s = scanner();
  // While a macro is recorded only the quote itself is a token; the text after it is scanned as
  // ordinary tokens.
  if (scanner_flags().macro_recording) {
    advance_char();
    return quote == '\'' ? kQuoteToken : kDoubleQuoteToken;
  }
  int length = scan_string_literal(quote, 0);
  // 'A' is a number, 65, while 'AB' and "A" become strings. The unsigned cast keeps codes from 128
  // up positive.
  if (quote == '\'' && length <= 1) {
    if (length == 0) return kEmptyCharToken;
    s.token_value = static_cast<unsigned char>(s.token_text[0]);
    return kCharToken;
  }
  s.string = new_string_record(s.token_text, length, quote == '"' ? 1 : 0);
  return kStringToken;
}

int scan_back_quoted_name() {
  char* text = scanner().token_text;
  int length = 0;
  advance_char();
  for (;;) {
    int c = current_char();
    if (c == '`' || c == '\n' || c == -1) break;
    // A backslash makes the next character part of the name, so a back quote can be included.
    if (c == '\\') {
      advance_char();
      c = current_char();
      if (c == '\n' || c == -1) break;
    }
    // Characters past the limit are dropped but still consumed, so the closing quote is found.
    if (length < kMaxNameLength) text[length++] = static_cast<char>(c);
    advance_char();
  }
  if (current_char() == '`') advance_char();
  text[length] = '\0';
  return find_token_in_tree(length + 1, true) == 1 ? kIntegerToken : kIdentToken;
}

}  // namespace scan
}  // namespace assembler
