// The kernel services for the benchmark: silent, and every second host poll
// asks to stop, so one go runs 16,387 instructions.
#include <stdexcept>

#include "simulator/engine/kernel_seam.h"

namespace rimz80 {

namespace {
long g_polls = 0;
}

void set_message_text_M00(MessageTable, const char*) {}
void set_message_number_M00(MessageTable, long) {}
void error_M00(int number) { throw std::runtime_error("kernel error " + std::to_string(number)); }
void warning_M00(int) {}
void fatal_error_M00(int) {}
void internal_error_M00(const char*, const char*, long, long) {}
void engine_stop_M50(const char*, int error_number) {
  throw std::runtime_error("engine stop " + std::to_string(error_number));
}
int poll_host_T00() { return ++g_polls % 2 == 0; }
void print_to_host(const char*) {}
void interrupt_tick_M70(uint32_t, uint32_t) {}
void interrupt_done_M70(uint32_t) {}
void immediate_break_M40(const BreakEvent&) {}
int symbol_value_M60(const char*, uint32_t*, uint8_t*) { return 0; }
void update_pc_position_M21(uint32_t) {}
int open_termio_log_M02(const char*) { return 0; }

}  // namespace rimz80
