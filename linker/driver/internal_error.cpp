// Internal errors and the fatal exit.
#include "linker/driver/internal_error.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/files.h"
#include "linker/driver/ide_agent.h"
#include "linker/driver/run_exit.h"

namespace linker {
namespace {

// Longest internal-error text an agent record carries.
constexpr std::size_t kAgentTextLimit = 1000;
// Longest diagnostic that internal_error_f formats.
constexpr std::size_t kFormattedLimit = 2000;

constexpr const char* kSupportRequest[] = {
    "Dear User,",
    "please send us a copy of the source file(s) that were linked when",
    "the internal error occurred.  Even better is if you could try to",
    "pinpoint the problem with a small sample program.",
    "In addition to the source file(s) we would like to receive information on:",
    "  1. Error message (as above)",
    "  2. Software version (see sign-on message)",
    "  3. Hardware (memory etc.) and operating system version",
    "  4. Where and when you bought the software",
    "Please send the report to your distributor or to the nearest Vyr Systems",
    "office.  For further information please see the Software Performance Report",
    "that can be found in your manual.",
    "",
    "",
    "                           T H A N K   Y O U !\a",
};

void send_to_agent(runtime::KeConsoleAgent& agent, const char* function,
                   const char* diagnostic, std::int32_t p0, std::int32_t p1) {
  char text[kAgentTextLimit];
  std::snprintf(text, sizeof text, "In function: %s\nDiagnostic: %s\nP0: %d    P1: %d",
                function, diagnostic, p0, p1);
  agent.Message(runtime::kKindInternal, text, nullptr, nullptr, 0, 0, 0, 0);
}

void print_banner(const char* function, const char* diagnostic, std::int32_t p0,
                  std::int32_t p1) {
  std::fputs("\n               * * *   I N T E R N A L   E R R O R   * * *\n", stdout);
  std::printf("\nIn function: %s\nDiagnostic: %s\nP0: %d    P1: %d\n\n", function,
              diagnostic, p0, p1);
  for (const char* line : kSupportRequest) std::printf("%s\n", line);
}

InternalErrorHook internal_error_hook = nullptr;
int input_fault_scopes = 0;

constexpr std::int32_t kErrorCorruptInput = 113;

[[noreturn]] void report_corrupt_input(const char* diagnostic) {
  input_fault_scopes = 0;
  diag_text_arg(5, diagnostic);
  report_error(kErrorCorruptInput);
  // Even with the error's severity lowered the reader cannot go on.
  fatal_exit();
}

}  // namespace

InputFaultScope::InputFaultScope() { ++input_fault_scopes; }
InputFaultScope::~InputFaultScope() {
  if (input_fault_scopes > 0) --input_fault_scopes;
}

void set_internal_error_hook(InternalErrorHook hook) { internal_error_hook = hook; }

void internal_error(const char* function, const char* diagnostic, std::int32_t p0,
                    std::int32_t p1) {
  if (function == nullptr) function = "";
  if (diagnostic == nullptr) diagnostic = "";
  if (input_fault_scopes > 0) report_corrupt_input(diagnostic);
  if (internal_error_hook != nullptr) internal_error_hook(function, diagnostic, p0, p1);
  if (runtime::KeConsoleAgent* agent = ide_agent()) {
    send_to_agent(*agent, function, diagnostic, p0, p1);
  } else {
    print_banner(function, diagnostic, p0, p1);
  }
  fatal_exit();
}

void internal_error_diag(const char* diagnostic) { internal_error("", diagnostic, 0, 0); }

void internal_error_f(const char* format, ...) {
  char text[kFormattedLimit + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  internal_error_diag(text);
}

void fatal_exit() {
  count_fatal_stop();
  close_files_at_exit();
  exit_run(3);
}

}  // namespace linker
