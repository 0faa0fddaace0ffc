// Preprocessing tokens from the character source: one call, one raw token,
// no expansion and no directives.
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

// Cuts the character stream into raw preprocessing tokens. read_pp_token calls token() until it
// gives a kind other than 0, and token() chooses a reader by the first character. The token's
// content is left in PreprocessorState, in literal, number, identifier or character, so a caller
// must use it before reading the next token. The readers look one character ahead and put it back
// with unget_char when it is not theirs.
PreprocessorState& pp() { return run().preprocessor; }

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
// '$' counts as a letter here, so "a$b" is one identifier.
bool starts_name(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool in_name(int c) { return starts_name(c) || (c >= '0' && c <= '9'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
// The character value alone does not prove the end of an expansion text; the state's flag has to
// agree.
bool end_of_text(int c) { return c == kEndOfText && pp().at_end_of_text; }

// The column of a token read from the source (not from an expansion text).
void take_column() {
  if (pp().stack.empty()) pp().column = static_cast<int>(run().source.read_position);
}

[[noreturn]] void end_of_input_in_token() {
  report_error_M00(4);
  // The template is fatal; the report does not return.
  exit_with_status_M00(3);
}

// A string literal or character constant as written, with its quotes.
void read_literal(int quote) {
  std::string& text = pp().literal;
  text.clear();
  text += static_cast<char>(quote);
  for (;;) {
    int c = next_char();
    if (end_of_text(c)) {
      // Leaves the finished expansion text and goes on, so a literal may continue in the text
      // around it.
      pop_expansion();
      continue;
    }
    if (c < 0) end_of_input_in_token();
    if (c == '\n') {
      report_error_M00(11);
      unget_char();
      // An unclosed character constant keeps its quote and first character: 'abc becomes 'a' once
      // the closing quote is added below.
      if (quote == '\'' && text.size() > 2) text.resize(2);
      break;
    }
    // The no-expand mark is dropped, so it does not become part of the literal.
    if (c == kNoExpand) continue;
    if (c == quote) break;
    text += static_cast<char>(c);
    // The character after a backslash is taken unseen, so \" does not close the string.
    if (c == '\\') {
      int next = next_char();
      if (next < 0) end_of_input_in_token();
      if (end_of_text(next)) {
        pop_expansion();
        continue;
      }
      text += static_cast<char>(next);
    }
  }
  text += static_cast<char>(quote);
}

void read_identifier(int first) {
  char name[kMaxIdentifier + 1];
  std::size_t length = 0;
  name[length++] = static_cast<char>(first);
  for (;;) {
    int c = next_char();
    if (!in_name(c)) {
      unget_char();
      break;
    }
    // Characters past kMaxIdentifier are read but dropped; names that differ only after that point
    // give the same symbol.
    if (length < kMaxIdentifier) name[length++] = static_cast<char>(c);
  }
  pp().identifier = lookup_symbol(std::string_view(name, length));
}

void read_number(int first) {
  std::string& text = pp().number;
  text.clear();
  text += static_cast<char>(first);
  for (;;) {
    int c = next_char();
    if (in_name(c) || c == '.') {
      text += static_cast<char>(c);
      continue;
    }
    char last = text.back();
    // A sign belongs to the number after e or E, so 1e+5 is one token, and so is 0x1E+2.
    if ((c == '+' || c == '-') && (last == 'e' || last == 'E')) {
      text += static_cast<char>(c);
      continue;
    }
    unget_char();
    return;
  }
}

// A comment; "/*" inside one opens another level only with "-C".
void read_comment() {
  int depth = 1;
  for (;;) {
    int c = next_char();
    if (end_of_text(c)) {
      pop_expansion();
      continue;
    }
    if (c < 0) {
      report_error_M00(4);
      return;
    }
    if (c == '*') {
      int next = next_char();
      if (next == '/') {
        if (--depth == 0) return;
        continue;
      }
      unget_char();
    } else if (c == '/') {
      int next = next_char();
      if (next == '*') {
        if (run().cfe.nested_comments)
          ++depth;
        else
          report_warning_M00(7);
        continue;
      }
      unget_char();
    }
  }
}

// "//" to the end of the line, with "-K".
void skip_line_comment() {
  for (;;) {
    int c = next_char();
    if (end_of_text(c)) {
      pop_expansion();
      continue;
    }
    if (c < 0 || c == '\n') return;
  }
}

int white_space() {
  for (;;) {
    int c = next_char();
    if (!is_blank(c)) {
      unget_char();
      break;
    }
  }
  // White space after a line end or other white space gives 0, which read_pp_token skips;
  // indentation thus yields no token.
  int last = pp().last_kind;
  return last == kPpEndOfLine || last == kPpWhiteSpace ? 0 : kPpWhiteSpace;
}

int token() {
  PreprocessorState& s = pp();
  int c = next_char();
  take_column();
  if (end_of_text(c)) return kPpEndOfExpansion;
  if (is_blank(c)) return white_space();
  if (c == '\n') return kPpEndOfLine;
  if (c < 0) return kPpEndOfInput;
  if (c == '"') {
    read_literal(c);
    return kPpString;
  }
  if (c == '\'') {
    read_literal(c);
    return kPpCharacter;
  }
  if (starts_name(c)) {
    read_identifier(c);
    int next = next_char();
    // The mark directly after a name is consumed here and reported through the kind.
    if (next == kNoExpand) return kPpMarkedIdentifier;
    unget_char();
    return kPpIdentifier;
  }
  if (is_digit(c)) {
    read_number(c);
    return kPpNumber;
  }
  if (c == '.') {
    int next = next_char();
    // Put back in either case, as read_number wants to start at the '.' and read the digits
    // itself.
    unget_char();
    if (is_digit(next)) {
      read_number(c);
      return kPpNumber;
    }
  }
  if (c == '%') {
    int next = next_char();
    if (next == ':') {
      // The digraph %: is delivered as '#', so callers need to know one spelling.
      s.character = '#';
      return kPpOther;
    }
    unget_char();
  }
  if (c == '/') {
    int next = next_char();
    if (next == '*') {
      read_comment();
      return white_space();
    }
    if (next == '/' && run().cfe.cpp_comments) {
      skip_line_comment();
      // The newline was consumed with the comment, so the line end has to be reported here.
      return kPpEndOfLine;
    }
    unget_char();
  }
  s.character = c;
  return kPpOther;
}

}  // namespace

int read_pp_token() {
  for (;;) {
    int kind = token();
    if (kind == 0) continue;
    // Recorded for returned tokens only, since white_space() compares against the last token the
    // caller saw.
    pp().last_kind = kind;
    return kind;
  }
}

}  // namespace compiler
