// The stack of character sources behind get_char_A05: the source-file
// reader at the bottom and, above it while active, generated lines,
// #define replacement texts, macro bodies and one-character sources. Each
// input level keeps the characters pushed back while its source was
// current.
#pragma once

namespace assembler {

// Returns the next character 0..255, or -1 at the end of input.
using CharSource = int (*)();

inline constexpr int kInputLevels = 20;
inline constexpr int kPushBackLimit = 100;

// The scanner's look-ahead character and the one before it.
int current_char();
int previous_char();
void set_current_char(int c);
int swap_current_char(int c);

int get_char_A05();
// For a source that has ended: the next character from whatever is current
// now, without handing it to the recorders a second time.
int continue_input_A05();
// current = get_char_A05()
void advance_char();
// The character after the current one, left to be read again.
int peek_char();

// While the source file serves the characters straight from its line
// (nothing pushed back, nothing records them), the characters that the
// next calls of get_char_A05 would return, as unsigned bytes; null
// otherwise. count receives how many there are.
const unsigned char* plain_chars_ahead(int* count);
// Takes the next count of those characters (ahead as given, count from 1
// to the count given) as advance_char would, one after the other.
void take_plain_chars(const unsigned char* ahead, int count);

void unget_char_A05(int c);
void unget_current_char();
int pop_saved_char_A05();
// Characters pushed back on the current level.
int pushed_back_count();

void redirect_input_A05(CharSource source);
// Mode 1 push the current source and make source current, 2 pop, 3 clear.
void handle_save_getch(CharSource source, int mode);
void clear_input_levels_A05();
CharSource current_source();

int newline_getch();
int eof_getch();

// The macro-call reader: text of a call being read is served before the
// current source; every character taken from a source is offered to the
// recorder of macro-call arguments.
struct MacroCharHooks {
  bool (*pending_char)(int* c);
  void (*record_char)(int c);
};
void set_macro_char_hooks(const MacroCharHooks& hooks);

// The recorder of #define arguments: while on, every character taken from
// a source (not a pushed-back one) is handed to it.
using CharTap = void (*)(int c);
void set_char_tap(CharTap tap);

// Internal errors of the character sources end the run.
[[noreturn]] void input_limit_failure(const char* function, const char* diagnostic, int p0, int p1);

void reset_char_sources_A05(CharSource bottom);

}  // namespace assembler
