// "-w" and the back end's default warning text.
#include "assembler/warning_switches.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "assembler/core_services.h"
#include "assembler/host.h"
#include "assembler/option_state.h"
#include "assembler/options.h"

namespace assembler {
namespace {

constexpr int kHighestWarning = kWarningSwitches - 1;

// Zero-initialised, so each number in the table reads as off until reset_warning_switches_A01 has
// filled it with true.
bool switches[kWarningSwitches];
bool all_warnings_on = true;
// The range that a sign without a number applies to. It keeps the last one given, so "+100-120,-"
// turns 100 to 120 on and then off again.
int range_low = 0;
int range_high = kHighestWarning;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number; values past the int range saturate, so they stay out
// of range instead of wrapping into it.
int read_number(const char*& p) {
  bool negative = *p == '-';
  if (negative) ++p;
  long long value = 0;
  while (is_digit(*p)) {
    // The test comes before the multiplication, so value stays at or below INT_MAX * 10 + 9, which
    // fits a long long; further digits are just read over.
    if (value <= INT_MAX) value = value * 10 + (*p - '0');
    ++p;
  }
  if (value > INT_MAX) value = INT_MAX;
  return negative ? static_cast<int>(-value) : static_cast<int>(value);
}

bool starts_number(const char* p) { return is_digit(*p) || (*p == '-' && is_digit(p[1])); }

}  // namespace

bool warnings_on() { return all_warnings_on; }

bool warning_enabled(int number) {
  if (!all_warnings_on) return false;
  if (number < 0 || number > kHighestWarning) return true;
  return switches[number];
}

// Both ends are inclusive and are not checked against the table here, so callers must keep low at
// 0 or above and high at kHighestWarning or below.
void set_warning_range_A01(bool on, int low, int high) {
  if (low > high) {
    console_text("\nIllegal range in -w option: %d-%d, ignored\n", low, high);
    return;
  }
  std::fill(switches + low, switches + high + 1, on);
}

int set_warning_switches_A01(const char* text) {
  const char* p = text;
  if (*p == '\0') {
    all_warnings_on = false;
    set_warning_range_A01(false, 0, kHighestWarning);
    return 0;
  }
  // A level is one digit alone; signs after it refine it, so "0+20" leaves just 20 on.
  if (is_digit(p[0]) && !is_digit(p[1])) {
    if (p[0] == '0') {
      set_warning_range_A01(false, 0, kHighestWarning);
    } else if (p[0] == '9') {
      set_warning_range_A01(true, 0, kHighestWarning);
    } else {
      console_text("\nIllegal warning level '%c'\n", p[0]);
      fatal_exit_A01();
    }
    ++p;
  }
  for (;;) {
    char c = *p;
    if (c == ',') {
      ++p;
      continue;
    }
    if (c == 's' || c == 'S') {
      options().warnings_exit_status = true;
      ++p;
      continue;
    }
    if (c != '+' && c != '-') break;
    ++p;
    if (starts_number(p)) {
      int low = read_number(p);
      int high = low;
      if (*p == '-' && is_digit(p[1])) {
        ++p;
        high = read_number(p);
      }
      if (low < 0) {
        console_text("\nlower warning limit is negative\n");
        fatal_exit_A01();
      }
      // Only the upper end is clipped: "+450-900" covers 450 to 499, while "+600" becomes 600 to
      // 499 and is refused as an illegal range.
      if (high > kHighestWarning) high = kHighestWarning;
      range_low = low;
      range_high = high;
    }
    set_warning_range_A01(c == '+', range_low, range_high);
  }
  return 0;
}

int warning_option(const char* argument) { return set_warning_switches_A01(argument); }

void reset_warning_switches_A01() {
  std::fill(std::begin(switches), std::end(switches), true);
  all_warnings_on = true;
  range_low = 0;
  range_high = kHighestWarning;
}

}  // namespace assembler
