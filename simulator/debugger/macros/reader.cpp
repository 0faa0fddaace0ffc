// The reader of macro texts: characters with rows and columns and "//"
// comments, the macro tokens, expression texts and string literals.
#include <cctype>
#include <cstdio>
#include <string_view>

#include "simulator/debugger/macros/keywords.h"
#include "simulator/debugger/macros/macro_state.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80::macros {

namespace {

// Turns the text that the state's reader points at into characters, tokens, words, expression
// texts and string literals. advance moves the read position and keeps row and column, next_char
// adds the comment rules, and the larger readers build on both. next_macro_token marks the place
// where a token starts, and return_to_mark goes back there, so a caller can look at one token and
// leave it for another reader. Failures go through error_M00 or error_with_text and do not come
// back to the caller.
constexpr std::size_t kWordLimit = 1021;
constexpr std::size_t kExpressionLimit = 1024;
constexpr std::size_t kStringLimit = 1020;

ReaderState& r() { return state().reader; }

// Without a text this gives the terminator. The offset is not bounded, so at(1) may be asked only
// once at() has given a character other than the terminator.
char at(std::size_t offset = 0) {
  const ReaderState& rd = r();
  return rd.text ? rd.text[rd.at.pos + offset] : '\0';
}

void advance() {
  ReaderState& rd = r();
  const char c = rd.text[rd.at.pos];
  // Staying on the terminator keeps the read position inside the text.
  if (c == '\0') return;
  ++rd.at.pos;
  if (c == '\n') {
    ++rd.at.row;
    rd.at.column = 1;
  } else {
    ++rd.at.column;
  }
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool word_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int keyword_index(const std::string& word) {
  // Only the word is lowered, so the table must hold lower-case entries; names of variables and
  // macros keep their case.
  std::string lower = word;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < kKeywords.size(); ++i)
    if (lower == kKeywords[i]) return static_cast<int>(i);
  return -1;
}

}  // namespace

[[noreturn]] void error_with_text(int number, const std::string& text) {
  set_message_text_M00(MessageTable::error, text.c_str());
  error_M00(number);
}

void host_line(const char* format, const std::string& name, const std::string& tail) {
  const int n = std::snprintf(nullptr, 0, format, name.c_str());
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  // The size plus one lets snprintf put its terminator on the string's own.
  std::snprintf(text.data(), text.size() + 1, format, name.c_str());
  text += tail;
  print_to_host(text.c_str());
}

int next_char() {
  ReaderState& rd = r();
  const char c = at();
  if (c == '\0') return 0;
  if (!rd.in_string && c == '/' && at(1) == '/') {
    while (at() != '\n' && at() != '\0') advance();
    // The skip stops before the newline, so a comment reads as the end of its line and still
    // separates the words around it.
    return next_char();
  }
  if (!rd.in_string && c == '/' && at(1) == '*') {
    advance();
    advance();
    error_M00(160);
  }
  advance();
  // The cast keeps bytes above 127 positive, so that 0 can only mean the end of the text.
  return static_cast<unsigned char>(c);
}

int peek_char() { return static_cast<unsigned char>(at()); }

void skip_blanks() {
  for (;;) {
    const char c = at();
    if (blank(c)) {
      advance();
    } else if (c == '/' && (at(1) == '/' || at(1) == '*')) {
      next_char();
    } else {
      return;
    }
  }
}

void return_to_mark() { r().at = r().mark; }

