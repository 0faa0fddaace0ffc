/*
 * Sends a typed line to the data directives or the inline assembler, as its first word selects,
 * and wraps this for the host with address scaling and error reporting.
 */
#include "simulator/engine/inline_asm/line_assembler.h"

#include <cstring>

#include "simulator/debugger/asm_cache/asm_line_cache.h"
#include "simulator/engine/inline_asm/data_directives.h"
#include "simulator/engine/inline_asm/inline_assembler.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/recovery_point.h"

namespace rimz80::inline_asm {

namespace {

constexpr const char* kIllegalSyntax = "Illegal syntax";
constexpr int kMessageKind = 1;

}  // namespace

std::optional<std::string> assemble_line(uint32_t& address, const char* line) {
  // Runs even before a directive, since the first line of either kind fixes the processor options.
  prepare_inline_assembler();
  char buffer[kLineBufferSize];
  const std::size_t length = std::strlen(line);
  // The terminator needs a byte too, so 1023 characters is the longest line accepted.
  if (length >= sizeof buffer) return kIllegalSyntax;
  std::memcpy(buffer, line, length + 1);

  const char* word = buffer;
  while (*word == ' ' || *word == '\t') ++word;
  const char* end = word;
  while (*end && *end != ' ' && *end != '\t') ++end;
  if (const auto directive = find_data_directive(std::string(word, end)))
    return assemble_data_directive(address, *directive, end);
  return assemble_inline_line(buffer, address);
}

uint32_t assemble_line_M22(uint32_t address, const char* line, uint32_t address_scale) {
  const uint32_t scale = address_scale ? address_scale : 1;
  // Set before the guarded body, so that an abort there returns the address as it came.
  uint32_t result = address;
  under_recovery_point([&] {
    // With a scale of 2, host address 0x100 becomes 0x200; two bytes written give 0x202, returned
    // as 0x101.
    uint32_t at = address * scale;
    const std::optional<std::string> error = assemble_line(at, line);
    if (error) {
      send_message_T00(error->c_str(), kModeProminent, kMessageKind);
      silent_abort_M00();
    }
    invalidate_asm_cache_M22();
    result = at / scale;
  });
  return result;
}

}  // namespace rimz80::inline_asm
