/*
 * Turns the list-file options into one shared settings record and opens the list file on request.
 * Letters of the contents option set flags that stay set until the reset, so repeated options add
 * up. The file options pass on the HTML flag as it stands at the call, so an "h" handled later is
 * not in what they pass.
 */
#include "linker/driver/list_options.h"

#include <cctype>
#include <cstdint>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/files.h"
#include "linker/driver/list_frame.h"
#include "linker/driver/output_requests.h"

namespace linker {
namespace {

ListSettings settings;

// Upper and lower case name the same flag; nullptr tells the caller that the letter is unknown.
// The cast keeps std::tolower defined for characters with a negative value.
bool* flag_of_letter(char letter) {
  switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 's': return &settings.segment_map;
    case 'm': return &settings.module_map;
    case 'n': return &settings.module_summary;
    case 'e': return &settings.entry_list;
    case 'o': return &settings.overlay_map;
    case 'd': return &settings.stack_usage;
    case 'h': return &settings.html;
    case 'i': return &settings.include_suppressed;
    default: return nullptr;
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "-x#hhhh": no list of its own, the fixed list date, and the checksum the
// output self-check expects.
void enter_test_mode(const char* digits, const char* argument) {
  settings.wanted = false;
  std::uint64_t value = 0;
  for (const char* p = digits; hex_digit(*p) >= 0; ++p) {
    value = value * 16 + static_cast<std::uint64_t>(hex_digit(*p));
    // Checked after each digit, so the value stays within 36 bits and cannot wrap.
    if (value > 0xFFFFFFFFu) {
      diag_text_arg(3, "-x");
      diag_text_arg(4, argument);
      report_error(52);
      return;
    }
  }
  set_output_test_mode(static_cast<std::uint16_t>(value));
  // The run date was taken before the options were read.
  take_list_date();
}

}  // namespace

const ListSettings& list_settings() { return settings; }

void handle_list_contents_option(const char* argument) {
  settings.wanted = true;
  if (*argument == '\0') {
    settings.segment_map = settings.module_map = settings.module_summary = true;
    return;
  }
  for (const char* p = argument; *p != '\0'; ++p) {
    if (*p == '#') {
      // The "#" takes the rest of the argument, so no letter after it is read as a flag.
      enter_test_mode(p + 1, argument);
      return;
    }
    if (*p == 'x' || *p == 'X') continue;
    if (bool* flag = flag_of_letter(*p)) {
      *flag = true;
      continue;
    }
    // Flags set by the letters before this one stay set.
    const char letter[2] = {*p, '\0'};
    diag_text_arg(5, letter);
    diag_text_arg(4, argument);
    report_error(35);
    return;
  }
}

void handle_list_file_option(const char* argument) { open_list_file(argument, settings.html); }

void handle_list_directory_option(const char* argument) {
  open_list_file(argument, default_output_name().c_str(), settings.html);
}

void reset_list_settings() { settings = ListSettings{}; }

}  // namespace linker
