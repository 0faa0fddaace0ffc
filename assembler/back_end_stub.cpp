// Stand-in for the Z80/64180 back end until it exists: no options, no
// messages of its own, and the default warning setting that turns its
// warnings 400 and 401 off. Delete this file when the back end defines
// these entries.
#include <cstdio>

#include "assembler/back_end.h"

namespace assembler {

std::uint32_t get_target_limits_B00() { return 0; }

const char* default_warning_setting_B00() {
  static char text[32];
  std::snprintf(text, sizeof text, "+,-%d,-%d", 400, 401);
  return text;
}

void init_undoc_option_B00() {}

const char* backend_error_text_B00(int) { return nullptr; }
const char* backend_warning_text_B00(int) { return nullptr; }

}  // namespace assembler
