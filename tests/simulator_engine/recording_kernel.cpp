/*
 * Implements the engine's kernel services over one global record, which tests preset and inspect
 * through fake::kernel(). Message texts and numbers wait in one slot per table until the next
 * numbered call on that table takes them. Errors and stops are recorded before they throw, whereas
 * warnings and a first fatal return to the caller.
 */
#include "recording_kernel.h"

#include <cstring>

#include "simulator/engine/kernel_seam.h"

namespace fake {

namespace {
Kernel g_kernel;

// Emptying the slot keeps an old text or number out of a later message that sets none.
Message take(rimz80::MessageTable table, int number) {
  const int t = static_cast<int>(table);
  Message m{number, g_kernel.slot_text[t], g_kernel.slot_number[t]};
  g_kernel.slot_text[t].clear();
  g_kernel.slot_number[t] = 0;
  return m;
}
}  // namespace

// Drops presets too, such as symbols and on_poll, so set them after this call.
void reset() { g_kernel = Kernel{}; }
Kernel& kernel() { return g_kernel; }

}  // namespace fake

namespace rimz80 {

using fake::g_kernel;

void set_message_text_M00(MessageTable table, const char* text) {
  g_kernel.slot_text[static_cast<int>(table)] = text ? text : "";
}

void set_message_number_M00(MessageTable table, long number) {
  g_kernel.slot_number[static_cast<int>(table)] = number;
}

void error_M00(int number) {
  g_kernel.errors.push_back(fake::take(MessageTable::error, number));
  throw fake::KernelExit{number};
}

void warning_M00(int number) { g_kernel.warnings.push_back(fake::take(MessageTable::warning, number)); }

void fatal_error_M00(int number) {
  // An internal error sets the flag as well, so a fatal after one is thrown as 46 and not
  // recorded.
  if (g_kernel.error_flag) throw fake::KernelExit{46};
  g_kernel.error_flag = true;
  g_kernel.fatals.push_back(fake::take(MessageTable::fatal, number));
}

void internal_error_M00(const char* function, const char* diagnostic, long p0, long p1) {
  g_kernel.error_flag = true;
  g_kernel.internals.push_back({function, diagnostic, p0, p1});
}

void engine_stop_M50(const char* text, int error_number) {
  g_kernel.stops.push_back({text ? text : "", error_number});
  // error_M00 throws, so -1 is thrown only when the error number is 0.
  if (error_number) error_M00(error_number);
  throw fake::KernelExit{-1};
}

int poll_host_T00() {
  // Counting first lets on_poll see the number of the current poll, starting at 1.
  ++g_kernel.polls;
  if (g_kernel.on_poll) g_kernel.on_poll();
  return g_kernel.polls == g_kernel.stop_at_poll ? 1 : 0;
}

void print_to_host(const char* text) { g_kernel.output += text; }

void interrupt_tick_M70(uint32_t, uint32_t) { ++g_kernel.ticks; }

void interrupt_done_M70(uint32_t token) { g_kernel.done_tokens.push_back(token); }

void immediate_break_M40(const BreakEvent& event) { g_kernel.immediate.push_back(event); }

int symbol_value_M60(const char* name, uint32_t* value, uint8_t* memory_kind) {
  auto it = g_kernel.symbols.find(name);
  // An unknown name leaves both outputs untouched.
  if (it == g_kernel.symbols.end()) return 0;
  *value = it->second;
  *memory_kind = 1;
  return 1;
}

void update_pc_position_M21(uint32_t address) { g_kernel.positions.push_back(address); }

int open_termio_log_M02(const char* name) {
  if (!name) return 0;
  g_kernel.termio_logs.push_back(name);
  return std::strcmp(name, "/nonexistent/dir/log.out") == 0 ? 1 : 0;
}

}  // namespace rimz80
