// The entries of the target back end that the core's run frame, options
// and diagnostics call. The Z80/64180 back end defines them.
#pragma once

#include <cstdint>

namespace assembler {

enum TargetLimit : std::uint32_t {
  kNoCycleCounts = 1,
  kNoStructuredAssembly = 2,
  kNoFloatConstants = 4,
  kSfrInCompoundExpressions = 8,
};

// Features the target lacks; may set the notice's year text.
std::uint32_t get_target_limits_B00();

// The back end's "-w" text, applied before the command line.
const char* default_warning_setting_B00();

// Registers the back end's own options with add_option_A01.
void init_undoc_option_B00();

// Templates of the back end's messages (numbers from 400), or null.
const char* backend_error_text_B00(int number);
const char* backend_warning_text_B00(int number);

}  // namespace assembler
