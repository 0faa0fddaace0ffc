#include "assembler/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assembler/back_end.h"
#include "assembler/core_services.h"
#include "assembler/files.h"
#include "assembler/host.h"
#include "assembler/message_table.h"
#include "assembler/option_state.h"
#include "assembler/run_profile.h"
#include "assembler/run_state.h"
#include "assembler/warning_switches.h"

namespace assembler {
namespace {

constexpr int kPendingSize = 128;
constexpr int kErrorLevel = 2;
constexpr int kWarningLevel = 1;
constexpr int kTooManyErrors = 9;

struct LastPrinted {
  std::int32_t line = -1;
  int column = -1;
  std::string file;
};

struct DiagnosticState {
  const char* text_argument = "";
  std::int32_t number_argument = 0;
  int caret_column = 0;
  LastPrinted last;
  StatementRecord* diagnostic_record = nullptr;
  bool limit_reached = false;
  char pending[kPendingSize] = {};
  int pending_length = 0;
  // List lines of diagnostics raised before the run's first statement record
  // (a first source line that is too long): they go with the next record
  // made, which is that line's own.
  std::vector<std::string> unplaced_lines;
  int unplaced_level = 0;
};

DiagnosticState state;

std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string format_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[512];
  int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < static_cast<int>(sizeof buffer)) return buffer;
  std::string text(static_cast<std::size_t>(length), '\0');
  va_start(args, format);
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

const char* find_template(const MessageTemplate* table, std::size_t count, int number) {
  for (std::size_t i = 0; i < count; ++i)
    if (table[i].number == number) return table[i].text;
  return nullptr;
}

// Where print_problem writes: the list file's pending buffer, the console,
// or nowhere (only the fatal marks count).
class ProblemOutput {
 public:
  virtual ~ProblemOutput() = default;
  virtual void put(char c) = 0;
  // A formatted piece; arguments_length is the length of its text
  // arguments (the list buffer makes room for them first).
  virtual void piece(const std::string& text, std::size_t arguments_length) = 0;
  virtual bool is_console() const { return false; }
  virtual bool is_list() const { return false; }
};

class NullOutput : public ProblemOutput {
 public:
  void put(char) override {}
  void piece(const std::string&, std::size_t) override {}
};

class ConsoleOutput : public ProblemOutput {
 public:
  void put(char c) override { console_char(static_cast<unsigned char>(c)); }
  void piece(const std::string& text, std::size_t) override { console_text("%s", text.c_str()); }
  bool is_console() const override { return true; }
};

void flush_pending() {
  state.pending[state.pending_length] = '\0';
  error_to_AVM_A01("%s", state.pending);
  state.pending_length = 0;
}

// The listing receives its diagnostic text as lines of the statement
// record; a piece longer than a line continues on the next one.
class ListOutput : public ProblemOutput {
 public:
  void put(char c) override {
    if (c == '\n') {
      flush_pending();
      return;
    }
    append(c);
    if (state.pending_length + 5 >= kPendingSize) flush_pending();
  }
  void piece(const std::string& text, std::size_t arguments_length) override {
    if (state.pending_length > 0 &&
        static_cast<std::size_t>(state.pending_length) + arguments_length + 10 >= kPendingSize)
      flush_pending();
    for (char c : text) {
      if (c == '\n') {
        flush_pending();
        continue;
      }
      append(c);
    }
  }
  bool is_list() const override { return true; }

 private:
  static void append(char c) {
    if (state.pending_length == kPendingSize - 1) flush_pending();
    state.pending[state.pending_length++] = c;
  }
};

void put_text(ProblemOutput& out, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) out.put(*p);
}

// The source line up to its end, control characters as '$'.
void echo_source(ProblemOutput& out, const char* text) {
  for (const char* p = text; *p != '\0' && *p != '\n'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    out.put(c < 0x20 || c == 0x7F ? '$' : static_cast<char>(c));
  }
  out.put('\n');
}

void caret_line(ProblemOutput& out, int column) {
  for (int i = 1; i < column; ++i) out.put('-');
  out.put('^');
  out.put('\n');
}

const char* block_context_text(OpenBlock block) {
  switch (block) {
    case OpenBlock::macro_recording: return "Recording MACRO started in line ";
    case OpenBlock::repeat_recording: return "Recording REPT, REPTI or REPTC started in line ";
    case OpenBlock::conditional: return "In conditional assembly started in line ";
    case OpenBlock::structured: return "In structured assembly started in line ";
    case OpenBlock::none: break;
  }
  return nullptr;
}

