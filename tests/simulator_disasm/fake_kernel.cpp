/*
 * Serves the engine's kernel calls from one global record: tests put symbols and memory answers
 * in, and the reported error numbers and queries collect there. The record outlives a single test,
 * so reset_kernel has to run before each one; the fixture does so in SetUp. Services without an
 * effect on the record are empty or answer 0.
 */
#include "fake_kernel.h"

#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/recovery_point.h"
#include "simulator/engine/kernel_seam.h"

namespace disasm_fake {

namespace {
Kernel g_kernel;
}

Kernel& kernel() { return g_kernel; }
void reset_kernel() { g_kernel = Kernel{}; }

}  // namespace disasm_fake

namespace rimz80 {

using disasm_fake::kernel;

void set_message_text_M00(MessageTable, const char*) {}
void set_message_number_M00(MessageTable, long) {}

void error_M00(int number) {
  kernel().errors.push_back(number);
  throw KernelAbort{number};
}

void warning_M00(int number) { kernel().warnings.push_back(number); }

// Returns to the caller the first time and only records the number. A second call before the next
// reset throws, and its number is not recorded.
void fatal_error_M00(int number) {
  if (kernel().fatal_seen) throw KernelAbort{-1};
  kernel().fatal_seen = true;
  kernel().fatals.push_back(number);
}

void internal_error_M00(const char* function, const char* diagnostic, long, long) {
  kernel().internals.push_back(std::string(function) + ": " + diagnostic);
}

void engine_stop_M50(const char*, int error_number) {
  if (error_number) error_M00(error_number);
  throw KernelAbort{-1};
}

int poll_host_T00() { return 0; }
void print_to_host(const char*) {}
void interrupt_tick_M70(uint32_t, uint32_t) {}
void interrupt_done_M70(uint32_t) {}
void immediate_break_M40(const BreakEvent&) {}

// Returns 0 for an unknown name and leaves both outputs as they were.
int symbol_value_M60(const char* name, uint32_t* value, uint8_t* memory_kind) {
  const auto it = kernel().symbols.find(name);
  if (it == kernel().symbols.end()) return 0;
  *value = it->second;
  *memory_kind = 1;
  return 1;
}

void update_pc_position_M21(uint32_t) {}

void testMemoryLocation_M51(rimz80_location* record) {
  kernel().queried_spaces.push_back(record->space);
  kernel().queried_kinds.push_back(record->kind);
  record->block_start = 0;
  record->block_size = kernel().code_size;
  record->display[0] = kernel().unit_bits;
  record->display[1] = 1;
}

uint32_t& memory_write_counter_M51() { return kernel().memory_writes; }
int open_termio_log_M02(const char*) { return 0; }

}  // namespace rimz80
