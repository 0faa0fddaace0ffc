/*
 * Looks up a message number in one of two tables, finds the source position it belongs to and
 * prints both, first to the list file if there is one and then to the console. The templates carry
 * control bytes that choose the position, mark a message as fatal and pull in values from the
 * run's CfeData, so a caller sets msg_text or msg_number before it reports. Errors and warnings
 * are counted and the counts sent to the host before printing, because a fatal template ends the
 * run inside the print call.
 */
#include "compiler/frontend/diagnostics.h"

#include <cstring>

#include "compiler/frontend/files.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/list_file.h"
#include "compiler/frontend/message_tables.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/run_profile.h"

namespace compiler {
namespace {

// The pointers start out null, so each use below tests its pointer first.
PositionSeam seam;

// kPreviousToken has an effect only as the first byte of a template, kFatal at any place; neither
// prints anything.
enum TemplateByte : char {
  kPreviousToken = '\001',
  kFatal = '\002',
  kTextSingle = '\003',
  kTextDouble = '\004',
  kNumberDecimal = '\005',
  kNumberHex = '\006',
  kCurrentToken = '\007',
  kFamily = '\010',
};

template <std::size_t N>
const char* find_template(const MessageRow (&table)[N], int n) {
  for (const MessageRow& row : table)
    if (row.number == n) return row.text;
  return nullptr;
}

// Where print_problem writes: the list file or the console.
struct ProblemOutput {
  std::FILE* list;  // null: the console