// The template with its control bytes expanded; returns the fatal marks.
int expand_template(ProblemOutput& out, const char* template_text) {
  int marks = 0;
  const char* text = state.text_argument;
  long number = static_cast<long>(state.number_argument);
  unsigned long hex = static_cast<unsigned long>(static_cast<std::uint32_t>(state.number_argument));
  for (const char* p = template_text; *p != '\0'; ++p) {
    switch (*p) {
      case '\x01': break;
      case '\x02':
        if (!options().ignore_errors) ++marks;
        break;
      case '\x03': out.piece(format_text("'%s'", text), std::strlen(text)); break;
      case '\x04': out.piece(format_text("\"%s\"", text), std::strlen(text)); break;
      case '\x05': out.piece(format_text("%s%ld", "", number), 0); break;
      case '\x06': out.piece(format_text("%s%lx", "", hex), 0); break;
      case '\x07': {
        std::int32_t start = 0;
        const char* context = block_context_text(position_seam().innermost_block(&start));
        if (context != nullptr)
          out.piece(format_text("\n%s%ld\n", context, static_cast<long>(start)), std::strlen(context));
        break;
      }
      default: out.put(*p); break;
    }
  }
  out.put('\n');
  return marks;
}

bool record_given(int mode, StatementRecord* record) { return (mode == 1 || mode == 2) && record != nullptr; }

SourcePosition problem_position(int mode, StatementRecord* record, const char* template_text, int level) {
  if (record_given(mode, record)) {
    SourcePosition position = record_seam().position_of(record);
    position.column = state.caret_column;
    record_seam().raise_severity(record, level);
    state.diagnostic_record = record;
    return position;
  }
  SourcePosition position;
  if (position_seam().generated_line_pending())
    position = position_seam().generated_line_position();
  else if (template_text[0] == '\x01')
    position = position_seam().previous_token_position();
  else
    position = position_seam().current_line_position();
  // Before the run's first statement record (a first source line that is
  // too long, say) there is no record to mark: the diagnostic is a plain
  // user error, not a broken state.
  StatementRecord* nearest = record_seam().nearest_statement();
  if (nearest != nullptr)
    record_seam().raise_severity(nearest, level);
  else if (level > state.unplaced_level)
    state.unplaced_level = level;
  state.diagnostic_record = nearest;
  return position;
}

bool differs_from_last(const SourcePosition& position) {
  return position.line != state.last.line || position.column != state.last.column ||
         state.last.file != position.file;
}

void print_position(ProblemOutput& out, const SourcePosition& position) {
  if (out.is_list()) {
    echo_source(out, position.text);
    caret_line(out, position.column);
    return;
  }
  if (!out.is_console()) return;
  if (run_profile().console) {
    out.put('\n');
    echo_source(out, position.text);
    caret_line(out, position.column);
    return;
  }
  out.put(static_cast<char>(kCaretMarker));
  out.piece(format_text("%d", position.column), 0);
  out.put('\n');
}

void print_macro_call(ProblemOutput& out, int mode, StatementRecord* record) {
  SourcePosition call;
  bool from_macro = record_given(mode, record) ? record_seam().macro_call_of(record, &call)
                                               : position_seam().current_macro_call(&call);
  if (!from_macro) return;
  echo_source(out, call.text);
  caret_line(out, call.column);
  out.piece(format_text("\"%s\",%ld <- macro line location", call.file, static_cast<long>(call.line)),
            std::strlen(call.file));
  out.put('\n');
}

int print_problem(int mode, StatementRecord* record, ProblemOutput& out, int number, const char* severity,
                  const char* template_text, int level) {
  if (template_text == nullptr) {
    internal_error_AI00("print_problem", "unknown error number", number, 0);
    return 0;
  }
  SourcePosition position = problem_position(mode, record, template_text, level);
  if (differs_from_last(position)) print_position(out, position);
  if (out.is_console()) {
    state.last = LastPrinted{position.line, position.column, position.file};
    if (!run_profile().console) out.put(static_cast<char>(kDiagnosticMarker));
  }
  out.piece(format_text("\"%s\",%ld  %s[%d]: ", position.file, static_cast<long>(position.line), severity,
                        number),
            std::strlen(position.file) + std::strlen(severity));
  int marks = expand_template(out, template_text);
  print_macro_call(out, mode, record);
  if (out.is_list() && marks > 0) put_text(out, "\nFatal!\x07 Execution terminated...\n");
  return marks;
}

// The '$' letter: a statement that already carries an error gets no more
// diagnostics.
bool statement_already_failed(int mode, StatementRecord* record) {
  if (!options().skip_errored || record_given(mode, record)) return false;
  StatementRecord* nearest = record_seam().nearest_statement();
  return nearest != nullptr && record_seam().highest_severity(nearest) >= kErrorLevel;
}

void bump_error_count() {
  RunCounters& c = counters();
  ++c.module_errors;
  host().counts(c.module_errors, c.module_warnings);
  if (c.module_errors == options().error_limit) state.limit_reached = true;
}

// Reported after the diagnostic that reached the limit, so that one is
// still shown.
void report_limit_if_reached() {
  if (!state.limit_reached) return;
  state.limit_reached = false;
  set_number_argument_A01(options().error_limit);
  report_problem_A01(0, nullptr, kTooManyErrors, kErrorWord, error_text_A01(kTooManyErrors), kErrorLevel);
}

