/*
 * Takes a message number to its printed form and decides whether the run continues. The report
 * functions all lead to do_diagnostic, which settles the severity, counts, expands the template
 * from the parameter slots, and writes to the list file and then to either the agent or the
 * terminal. Callers must fill the slots and the position first, because both are read during the
 * call. The two counters are shared by all messages and last until reset_diagnostics.
 */
#include "linker/driver/diagnostics.h"

#include <cstdio>
#include <string>

#include "linker/driver/available_lists.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/files.h"
#include "linker/driver/ide_agent.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/list_frame.h"
#include "linker/driver/message_tables.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/severity_override.h"
#include "linker/driver/text_sink.h"
#include "linker/driver/where_clause.h"

namespace linker {
namespace {

constexpr std::uint32_t kErrorLimit = 100;
constexpr char kFatalLine[] = "\nFatal!\a Execution terminated...\n";
// Slot texts expanded as templates may name slots again; deeper nesting
// than this is copied as it stands instead of recursing without end.
constexpr int kMaxNesting = 8;

std::uint32_t errors = 0;
std::uint32_t warnings = 0;
RecordNameLookup record_name_lookup = nullptr;

// Errors that let the run go on even without "-B".
bool error_goes_on(std::int32_t number) {
  switch (number) {
    case 46: case 68: case 146: case 147: case 148: return true;
    default: return false;
  }
}

// Returns 0 for a byte that names no text slot. 0x0A is also the newline byte, so a line break
// inside a template prints slot 10 and not a new line.
int text_slot_of(unsigned char code) {
  switch (code) {
    case 0x03: return 3;
    case 0x04: return 4;
    case 0x05: return 5;
    case 0x0A: return 10;
    case 0x0C: return 12;
    default: return 0;
  }
}

// A negative tag, a lookup not yet installed and a lookup that finds nothing all end in "unknown",
// so the result is never null.
const char* record_name(std::int32_t tag) {
  const char* name = nullptr;
  if (tag >= 0 && record_name_lookup != nullptr) name = record_name_lookup(tag);
  return name != nullptr ? name : "unknown";
}

// Copies text to the sink and replaces its control bytes with slot values. The result is true if
// this text or a slot text expanded within it holds 0x02, which itself prints nothing.
bool expand(TextSink* sink, const char* text, int depth) {
  bool fatal = false;
  bool expand_slots = false;
  for (const char* p = text; *p != '\0'; ++p) {
    unsigned char code = static_cast<unsigned char>(*p);
    if (int slot = text_slot_of(code)) {
      const char* value = diag_text(slot);
      if (value == nullptr) continue;
      // Slot values are copied literally until 0x0D has appeared earlier in the same text. Nested
      // calls start with the switch off again, so a slot text needs its own 0x0D before its slots
      // are expanded.
      if (expand_slots && depth < kMaxNesting) {
        fatal |= expand(sink, value, depth + 1);
      } else {
        sink_printf(sink, "%s", value);
      }
      continue;
    }
    switch (code) {
      case 0x02: fatal = true; break;
      case 0x06: case 0x07: case 0x08:
        // The code is also the slot number. The cast to 32 bits unsigned comes first so that -1
        // prints as 0xffffffff even where long has 64 bits; 255 prints as 0xff and 0 as plain 0.
        sink_printf(sink, "%#lx",
                    static_cast<unsigned long>(static_cast<std::uint32_t>(diag_number(code))));
        break;
      case 0x09:
        sink_printf(sink, "%s [%ld]", record_name(diag_record_tag()),
                    static_cast<long>(diag_record_tag()));
        break;
      case 0x0D: expand_slots = true; break;
      case 0x0E: sink_printf(sink, "%ld", static_cast<long>(diag_number(6))); break;
      default: {
        char one[2] = {*p, '\0'};
        sink_append(sink, one);
      }
    }
  }
  return fatal;
}

std::string expanded_text(const char* message_template, bool& fatal) {
  TextSink* sink = sink_open_string();
  fatal = expand_message_text(sink, message_template);
  std::string text = sink_get_string(sink);
  sink_close(sink);
  return text;
}

// One message as the output functions see it. The word follows the effective severity and the
// letter follows the kind raised, so a warning raised to severity 2 prints as "Error[w12]". The
// argument is borrowed from the caller and is used only during the call.
struct Message {
  const char* word;
  char letter;
  std::int32_t number;
  std::string text;
  std::string where;
  const char* argument;
  bool keep_argument;
  bool fatal;
  int severity;
};

void write_list_message(std::FILE* list, const Message& m) {
  const bool html = list_file_is_html();
  const MessagePosition& position = message_position();
  if (html) std::fputs("<B>", list);
  if (position.file) {
    std::fprintf(list, "\"%s\", %lu  ", position.file->c_str(),
                 static_cast<unsigned long>(position.line));
  }
  std::fprintf(list, "%s[%c%d]: ", m.word, m.letter, m.number);
  if (html) std::fputs("</B>", list);
  std::fputs(m.text.c_str(), list);
  if (html) std::fputs("<BR>", list);
  list_line_end();
  std::fputs(m.where.c_str(), list);
  if (html) std::fputs("<PRE>\n", list);
  std::fputs(m.argument, list);
  if (html) std::fputs("</PRE>\n", list);
}

void send_to_agent(runtime::KeConsoleAgent& agent, const Message& m) {
  std::string text = m.text;
  if (m.keep_argument && m.argument[0] != '\0') {
    text += '\n';
    text += m.argument;
  }
  char tag[16];
  std::snprintf(tag, sizeof tag, "%c%d", m.letter, m.number);
  // The fatal mark outranks the severity, so a message of severity 1 whose text is fatal still
  // reaches the agent as fatal.
  int type = m.fatal ? runtime::kKindFatal
             : m.severity == 2 ? runtime::kKindError
                               : runtime::kKindWarning;
  const MessagePosition& position = message_position();
  auto line = static_cast<std::int32_t>(position.line);
  auto column = static_cast<std::int32_t>(position.column);
  agent.Message(type, text.c_str(), tag, position.file ? position.file->c_str() : nullptr,
                line, column, line, column);
}

void print_to_terminal(const Message& m) {
  const MessagePosition& position = message_position();
  if (position.file) {
    std::printf("\"%s\", %lu  ", position.file->c_str(), static_cast<unsigned long>(position.line));
  }
  std::printf("%s[%c%d]: %s\n", m.word, m.letter, m.number, m.text.c_str());
  std::fputs(m.where.c_str(), stdout);
  if (m.keep_argument) std::fputs(m.argument, stdout);
}

}  // namespace

const char* find_message_text(bool is_error, std::int32_t number) {
  if (number < 0) return nullptr;
  if (is_error) return number < kErrorNumbers ? kErrorIndex[number] : nullptr;
  return number < kWarningNumbers ? kWarningIndex[number] : nullptr;
}

// Looks at the template alone. A fatal mark that comes in through an expanded slot text is seen
// only by expand_message_text.
bool error_is_fatal(std::int32_t number) {
  const char* text = find_message_text(true, number);
  if (text == nullptr) return false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\2') return true;
  }
  return false;
}