int next_macro_token() {
  ReaderState& rd = r();
  skip_blanks();
  rd.mark = rd.at;
  rd.keyword = -1;
  const char c = at();
  int token = 8;
  switch (c) {
    case '\0': token = 9; break;
    case '{': token = 1; break;
    case '(': token = 2; break;
    case '}': token = 3; break;
    case ')': token = 4; break;
    case ';': token = 5; break;
    case ',': token = 6; break;
    default: break;
  }
  if (token != 8) {
    // The end is not consumed; asking again gives 9 again.
    if (token != 9) advance();
    return rd.token = token;
  }
  const auto u = static_cast<unsigned char>(c);
  if (u < 32 || u >= 127) error_M00(97);
  if (word_start(c)) {
    std::string word;
    // The word is read to its end before the lookup, so "iffy" is not taken for "if".
    while (word_char(at())) {
      if (word.size() >= kWordLimit) error_M00(142);
      word += at();
      advance();
    }
    if (at() == '\0') error_M00(143);
    const int k = keyword_index(word);
    if (k >= 0) {
      rd.keyword = k;
      return rd.token = 7;
    }
  }
  return_to_mark();
  return rd.token = 8;
}

std::string read_word(const char* what) {
  skip_blanks();
  r().mark = r().at;
  if (!word_start(at())) error_with_text(121, what);
  std::string word;
  while (word_char(at())) {
    if (word.size() >= kWordLimit) error_M00(142);
    word += at();
    advance();
  }
  if (at() == '\0') error_M00(143);
  return word;
}

std::string read_expression_text() {
  ReaderState& rd = r();
  std::string text;
  int depth = 0;
  bool pending_blank = false;
  for (;;) {
    const int c = next_char();
    if (c == 0) error_M00(143);
    if (blank(static_cast<char>(c))) {
      // Blanks before the text and before its end character are dropped, and a run inside becomes
      // one space: "f(a,   b) ;" gives "f(a, b)" with token 5.
      pending_blank = !text.empty();
      continue;
    }
    if (c == '{' || c == '}') error_with_text(122, c == '{' ? "{" : "}");
    // Only outside parentheses do these characters end the text, so the comma in f(a, b) belongs
    // to it. The end character is consumed, and callers must test the token instead of reading it
    // again.
    if (depth == 0 && (c == ')' || c == ',' || c == ';')) {
      rd.token = c == ')' ? 4 : c == ',' ? 6 : 5;
      return text;
    }
    if (c == ';') error_with_text(122, ";");
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (text.size() + (pending_blank ? 2 : 1) > kExpressionLimit) error_M00(144);
    if (pending_blank) text += ' ';
    pending_blank = false;
    text += static_cast<char>(c);
  }
}

std::string read_string_literal() {
  ReaderState& rd = r();
  // Within a literal "//" is plain text. The flag must be cleared before an error too, or later
  // reading would no longer skip comments.
  rd.in_string = true;
  std::string text;
  for (;;) {
    int c = next_char();
    if (c == 0) {
      rd.in_string = false;
      error_M00(143);
    }
    if (c == '"') break;
    if (c == '\\') {
      c = next_char();
      if (c == 0) {
        rd.in_string = false;
        error_M00(143);
      }
      // Another escaped character stands for itself, which is how a quote or a backslash gets into
      // the text.
      if (c == 'n') c = '\n';
      else if (c == 't') c = '\t';
    }
    if (text.size() >= kStringLimit) {
      rd.in_string = false;
      error_M00(95);
    }
    text += static_cast<char>(c);
  }
  rd.in_string = false;
  return text;
}

std::string position_text() {
  const ReaderState& rd = r();
  const std::string* file = nullptr;
  int row = rd.at.row, column = rd.at.column;
  if (rd.macro) {
    file = rd.macro->file;
    // The reader counts from the body's brace, so only its first row needs the brace's column.
    // With the brace at row 12, column 5, reader place (1, 3) is row 12, column 7, and (3, 2) is
    // row 14, column 2.
    if (rd.at.row == 1) column = rd.macro->body_column + rd.at.column - 1;
    row = rd.macro->body_row + rd.at.row - 1;
  } else {
    file = rd.file;
  }
  if (!file) return {};
  const int n = std::snprintf(nullptr, 0, "file %s, row %d, col %d", file->c_str(), row, column);
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, "file %s, row %d, col %d", file->c_str(), row, column);
  return text;
}

}  // namespace rimz80::macros