StatementRecord* pass2_record(int mode, void* record) {
  if (mode == 1) return record_seam().creation_record(record);
  if (mode == 2) return static_cast<StatementRecord*>(record);
  return record_seam().current_in_pass();
}

void set_pass2_caret(StatementRecord* record, int caret_type, const char* reporter) {
  if (caret_type < kOperationColumn || caret_type > kLabelColumn) {
    internal_error_AI00(reporter, "Illegal error type", caret_type, 0);
    state.caret_column = 0;
    return;
  }
  state.caret_column = record != nullptr ? record_seam().column_of(record, caret_type) : 0;
}

bool count_switched_on_warning(int number) {
  if (!warning_enabled(number)) return false;
  if (options().warnings_as_errors)
    bump_error_count();
  else
    count_warning_A01();
  return warnings_on();
}

}  // namespace

void set_text_argument_A01(const char* text) { state.text_argument = text != nullptr ? text : ""; }
void set_number_argument_A01(std::int32_t value) { state.number_argument = value; }
std::int32_t number_argument_A01() { return state.number_argument; }

const char* error_text_A01(int number) {
  const char* text = number < 400 ? find_template(kErrorTemplates, std::size(kErrorTemplates), number) : nullptr;
  return text != nullptr ? text : backend_error_text_B00(number);
}

const char* warning_text_A01(int number) {
  const char* text =
      number < 400 ? find_template(kWarningTemplates, std::size(kWarningTemplates), number) : nullptr;
  return text != nullptr ? text : backend_warning_text_B00(number);
}

void count_error_A01() {
  bump_error_count();
  report_limit_if_reached();
}

void count_warning_A01() {
  if (!warnings_on()) return;
  RunCounters& c = counters();
  ++c.module_warnings;
  host().counts(c.module_errors, c.module_warnings);
}

void user_error_A01(int number, const char* text) {
  set_text_argument_A01(text);
  bump_error_count();
  report_problem_A01(0, nullptr, number, kErrorWord, error_text_A01(number), kErrorLevel);
  set_text_argument_A01(nullptr);
  report_limit_if_reached();
}

void warning_A01(int number) { user_warning_A01(number, nullptr); }

void user_warning_A01(int number, const char* text) {
  set_text_argument_A01(text);
  if (count_switched_on_warning(number))
    report_problem_A01(0, nullptr, number, kWarningWord, warning_text_A01(number), kWarningLevel);
  set_text_argument_A01(nullptr);
  report_limit_if_reached();
}

void user_error_pass2_A01(int mode, void* record, int number, int caret_type) {
  StatementRecord* statement = pass2_record(mode, record);
  set_pass2_caret(statement, caret_type, "user_error_pass2_A01");
  bump_error_count();
  report_problem_A01(mode, statement, number, kErrorWord, error_text_A01(number), kErrorLevel);
  state.caret_column = 0;
  set_text_argument_A01(nullptr);
  report_limit_if_reached();
}

void user_warning_pass2_A01(int mode, void* record, int number, int caret_type) {
  StatementRecord* statement = pass2_record(mode, record);
  set_pass2_caret(statement, caret_type, "user_warning_pass2_A01");
  if (count_switched_on_warning(number))
    report_problem_A01(mode, statement, number, kWarningWord, warning_text_A01(number), kWarningLevel);
  state.caret_column = 0;
  set_text_argument_A01(nullptr);
  report_limit_if_reached();
}

void report_problem_A01(int mode, StatementRecord* record, int number, const char* severity,
                        const char* template_text, int level) {
  if (level == kWarningLevel && options().warnings_as_errors) {
    level = kErrorLevel;
    severity = kErrorWord;
  }
  if (statement_already_failed(mode, record)) return;
  int marks = 0;
  bool to_console = !options().no_console_diagnostics;
  if (run_files().list != nullptr) {
    ListOutput list;
    marks += print_problem(mode, record, list, number, severity, template_text, level);
  }
  if (to_console) {
    ConsoleOutput console;
    marks += print_problem(mode, record, console, number, severity, template_text, level);
  } else if (run_files().list == nullptr) {
    NullOutput nowhere;
    marks += print_problem(mode, record, nowhere, number, severity, template_text, level);
  }
  if (marks > 0) fatal_exit_A01();
}

void error_to_AVM_A01(const char* format, ...) {
  char line[kPendingSize + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (state.diagnostic_record == nullptr) {
    state.unplaced_lines.emplace_back(line);
    return;
  }
  record_seam().add_diagnostic_line(state.diagnostic_record, line);
}

void place_early_diagnostics_A01(StatementRecord* record) {
  if (state.unplaced_lines.empty()) return;
  for (const std::string& line : state.unplaced_lines) record_seam().add_diagnostic_line(record, line.c_str());
  record_seam().raise_severity(record, state.unplaced_level);
  state.unplaced_lines.clear();
  state.unplaced_level = 0;
}

void reset_diagnostics_A01() { state = DiagnosticState{}; }

}  // namespace assembler
