// The scanner: turns the character stream into tokens. lex_token returns
// one code (token_codes.h); the token's text, value and identifier are left
// in the scanner state. Every operator, punctuation character, blank, end
// of line and end of input is first looked up in the identifier tree, so
// that a spelling the back end registered arrives as its identifier kind.
#pragma once

#include <cstdint>

#include "runtime/soft_float.h"

namespace assembler {

inline constexpr int kTokenTextSize = 2048;
inline constexpr int kMaxNameLength = 255;

struct StringRecord {
  char* text;
  std::int32_t length;      // with the terminating NUL
  std::int16_t quote_kind;  // 1 double quotes, 0 single quotes
};

struct ScannerState {
  char token_text[kTokenTextSize];
  std::int32_t token_value;
  float_record* token_float;
  StringRecord* string;
  bool line_start;
  bool new_line_pending;
  bool mnemonic_field;  // a mnemonic or directive name was just scanned
  bool suffix;          // ':' was followed by a registered suffix
  bool label_colon;     // a name was followed by ':' and white space
  int token_column;     // column of the token's first character
};
ScannerState& scanner();

// Flags other parts set and the scanner obeys.
struct ScannerFlags {
  bool preprocessor_line = false;  // an unknown character gives 22
  bool directive = false;          // a directive runs: '.' and ':' are no name prefixes
  bool label_field = false;        // '.' is a plain point
  bool define_body = false;        // '#' gives 33; no comment test; no constant or escape messages
  bool macro_recording = false;    // quotes give 40 and 41; ':' keeps no name meaning
  bool macro_name = false;         // '%' starts a name
  bool operation_field = false;    // '%' before a non-digit starts a name
  bool macro_call = false;         // ':' after a name is part of it
  bool segment_name = false;       // ':' is never a name prefix
  bool macro_expansion = false;    // '$' include lines are refused
  bool keep_line_start = false;    // the preprocessor stopped at the next '#' line
  int radix = 10;
  int conditional_state = 0;       // 1, 4 and 5 skip inactive lines
};
ScannerFlags& scanner_flags();

// The steps other parts own; each default does nothing, except that a
// preprocessor line is skipped to its end. Hooks are bindings: the reset at
// the start of a run leaves them installed.
struct ScannerHooks {
  void (*new_statement)();        // a new statement record unless the current one is empty
  void (*list_line)();            // the lines read so far go to the listing
  void (*run_directive)();        // a preprocessor line; its '#' is consumed
  int (*open_if_blocks)();        // #if blocks still open
  void (*skip_inactive_block)();  // conditional assembly is inactive
  // The back end's comment test (callback slot 1); null tests for ';'.
  int (*comment_start)(const char* text, int at_line_start);
  void (*macro_end_of_line)();
  // The name look-up; the in-line assembler has its own.
  int (*find_token)(int length, bool force_label_kind);
};
const ScannerHooks& scanner_hooks();
void set_scanner_hooks(const ScannerHooks& hooks);
ScannerHooks default_scanner_hooks();

int lex_token();

int scan_decimal_digits(int position);
int scan_radix_digits(int position, bool* suffix_seen);
int convert_integer_literal(int radix, int length);
int scan_float_literal(int length);
int scan_string_literal(int delimiter, int start);
void skip_comment_body();
bool is_comment_char(int c, bool at_line_start);
bool is_delimiter_char(int c);
int find_token_in_tree(int length, bool force_label_kind);
int string_size(const char* text);

// The spelling's registered kind with its node current, or the fixed code.
int look_up_spelling(const char* spelling, int fixed_code);

void reset_scanner_A05();

}  // namespace assembler
