// OPT JPON / JPOFF: the jump-optimisation switch for the statements that
// follow.
#include "assembler/back_end.h"
#include "assembler/core_services.h"
#include "assembler/ident_tree.h"
#include "assembler/line_skippers.h"
#include "assembler/statement_record.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"
#include "assembler/z80/back_end_reports.h"
#include "assembler/z80/processor_options.h"
#include "assembler/z80/vocabulary.h"

namespace assembler::z80 {
namespace {

constexpr int kInvalidSyntax = 0;
// Reported for a name that is not an option keyword, and also for a blank after a comma, since
// blanks are skipped only before the first name.
constexpr int kOptionNotValid = 425;

bool is_blank(int code) { return code == kBlankToken || carried_code(code) == kBlankToken; }
bool is_line_end(int code) {
  const int c = carried_code(code);
  return c == kEndOfLineToken || c == kEndOfInputToken || code == kCommentCharKind;
}
bool is_comma(int code) { return code == kCommaToken || carried_code(code) == kCommaToken; }

int read_over_blanks() {
  int code = current_token();
  while (is_blank(code)) code = get_next_token();
  return code;
}

void mark_bad_statement() {
  StatementRecord* s = get_backend_ptr_AI00();
  if (s != nullptr) s->kind = kBadInstruction;
}

}  // namespace

// Reads a comma-separated list of option names and applies each one as it is read, so with several
// the last one wins, and those before a refused name have already taken effect.
bool option_B04(void*) {
  if (!is_blank(get_next_token())) {
    report_error(kInvalidSyntax);
    skip_statement_rest();
    return false;
  }
  int code = read_over_blanks();
  bool valid = true;
  for (;;) {
    // Looked up again on each pass, because get_next_token has moved on to another name by then.
    const AmBlock* am = current_ident() != nullptr ? current_ident()->am : nullptr;
    if (code != kOptionKeywordKind || am == nullptr || am->kind != kOptionKeywordKind) {
      report_error(kOptionNotValid);
      valid = false;
      break;
    }
    if (am->value == 1)
      set_jump_optimisation(false);
    else if (am->value == 2)
      set_jump_optimisation(true);
    else
      internal_error_AI00("option_B04", "Illegal option", static_cast<int>(am->value), 0);
    code = get_next_token();
    // A blank also ends the list: it passes the check below, and whatever follows it on the line
    // is skipped unread.
    if (!is_comma(code)) break;
    code = get_next_token();
  }
  if (valid && !is_blank(code) && !is_line_end(code)) {
    report_error(kInvalidSyntax);
    valid = false;
  }
  // Runs for valid and refused lists alike, so the next statement starts on its own line.
  skip_statement_rest();
  if (!valid) mark_bad_statement();
  return valid;
}

}  // namespace assembler::z80
