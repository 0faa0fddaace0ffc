#include "assembler/char_sources.h"

#include <vector>

#include "assembler/core_services.h"
#include "assembler/source_reader.h"

namespace assembler {
namespace {

struct InputLevel {
  CharSource source = nullptr;
  int chars[kPushBackLimit] = {};
  int count = 0;
};

bool no_pending(int*) { return false; }
void no_record(int) {}

struct SourceState {
  int current = -1;
  int previous = -1;
  CharSource source = eof_getch;
  std::vector<CharSource> saved;
  InputLevel levels[kInputLevels];
  // The level in use: every character asks it for a pushed-back one first.
  InputLevel* top = &levels[0];
  MacroCharHooks macro{no_pending, no_record};
  bool macro_hooks = false;  // hooks other than the ones that do nothing
  CharTap tap = nullptr;
  bool served_pushed_back = false;
  bool recorded = false;  // macro hooks or a tap see the characters served
};

SourceState s;

int level_of(CharSource source) {
  for (int i = 0; i < kInputLevels; ++i)
    if (s.levels[i].source == source) return i;
  return -1;
}

// Steps of get_char_A05 without the hand-over to the recorders: sources
// that end go on through this to the source below them.
int take_char() {
  InputLevel& level = *s.top;
  if (level.count > 0) {
    s.served_pushed_back = true;
    return level.chars[--level.count];
  }
  int c;
  if (s.macro_hooks && s.macro.pending_char(&c)) return c;
  return s.source();
}

}  // namespace

int current_char() { return s.current; }
int previous_char() { return s.previous; }
void set_current_char(int c) { s.current = c; }

int swap_current_char(int c) {
  int old = s.current;
  s.current = c;
  return old;
}

int get_char_A05() {
  s.previous = s.current;
  if (!s.recorded) {
    // Nothing records the character: the pushed-back one or the source's.
    InputLevel& level = *s.top;
    if (level.count > 0) return level.chars[--level.count];
    return s.source();
  }
  s.served_pushed_back = false;
  int c = take_char();
  if (!s.served_pushed_back) {
    if (s.macro_hooks) s.macro.record_char(c);
    if (s.tap != nullptr) s.tap(c);
  }
  return c;
}

const unsigned char* plain_chars_ahead(int* count) {
  if (s.recorded || s.top->count != 0 || s.source != source_file_getch) return nullptr;
  return reinterpret_cast<const unsigned char*>(source_line_ahead(count));
}

void take_plain_chars(const unsigned char* ahead, int count) {
  s.previous = count > 1 ? ahead[count - 2] : s.current;
  s.current = ahead[count - 1];
  skip_source_line_ahead(count);
}

int continue_input_A05() { return take_char(); }

void advance_char() { s.current = get_char_A05(); }

int peek_char() {
  int previous = s.previous;
  int next = get_char_A05();
  unget_char_A05(next);
  s.previous = previous;
  return next;
}

void unget_char_A05(int c) {
  InputLevel& level = *s.top;
  if (level.count == kPushBackLimit) input_limit_failure("unget_char_A05", "buffer full", c, kPushBackLimit);
  level.chars[level.count++] = c;
}

void unget_current_char() { unget_char_A05(s.current); }

int pop_saved_char_A05() {
  InputLevel& level = *s.top;
  return level.count > 0 ? level.chars[--level.count] : 0;
}

int pushed_back_count() { return s.top->count; }

void redirect_input_A05(CharSource source) {
  int slot = level_of(source);
  if (slot < 0) slot = level_of(nullptr);
  if (slot < 0) input_limit_failure("redirect_input_A05", "array too small", kInputLevels, 0);
  handle_save_getch(source, 1);
  if (s.levels[slot].source != source) {
    s.levels[slot].source = source;
    s.levels[slot].count = 0;
  }
  s.top = &s.levels[slot];
}

void handle_save_getch(CharSource source, int mode) {
  switch (mode) {
    case 1:
      s.saved.push_back(s.source);
      s.source = source;
      return;
    case 2: {
      if (s.saved.empty()) input_limit_failure("A10:handle_save_getch", "no stack", 0, 0);
      s.source = s.saved.back();
      s.saved.pop_back();
      int slot = level_of(s.source);
      if (slot < 0) input_limit_failure("A10:handle_save_getch", "no func saved", 0, 0);
      s.top = &s.levels[slot];
      return;
    }
    case 3:
      s.saved.clear();
      clear_input_levels_A05();
      return;
    default:
      internal_error_AI00("A10:handle_save_getch", "Illegal case", mode, 0);
  }
}

// The current source keeps level 0, so that restoring it later finds its
// level again.
void clear_input_levels_A05() {
  for (InputLevel& level : s.levels) {
    level.source = nullptr;
    level.count = 0;
  }
  s.levels[0].source = s.source;
  s.top = &s.levels[0];
}

CharSource current_source() { return s.source; }

int newline_getch() { return '\n'; }
int eof_getch() { return -1; }

void set_macro_char_hooks(const MacroCharHooks& hooks) {
  s.macro = hooks;
  s.macro_hooks = hooks.pending_char != no_pending || hooks.record_char != no_record;
  s.recorded = s.macro_hooks || s.tap != nullptr;
}
void set_char_tap(CharTap tap) {
  s.tap = tap;
  s.recorded = s.macro_hooks || s.tap != nullptr;
}

void input_limit_failure(const char* function, const char* diagnostic, int p0, int p1) {
  internal_error_AI00(function, diagnostic, p0, p1);
  fatal_exit_A01();
}

void reset_char_sources_A05(CharSource bottom) {
  s.current = -1;
  s.previous = -1;
  s.source = bottom;
  s.tap = nullptr;
  s.recorded = s.macro_hooks;
  handle_save_getch(nullptr, 3);
}

}  // namespace assembler
