// The five reporting routines and the state they share: the error flag, the
// output switch, the message modes and the last error.
#include "simulator/engine/kernel/diagnostics.h"

#include <cstdio>
#include <string>

#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace rimz80 {

void clear_message_slots_M00();

namespace {

struct DiagnosticsState {
  bool error_flag = false;
  bool output_on = true;
  uint8_t mode = kModeNormal;
  uint8_t command_mode = kModePlain;
  bool batch = false;
  std::string last_text;
  int last_number = 0;
};

DiagnosticsState g;

std::string printf_text(const char* format, int number, const std::string& a,
                        const std::string& b = {}) {
  const int n = std::snprintf(nullptr, 0, format, number, a.c_str(), b.c_str());
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, format, number, a.c_str(), b.c_str());
  return out;
}

}  // namespace

void reset_diagnostics_M00() {
  g = DiagnosticsState{};
  clear_message_slots_M00();
}

bool error_flag_M00() { return g.error_flag; }
bool output_switch_M00() { return g.output_on; }
void set_output_switch_M00(bool on) { g.output_on = on; }
uint8_t message_mode_M00() { return g.mode; }
void set_message_mode_M00(uint8_t mode) { g.mode = mode; }
uint8_t command_output_mode_M00() { return g.command_mode; }
void set_command_output_mode_M00(uint8_t mode) { g.command_mode = mode; }
const std::string& last_error_text_M00() { return g.last_text; }
int last_error_number_M00() { return g.last_number; }
void set_batch_mode_M00(bool on) { g.batch = on; }
bool batch_mode_M00() { return g.batch; }

void silent_abort_M00() { throw KernelAbort{-1}; }

void error_M00(int number) {
  const std::string body = message_text_M00(MessageTable::error, number);
  const std::string position = macro_position_text_M13(true);
  g.last_text = position.empty() ? printf_text("Error[%d]: %s\n", number, body)
                                 : printf_text("Error[%d]: %s\nin %s\n", number, body, position);
  g.last_number = number;
  if (g.output_on) send_message_T00(g.last_text.c_str(), g.mode, 1);
  if (number == 180) cpu_reset_M40("CPU");
  throw KernelAbort{number};
}

void info_M00(int number) {
  if (g.batch) {
    clear_message_slots_M00();
    throw KernelAbort{number};
  }
  const std::string body = message_text_M00(MessageTable::info, number);
  const std::string position = macro_position_text_M13(true);
  g.last_text = position.empty() ? printf_text("Info[%d]: %s\n", number, body)
                                 : printf_text("Info[%d]: %s\nin %s\n", number, body, position);
  g.last_number = number;
  if (g.output_on) send_message_T00(g.last_text.c_str(), kModeProminent, 1);
  throw KernelAbort{number};
}

void warning_M00(int number) {
  if (!g.output_on) {
    clear_message_slots_M00();
    return;
  }
  const std::string body = message_text_M00(MessageTable::warning, number);
  const std::string position = macro_position_text_M13(false);
  const std::string text =
      position.empty() ? printf_text("Warning[%d]: %s\n", number, body)
                       : "" + position + printf_text("\nWarning[%d]: %s\n", number, body);
  send_message_T00(text.c_str(), g.mode, 1);
}

void fatal_error_M00(int number) {
  if (g.error_flag) {
    // A later fatal error is silent and abandons the operation in hand.
    clear_message_slots_M00();
    g.output_on = false;
    throw KernelAbort{46};
  }
  const std::string body = message_text_M00(MessageTable::fatal, number);
  g.error_flag = true;
  report_to_callback_T00(1, printf_text("Fatal error[%d]: %s", number, body).c_str());
}

void fatal_error_with_text_M00(int number, const char* text) {
  set_message_text_M00(MessageTable::fatal, text);
  fatal_error_M00(number);
}

void internal_error_M00(const char* function, const char* diagnostic, long p0, long p1) {
  g.error_flag = true;
  const int n = std::snprintf(nullptr, 0, "func %s, diag %s, P0 %ld, P1 %ld", function,
                              diagnostic, p0, p1);
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, "func %s, diag %s, P0 %ld, P1 %ld", function,
                diagnostic, p0, p1);
  report_to_callback_T00(0, text.c_str());
}

void report_escaped_exception_M00(const char* export_name, bool out_of_memory) {
  try {
    if (out_of_memory)
      fatal_error_M00(81);
    else
      internal_error_M00(export_name, "unexpected exception", 0, 0);
  } catch (...) {
  }
}

}  // namespace rimz80