  bool console() const { return list == nullptr; }
  void text(const char* s) const {
    if (console())
      console_text("%s", s);
    else
      list_text("%s", s);
  }
  void put(int c) const {
    if (console())
      console_char(c);
    else
      list_char(c);
  }
  void line_break() const {
    if (console())
      console_char('\n');
    else
      list_newline_M00();
  }
};

// Back-end messages have only a file and a line, and the null text makes echo_source leave out the
// source line. Otherwise the position comes from the scanner, or stays empty while no scanner is
// connected.
SourcePosition chosen_position(const char* template_text) {
  const DiagnosticState& state = run().diagnostics;
  if (state.backend_messages) return SourcePosition{nullptr, 0, run().cfe.current_file, run().cfe.current_line};
  bool in_directive = seam.in_directive_line != nullptr && seam.in_directive_line();
  // On a directive line the current token is used even if the template asks for the previous one.
  if (template_text[0] == kPreviousToken && !in_directive && seam.previous_token != nullptr)
    return seam.previous_token();
  if (seam.current_token != nullptr) return seam.current_token();
  return SourcePosition{};
}

// Compares the characters, as equal names may lie at different addresses; the null test keeps
// strcmp from a null pointer.
bool same_file(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

bool differs_from_last(const SourcePosition& position) {
  const DiagnosticState& state = run().diagnostics;
  return !state.last_known || position.line != state.last_line || position.column != state.last_column ||
         !same_file(position.file, state.last_file);
}

// The source line up to its line feed or end, control characters as '$',
// then the caret under the column.
void echo_source(const ProblemOutput& out, const SourcePosition& position) {
  out.line_break();
  if (run().diagnostics.backend_messages || position.text == nullptr) return;
  // A tab also becomes one '$', so each byte takes one column and the caret stays in line. The
  // cast keeps bytes above 127 from counting as negative and turning into '$'.
  for (const char* p = position.text; *p != '\0' && *p != '\n'; ++p)
    out.put(static_cast<unsigned char>(*p) < 32 ? '$' : static_cast<unsigned char>(*p));
  out.line_break();
  // Column 4 gives "---^"; columns 0 and 1 both put the caret first.
  for (int i = 1; i < position.column; ++i) out.put('-');
  out.put('^');
  out.line_break();
}

void print_template(const ProblemOutput& out, const char* template_text) {
  const CfeData& cfe = run().cfe;
  const char* insert = cfe.msg_text != nullptr ? cfe.msg_text : "";
  char number[32];
  for (const char* p = template_text; *p != '\0'; ++p) {
    switch (*p) {
      case kPreviousToken:
      case kFatal:
        break;
      case kTextSingle:
        out.put('\'');
        out.text(insert);
        out.put('\'');
        break;
      case kTextDouble:
        out.put('"');
        out.text(insert);
        out.put('"');
        break;
      case kNumberDecimal:
        std::snprintf(number, sizeof number, "%d", static_cast<int>(cfe.msg_number));
        out.text(number);
        break;
      case kNumberHex:
        std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(cfe.msg_number));
        out.text(number);
        break;
      case kCurrentToken:
        if (seam.unexpected_token_text != nullptr) out.text(seam.unexpected_token_text());
        break;
      case kFamily:
        out.text(cfe.family != nullptr ? cfe.family : "");
        break;
      default:
        out.put(static_cast<unsigned char>(*p));
        break;
    }
  }
}

int print_problem(const ProblemOutput& out, int n, const char* kind, const char* template_text) {
  // Must come before chosen_position, which reads the first byte of the template.
  if (template_text == nullptr) report_internal_error_M00("print_problem", "unknown error number", n, 0);
  SourcePosition position = chosen_position(template_text);
  bool library = !run_profile().console;
  if (differs_from_last(position)) {
    // Only the console pass records the position. The list pass runs first, and if it recorded
    // too, the console would take the position as already shown and drop its echo.
    if (out.console()) {
      DiagnosticState& state = run().diagnostics;
      state.last_known = true;
      state.last_line = position.line;
      state.last_column = position.column;
      state.last_file = position.file;
      if (library) {
        char column[32];
        std::snprintf(column, sizeof column, "%c%d\n", kColumnMarker, position.column);
        out.text(column);
      } else {
        echo_source(out, position);
      }
    } else {
      echo_source(out, position);
    }
  }
  if (out.console() && library) out.put(kDiagnosticMarker);
  char head[64];
  std::snprintf(head, sizeof head, "\",%d  %s[%d]: ", static_cast<int>(position.line), kind, n);
  out.put('"');
  out.text(position.file != nullptr ? position.file : "");
  out.text(head);
  print_template(out, template_text);
  out.line_break();
  int fatal = 0;
  for (const char* p = template_text; *p != '\0'; ++p)
    if (*p == kFatal) ++fatal;
  if (!out.console() && fatal != 0) out.text("\nFatal error\a, compilation aborted\n");
  return fatal;
}

// The stop waits until both outputs hold the message. The console's result decides, since that
// pass runs with or without a list file.
void print_message_M00(int n, const char* kind, const char* template_text) {
  if (run().cfe.list_file != nullptr) print_problem(ProblemOutput{run().cfe.list_file}, n, kind, template_text);
  int fatal = print_problem(ProblemOutput{nullptr}, n, kind, template_text);
  if (fatal != 0) fatal_abort_M00();
}

void report_counts() {
  const DiagnosticState& state = run().diagnostics;
  host().counts(state.error_count, state.warning_count);
}

}  // namespace

void set_position_seam(const PositionSeam& s) { seam = s; }
const PositionSeam& position_seam() { return seam; }

const char* error_text(int n) { return find_template(kErrorTable, n); }
const char* warning_text(int n) { return find_template(kWarningTable, n); }

namespace {

// A number missing from its table is checked before it is counted, so that
// its internal error is not taken for the consequence of an error.
void known_template(const char* template_text, int n) {
  if (template_text == nullptr) report_internal_error_M00("print_problem", "unknown error number", n, 0);
}

}  // namespace

void report_error_M00(int n) {
  known_template(error_text(n), n);
  run().cfe.debug_flags = 0;
  ++run().diagnostics.error_count;
  report_counts();
  print_message_M00(n, "Error", error_text(n));
}

int report_warning_M00(int n) {
  // With warnings off nothing is counted, and an unknown number goes unnoticed.
  if (run().cfe.warnings_on == 0) return 0;
  known_template(warning_text(n), n);
  ++run().diagnostics.warning_count;
  report_counts();
  print_message_M00(n, "Warning", warning_text(n));
  return 0;
}

void warning_at_line_M00(int n, std::int32_t line) {
  // The letter W of "-s"/"-z" silences the optimizer's warnings.
  if (run().cfe.opt_upper_mask & (1u << ('W' - 'A'))) return;
  run().cfe.current_line = line;
  report_warning_M00(n);
}

// Returns only if the error is not fatal; the result is 0 when no skipper is set.
int error_and_skip_M00(int n, int kind) {
  report_error_M00(n);
  return skip_to_sync_M00(kind);
}

int skip_to_sync_M00(int kind) { return seam.skip_to_sync != nullptr ? seam.skip_to_sync(kind) : 0; }

void report_internal_error_M00(const char* function_name, const char* diagnostic, int p0, int p1) {
  // After an earlier error an internal error is taken as its consequence.
  if (run().diagnostics.error_count == 0 && !run().diagnostics.ending) {
    host().message(0, "In function: %s\nDiagnostic: %s\nLine: %d   P0: %d    P1: %d", function_name, diagnostic,
                   static_cast<int>(run().cfe.current_line), p0, p1);
  }
  fatal_abort_M00();
}

void fatal_abort_M00() {
  DiagnosticState& state = run().diagnostics;
  // Should closing the files end up here again, the flag sends the second call straight to the
  // exit, without closing or counting twice.
  if (!state.ending) {
    state.ending = true;
    ++state.error_count;
    close_files_M03();
  }
  exit_with_status_M00(3);
}

void fp_warnings(int kind) {
  if (kind == 1) {
    report_warning_M00(36);
    return;
  }
  if (kind == 2) {
    report_warning_M00(37);
    return;
  }
  report_internal_error_M00("fp_warnings - M03", "No such warning", kind, 0);
}

}  // namespace compiler
