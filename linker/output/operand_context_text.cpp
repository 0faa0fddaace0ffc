// The explanation of a failed range check.
#include <cstdio>
#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/output/dump_values.h"
#include "linker/placement/stack_handler.h"

namespace linker {

// The replay of the expression as text is not built yet: the explanation
// is the allowed range alone, and a stack-error text (led by byte 0x01)
// replaces it.
bool build_operand_context_text(std::int32_t, std::int32_t, std::int32_t high, std::int32_t low,
                                OutputFilterM08*, vorda_read_state_M08&, std::uint32_t,
                                std::string& text) {
  const std::string& stack_error = stack_error_text();
  if (!stack_error.empty() && stack_error.front() == '\x01') {
    text = stack_error.substr(1);
    return true;
  }
  char range[64];
  std::snprintf(range, sizeof range, "  Allowed range: 0x%X - 0x%X\n",
                static_cast<unsigned>(low), static_cast<unsigned>(high));
  text = range;
  return true;
}

}  // namespace linker
