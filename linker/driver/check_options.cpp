/*
 * Turns the text after four check options into settings that other code reads through small
 * getters. The handlers write into one file-wide state or, for overlaps, into variables declared
 * elsewhere, so a later option builds on or replaces what an earlier one left. Message slots are
 * filled before the error call that uses them, and a handler that meets bad text returns without
 * undoing what it has already stored.
 */
#include "linker/driver/check_options.h"

#include <cctype>
#include <cstring>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/number_reader.h"
#include "linker/driver/overlap_settings.h"

namespace linker {
namespace {

struct CheckState {
  std::uint8_t range_level = kRangeChecksError;
  std::uint8_t local_suppression = 0;
  bool stack_depth_given = false;
  std::uint32_t stack_depth = 0;
};

CheckState checks;

void bad_argument(const char* option, const char* argument) {
  diag_text_arg(3, option);
  diag_text_arg(4, argument);
  report_error(106);
}

}  // namespace

void handle_overlap_option(const char* argument) {
  if (argument[0] == '\0') {
    overlap_check_on = 0;
    return;
  }
  // Letters act from left to right on the flags as they stand: "bo" ends with the bit-overlap flag
  // clear, "ob" with it set. Letters before an unknown one keep their effect.
  for (const char* c = argument; *c != '\0'; ++c) {
    switch (*c) {
      case 'a': overlap_check_settings |= kIgnoreAbsoluteOverlaps; break;
      case 'b': overlap_check_settings |= kIgnoreBitOverlaps; break;
      case 'o': overlap_check_settings &= static_cast<std::uint8_t>(~kIgnoreBitOverlaps); break;
      case 's':
        overlap_check_settings |= kIgnoreSfrOverlaps;
        sfr_overlap_option_given = true;
        break;
      case 'p': overlap_check_settings &= static_cast<std::uint8_t>(~kIgnoreSfrOverlaps); break;
      default: bad_argument("-z", argument); return;
    }
  }
}

void handle_range_check_option(const char* argument) {
  if (argument[0] == '\0') {
    checks.range_level = kRangeChecksOff;
    return;
  }
  // The cast keeps a negative char out of tolower, where it would be undefined.
  if (std::tolower(static_cast<unsigned char>(argument[0])) == 'w' && argument[1] == '\0') {
    checks.range_level = kRangeChecksWarn;
    return;
  }
  bad_argument("-R", argument);
}

void handle_local_symbols_option(const char* argument) {
  if (argument[0] == '\0') {
    checks.local_suppression = kSuppressAllLocals;
    return;
  }
  // Each non-empty argument starts afresh, so "c" after an empty argument takes the value from 3
  // to 1.
  checks.local_suppression = 0;
  diag_text_arg(4, argument);
  for (const char* c = argument; *c != '\0'; ++c) {
    if (std::tolower(static_cast<unsigned char>(*c)) == 'c') {
      checks.local_suppression |= kSuppressGeneratedLocals;
      continue;
    }
    diag_text_arg(5, std::string_view(c, 1));
    report_error(94);
    return;
  }
}

void handle_stack_depth_option(const char* argument) {
  diag_text_arg(3, "--stack_depth_check=");
  diag_text_arg(4, argument);
  const char* cursor = argument;
  const std::uint32_t value = read_option_number(true, cursor);
  // Leftover text refuses the option before either field is written, so an earlier limit stays in
  // force.
  if (*cursor != '\0') {
    report_error(106);
    return;
  }
  checks.stack_depth = value;
  checks.stack_depth_given = true;
}

std::uint8_t range_check_level() { return checks.range_level; }
std::uint8_t local_symbol_suppression() { return checks.local_suppression; }
// Bit 1 is set in 3 but not in 1, so "-nc" does not count as all.
bool all_locals_suppressed() { return (checks.local_suppression & 0x2) != 0; }
bool stack_depth_check_given() { return checks.stack_depth_given; }
std::uint32_t stack_depth_limit() { return checks.stack_depth; }

void reset_check_options() {
  // The fresh CheckState restores its own defaults; the overlap variables lie outside it and need
  // resetting by hand.
  checks = CheckState{};
  overlap_check_on = 1;
  overlap_check_settings = 0;
  sfr_overlap_option_given = false;
}

}  // namespace linker
