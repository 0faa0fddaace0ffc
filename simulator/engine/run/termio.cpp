// Terminal I/O of the run-time library: breaks on "?C_PUTCHAR" and
// "?C_GETCHAR" hand characters between register C and the host's terminal.
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/break_layer.h"

namespace rimz80 {

namespace {

constexpr uint32_t kRegisterB = 1;
constexpr uint32_t kRegisterC = 2;
constexpr uint8_t kOutput = 1;
constexpr uint8_t kInput = 2;
// These results are not characters, so input tests for them while the value is still an int; cut
// to a byte, -1 would look like character 0xFF.
constexpr int kAskedHost = -2;
constexpr int kStopAsked = -3;
constexpr int kInputEnded = -1;

uint8_t read_register(uint32_t number) {
  uint8_t value = 0;
  kernel_engine().read_E00(number, kMemRegister, &value, 1);
  return value;
}

void write_register(uint32_t number, uint8_t value) {
  kernel_engine().write_E00(number, kMemRegister, &value, 1);
}

void flush() {
  TermioState& t = break_layer().termio;
  if (t.input_wait) {
    t.input_wait = false;
    get_terminal_char(1);
  }
  // Ends an unfinished output line. Recording the newline as the last character keeps a second
  // flush from adding another.
  if ((t.services & kOutput) && t.putchar_active && t.last_char != '\n') {
    put_terminal_char('\n');
    t.last_char = '\n';
  }
}

int output() {
  TermioState& t = break_layer().termio;
  if (!t.putchar_active) {
    internal_error_M00("handle_termio - M50", "stdout not active", 0, 0);
    return 0;
  }
  const uint8_t c = read_register(kRegisterC);
  t.last_char = c;
  put_terminal_char(c == '\r' || c == '\n' ? '\n' : c);
  return 1;
}

int input() {
  TermioState& t = break_layer().termio;
  // Stays set on the paths that return 0, so the request counts as open until a character, the end
  // of input or a flush clears it.
  t.input_wait = true;
  int c = get_terminal_char(0);
  if (c == kAskedHost) {
    t.last_char = '\n';
    c = get_terminal_char(0);
    // A refill that brought nothing is no input yet: the run stops and the
    // next go asks again, instead of spinning on the host.
    if (c == kAskedHost) return 0;
  }
  if (c == kStopAsked) return 0;
  if (c == kInputEnded) {
    // Must be cleared before clear_termio_M50, which flushes through handle_termio(0); flush would
    // otherwise find the request still open and call get_terminal_char(1).
    t.input_wait = false;
    clear_termio_M50(1);
    return 1;
  }
  const auto byte = static_cast<uint8_t>(c);
  write_register(kRegisterC, byte);
  // B receives the sign of C, so that BC holds the character as a signed 16-bit value: 0x41 gives
  // 0x0041 and 0xE9 gives 0xFFE9.
  write_register(kRegisterB, byte & 0x80 ? 0xFF : 0x00);
  t.input_wait = false;
  return 1;
}

}  // namespace

int handle_termio(uint32_t kinds) {
  TermioState& t = break_layer().termio;
  if (!t.services) return 0;
  ++run_counter_M50();
  // A value of 0 is a request to flush, not a break event.
  if (kinds == 0) {
    flush();
    return 1;
  }
  if (kinds & kKindPutchar) return output();
  if (kinds & kKindGetchar) return input();
  return 0;
}

bool terminal_io_loaded_M50() { return break_layer().termio.services != 0; }

// In which, bit 1 selects input and bit 2 output, the reverse of the services bits, where 1 is
// output and 2 is input. A direction is switched on only if its service is present and its break
// is not yet active, so repeated calls place no second break.
void set_termio_M50(int which) {
  TermioState& t = break_layer().termio;
  if ((which & 2) && (t.services & kOutput) && !t.putchar_active) {
    set_breaks_M50(&t.putchar_address, 1, kMemBanked, kKindPutchar);
    t.putchar_active = true;
  }
  if ((which & 1) && (t.services & kInput) && !t.getchar_active) {
    set_breaks_M50(&t.getchar_address, 1, kMemBanked, kKindGetchar);
    t.getchar_active = true;
  }
  if (which == 3) t.enabled = true;
}

void clear_termio_M50(int which) {
  TermioState& t = break_layer().termio;
  if (which & 1) {
    if (t.getchar_active) {
      asmClrBreak_M50(&t.getchar_address, 1, kMemBanked, kKindGetchar);
      t.getchar_active = false;
    } else if (t.services & kInput) {
      warning_M00(24);
    }
  }
  // Has to come before putchar_active is cleared, because flush ends an open line only while
  // output is active.
  handle_termio(0);
  if ((which & 2) && t.putchar_active) {
    asmClrBreak_M50(&t.putchar_address, 1, kMemBanked, kKindPutchar);
    t.putchar_active = false;
  }
  // The enabled flag follows only requests for both directions; switching one direction leaves it
  // unchanged.
  if (which == 3) t.enabled = false;
}

bool termio_input_active_M50() { return break_layer().termio.getchar_active; }

void termio_restart_M50() {
  ++run_counter_M50();
  update_position_M50();
  if (terminal_io_loaded_M50()) handle_termio(0);
}

}  // namespace rimz80