bool warning_enabled(std::int32_t number) { return message_severity(false, number) != 0; }

void print_raw_message(const char* text) {
  if (runtime::KeConsoleAgent* agent = ide_agent()) {
    agent->Message(runtime::kKindText, text, nullptr, nullptr, 0, 0, 0, 0);
    return;
  }
  // Written without a format string, so percent signs in the text print as they are.
  std::fputs(text, stdout);
}

bool expand_message_text(TextSink* sink, const char* message_template) {
  return expand(sink, message_template, 0);
}

void do_diagnostic(const char* argument, bool list_only, bool is_error, std::int32_t number) {
  if (argument == nullptr) argument = "";
  Message m{};
  m.where = where_clause_text();
  m.severity = message_severity(is_error, number);
  // A message switched off leaves here, before it is counted or printed and before a fatal mark
  // could stop the run.
  if (m.severity == 0) return;
  // Counting goes by effective severity: a warning raised to 2 counts as an error, and an error
  // lowered to 1 counts as a warning.
  if (m.severity == 1) {
    ++warnings;
  } else {
    ++errors;
  }
  runtime::KeConsoleAgent* agent = ide_agent();
  // The test is for equality because report_error comes back through this function: when error 2
  // is itself counted as an error, the count is 101 and the branch is not entered again. Under the
  // agent there is no limit.
  if (errors == kErrorLimit && agent == nullptr) {
    diag_number_arg(6, static_cast<std::int32_t>(kErrorLimit));
    report_error(2);
  }
  const char* message_template = find_message_text(is_error, number);
  if (message_template == nullptr) {
    internal_error("do_diagnostic", "unknown error number", number, is_error ? 1 : 0);
  }
  m.word = m.severity == 2 ? "Error" : "Warning";
  m.letter = is_error ? 'e' : 'w';
  m.number = number;
  m.text = expanded_text(message_template, m.fatal);
  m.argument = argument;

  std::FILE* list = list_file();
  if (list != nullptr) write_list_message(list, m);
  // The argument is held back only if the list file has just received it; with no list file open
  // it would otherwise be lost.
  m.keep_argument = !(list_only && list != nullptr);
  if (agent != nullptr) {
    send_to_agent(*agent, m);
  } else {
    print_to_terminal(m);
  }

  // This applies at any severity still active and regardless of "-B", so even a warning with a
  // fatal text ends the run.
  if (m.fatal) {
    print_raw_message(kFatalLine);
    fatal_exit();
  }
  // Warnings raised to severity 2 do not stop the run here, and neither do errors lowered to 1.
  if (m.severity == 2 && is_error && forced_dump_flag == 0 && !error_goes_on(number)) {
    fatal_exit();
  }
}

void report_error(std::int32_t number) {
  // Owns the list text until do_diagnostic returns, since the message keeps just a pointer to it.
  // For other numbers it stays empty.
  std::string argument;
  if (number == 45 || number == 57) argument = list_available_cpus();
  if (number == 47 || number == 58) argument = list_available_formats();
  do_diagnostic(argument.c_str(), false, true, number);
}

void report_error_text(std::int32_t number, const char* text) {
  do_diagnostic(text, false, true, number);
}

void report_warning(std::int32_t number) { report_warning_text(number, false, ""); }

void report_warning_text(std::int32_t number, bool list_only, const char* text) {
  do_diagnostic(text, list_only, false, number);
}

std::uint32_t error_count() { return errors; }
std::uint32_t warning_count() { return warnings; }
void count_fatal_stop() { ++errors; }

void set_record_name_lookup(RecordNameLookup lookup) { record_name_lookup = lookup; }

// The slots go back to their initial state too, so parameters set before this call are gone for
// later messages.
void reset_diagnostics() {
  errors = 0;
  warnings = 0;
  reset_diag_slots();
  reset_severity_overrides();
}

}  // namespace linker
