// Expression macros: programs of expression tags that modules define once
// and reference from their relocation expressions.
#include <cstdio>

#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/placement/expression_services.h"
#include "linker/placement/stack_handler.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

constexpr int kErrorCorruptInput = 113;
constexpr int kErrorRelocationAreaOperation = 138;

int macro_nesting = 0;

// Counts the macros running inside each other, also when a report ends the
// run by unwinding.
class NestingGuard {
 public:
  NestingGuard() { ++macro_nesting; }
  ~NestingGuard() { --macro_nesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

const std::vector<std::uint8_t>* find_program(std::uint32_t macro) {
  const ExpressionServices& services = expression_services();
  const std::vector<std::uint8_t>* program =
      services.macro_program != nullptr ? services.macro_program(macro) : nullptr;
  if (program != nullptr) return program;
  char text[48];
  std::snprintf(text, sizeof text, kUndefinedMacroFormat, static_cast<int>(macro));
  diag_text_arg(5, text);
  report_error(kErrorCorruptInput);
  return nullptr;
}

}  // namespace

void reset_macro_nesting() { macro_nesting = 0; }

bool run_stack_program(std::uint32_t macro, VordaStackHandler& stack, vorda_read_state_M08& state,
                       OutputFilterM08* filter, std::uint32_t check_limit, bool report,
                       StackHandler& handler) {
  NestingGuard nesting;
  if (macro_nesting > kVordaMacroNestingLimit) {
    diag_text_arg(5, kMacroNestingText);
    report_error(kErrorCorruptInput);
    return false;
  }
  const std::vector<std::uint8_t>* program = find_program(macro);
  if (program == nullptr) return false;

  stream_M02 code;
  stream_init_memory(code, program->data(), program->size());
  while (stack.IsValid()) {
    const std::uint8_t tag = stream_read_byte(code);
    if (tag == vorda::t_vorda_eof) break;
    if (state.fields.check_counter >= check_limit) break;
    if (!handler.GetStackTag(code, tag, state, stack, filter, report)) return false;
  }
  const bool valid = stack.IsValid();
  if (report && !valid) {
    diag_text_arg(5, stack.GetText());
    report_error(kErrorRelocationAreaOperation);
  }
  return valid;
}

bool StackHandler::TryMacro(std::uint32_t macro, vorda_read_state_M08& state,
                            OutputFilterM08* filter) {
  const stack_M10 saved_stack = state;
  const std::uint32_t saved_counter = state.fields.check_counter;
  const bool valid = run_stack_program(macro, state, state, filter, kNoCheckLimit, false, *this);
  state.fields.check_counter = saved_counter;
  static_cast<stack_M10&>(state) = saved_stack;
  return valid;
}

}  // namespace linker
