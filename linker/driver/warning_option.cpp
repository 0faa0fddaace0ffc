// "-w": switches warnings off, changes the severity of single messages, and
// sets the "-ws" and "-wt" settings.
#include <cctype>
#include <cstring>

#include "linker/driver/conversions.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/message_tables.h"
#include "linker/driver/number_reader.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/option_handlers.h"
#include "linker/driver/severity_override.h"

namespace linker {
namespace {

// Matches a one-letter argument in either case, so "s" and "S" pass but "s1" does not. The cast
// matters because tolower is undefined for a negative char.
bool is_letter(const char* text, char letter) {
  return std::tolower(static_cast<unsigned char>(text[0])) == letter && text[1] == '\0';
}

// The severity after "=": e 2, w 1, i 0; -1 for anything else.
int severity_letter(char c) {
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'e': return 2;
    case 'w': return 1;
    case 'i': return 0;
    default: return -1;
  }
}

}  // namespace

// Takes the text after "-w" and tries the whole-argument forms first: empty, "s", "t". What
// remains must be an optional table letter, a number and an optional "=" part.
void handle_warning_option(const char* argument) {
  make_severity_overrides();
  if (argument[0] == '\0') {
    disable_all_warnings();
    return;
  }
  if (is_letter(argument, 's')) {
    warnings_affect_status = true;
    return;
  }
  if (is_letter(argument, 't')) {
    extra_type_info_flag = false;
    return;
  }

  const char* cursor = argument;
  bool is_error = false;
  char table = static_cast<char>(std::tolower(static_cast<unsigned char>(*cursor)));
  // Without a table letter the number means a warning: "12" and "w12" are the same, "e12" is error
  // 12.
  if (table == 'e' || table == 'w') {
    is_error = table == 'e';
    ++cursor;
  }
  diag_text_arg(3, "-w");
  diag_text_arg(4, argument);
  std::uint32_t number = read_option_number(true, cursor);
  const std::uint32_t highest = is_error ? kErrorNumbers - 1 : kWarningNumbers - 1;
  if (number > highest) {
    diag_text_arg(3, unsigned_to_string(number));
    diag_text_arg(4, is_error ? "error" : "warning");
    diag_number_arg(6, static_cast<std::int32_t>(highest));
    report_error(93);
    return;
  }

  // With no "=" part the severity stays 0, so "w12" acts like "w12=i".
  int severity = 0;
  if (*cursor == '=') {
    // Exactly one character may follow "=": "=w" gives 1, "=wx" gives -1. Testing cursor[1] first
    // keeps a bare "=" from reading past the terminator.
    severity = cursor[1] != '\0' && cursor[2] == '\0' ? severity_letter(cursor[1]) : -1;
    cursor += cursor[1] != '\0' ? 2 : 1;
  }
  // Leftover text is refused too, so "12x" changes nothing.
  if (severity < 0 || *cursor != '\0') {
    diag_text_arg(3, "-w");
    diag_text_arg(4, argument);
    report_error(106);
    return;
  }

  auto id = static_cast<std::int32_t>(number);
  // A fatal error stays fatal; only error 2 (the error limit) may change.
  if (is_error && error_is_fatal(id) && id != 2) return;
  set_severity(is_error, id, static_cast<std::uint8_t>(severity));
}

}  // namespace linker
