#include "assembler/line_skippers.h"

#include <cstring>

#include "assembler/char_sources.h"
#include "assembler/scanner.h"
#include "assembler/source_reader.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"
#include "assembler/token_helpers.h"

namespace assembler {
namespace {

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\f'; }

// Reads up to the new line (or the end of input), which stays current; a
// finished continued line goes to the listing.
void read_to_line_end() {
  ScannerFlags& flags = scanner_flags();
  int saved = flags.conditional_state;
  flags.conditional_state = 0;
  while (current_char() != '\n' && current_char() != -1) {
    if (continuation_mark()) scanner_hooks().list_line();
    advance_char();
  }
  scanner().new_line_pending = true;
  flags.conditional_state = saved;
}

}  // namespace

void skip_statement_rest() {
  if (token_is_A07(kEndOfLineToken) != 0) return;
  ScannerFlags& flags = scanner_flags();
  int saved = flags.conditional_state;
  read_to_line_end();
  flags.conditional_state = 0;
  redirect_input_A05(current_char() == -1 ? eof_getch : newline_getch);
  get_next_token();
  handle_save_getch(nullptr, 2);
  flags.conditional_state = saved;
}

// Also at the start of a line: the // comment needs the rest of its line
// read whatever the previous token was.
void skip_rest_of_line() { read_to_line_end(); }

void read_line_A05(char* buffer, int size, const char* terminator) {
  std::size_t terminator_length = std::strlen(terminator);
  int length = 0;
  int terminator_start = -1;
  buffer[0] = '\0';
  for (;;) {
    int c = current_char();
    if (length >= size - 1) input_limit_failure("read_line_A05", "Out of buffer space", size, 0);
    if (c == '\n' || c == -1) {
      if (c == '\n') buffer[length++] = '\n';
      buffer[length] = '\0';
      return;
    }
    if (is_blank(c) && length > 0 && is_blank(buffer[length - 1])) {
      advance_char();
      continue;
    }
    buffer[length++] = static_cast<char>(c);
    buffer[length] = '\0';
    if (terminator_length > 0 && terminator_start < 0 && c == terminator[0]) terminator_start = length - 1;
    if (terminator_start >= 0) {
      if (terminator_length == 1) {
        buffer[terminator_start] = '\0';
        return;
      }
      if (char* found = std::strstr(buffer + terminator_start, terminator)) {
        *found = '\0';
        return;
      }
    }
    advance_char();
  }
}

bool char_in_set(const char* set, int c) {
  return c > 0 && set != nullptr && std::strchr(set, c) != nullptr;
}

int read_word_to_end_of_line(char* buffer, int size, const char* skip_set, const char* stop_set) {
  while (char_in_set(skip_set, current_char())) advance_char();
  int length = 0;
  for (int c = current_char(); c != '\n' && c != -1 && !char_in_set(stop_set, c); c = current_char()) {
    if (length < size - 1) buffer[length++] = static_cast<char>(c);
    advance_char();
  }
  buffer[length] = '\0';
  while (current_char() != '\n' && current_char() != -1) advance_char();
  return current_char() == -1 ? -1 : 0;
}

}  // namespace assembler
