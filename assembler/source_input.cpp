/*
 * Prepares the path from source bytes to tokens in two stages, and lets diagnostics ask where that
 * path stands. The first stage clears state left from a previous run and takes no memory for the
 * line reader. The second needs the parsed options, working memory and a current input file,
 * because the reader allocates its line buffer and copies the file's name. The position functions
 * convert the reader's, token front end's and macro expansion's records into one form, which the
 * second stage installs.
 */
#include "assembler/source_input.h"

#include "assembler/char_sources.h"
#include "assembler/core_services.h"
#include "assembler/define_expansion.h"
#include "assembler/diagnostic_seams.h"
#include "assembler/diagnostics.h"
#include "assembler/expansion.h"
#include "assembler/generated_lines.h"
#include "assembler/ident_tree.h"
#include "assembler/include_stack.h"
#include "assembler/labels.h"
#include "assembler/option_state.h"
#include "assembler/registration.h"
#include "assembler/scanner.h"
#include "assembler/source_reader.h"
#include "assembler/statement_parts.h"
#include "assembler/token_front_end.h"
#include "assembler/token_helpers.h"
#include "runtime/soft_float.h"

namespace assembler {
namespace {

std::int32_t current_line_number() { return position_line(); }

SourcePosition current_line_position() {
  LineBuffer* line = line_buffer();
  // The read index counts characters that were served and then pushed back, so these are
  // subtracted: read 7 with 2 pushed back gives column 5. Without a buffer, as after the clear,
  // the position is an empty line at column 0.
  int column = line != nullptr ? line->read - pushed_back_count() : 0;
  return SourcePosition{line != nullptr ? line->text : "", position_file(), position_line(), column};
}

SourcePosition previous_token_position() {
  const TokenPosition& p = previous_token_position_A05();
  return SourcePosition{p.line, p.file, p.line_number, p.column};
}

bool current_macro_call(SourcePosition* call) {
  const MacroCallPosition* m = expanded_line_macro_call();
  // The caller's position is left untouched when there is no macro call.
  if (m == nullptr) return false;
  *call = SourcePosition{m->text, m->file, m->line, m->column};
  return true;
}

void install_source_positions() {
  // Starts from the seam already in place, so members not assigned here keep their values.
  PositionSeam seam = position_seam();
  seam.current_line_number = current_line_number;
  seam.current_line_position = current_line_position;
  seam.previous_token_position = previous_token_position;
  seam.current_macro_call = current_macro_call;
  set_position_seam(seam);
}

void float_error(const char* function, const char* message, std::int32_t value1, std::int32_t value2) {
  internal_error_AI00(function, message, static_cast<int>(value1), static_cast<int>(value2));
  fatal_exit_A01();
}

// Out of range and division by zero: warnings 5 and 6.
void float_warning(int code) { warning_A01(code == 2 ? 6 : 5); }

}  // namespace

void reset_source_input_A05() {
  // The reader's buffer lives in the previous run's blocks, which the host
  // may have released: a diagnostic before the source is open must not
  // read it.
  clear_source_reader_A05();
  reset_ident_tree_A07();
  reset_registration_A07();
  reset_labels_A05();
  reset_token_helpers_A07();
  reset_scanner_A05();
  reset_generated_lines_A05();
  reset_define_expansion_A05();
  reset_token_front_end_A05();
  // Only registers the function: the line buffer is still null and source_file_getch dereferences
  // it, so no character may be fetched before init_source_input_A05.
  reset_char_sources_A05(source_file_getch);
}

void init_source_input_A05() {
  set_case_sensitivity(!options().case_insensitive);
  // The new buffer has length and read index 0, so the first fetch reads a line from the file.
  reset_source_reader_A05();
  reset_char_sources_A05(source_file_getch);
  reset_token_front_end_A05();
  install_source_positions();
  init_floats_G03(get_memory_AI00, float_error, float_warning);
}

}  // namespace assembler
