// The kernel's numbered messages: errors and information messages abandon
// the operation in hand, warnings go on, fatal and internal errors go to the
// host's diagnostics callback. The reporting routines themselves are declared
// in the engine's kernel_seam.h (error_M00, warning_M00, fatal_error_M00,
// internal_error_M00 and the two insertion slots).
#pragma once

#include <cstdint>
#include <string>

#include "simulator/engine/kernel/recovery_point.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80 {

// Message modes: 2 sends as plain text, 1 asks the host to show the message
// prominently, 0 normal.
constexpr uint8_t kModeNormal = 0;
constexpr uint8_t kModeProminent = 1;
constexpr uint8_t kModePlain = 2;

[[noreturn]] void info_M00(int number);

// Fills the table's text slot and raises the fatal error.
void fatal_error_with_text_M00(int number, const char* text);

// The formatted template of a message, with both slots of its table consumed.
std::string message_text_M00(MessageTable table, int number);

bool error_flag_M00();
bool output_switch_M00();
void set_output_switch_M00(bool on);
uint8_t message_mode_M00();
void set_message_mode_M00(uint8_t mode);
// The mode for command output: 2 until start-up ends, 0 afterwards.
uint8_t command_output_mode_M00();
void set_command_output_mode_M00(uint8_t mode);

// The last reported error's full text and number.
const std::string& last_error_text_M00();
int last_error_number_M00();

// Whether the kernel runs in batch mode (information messages stay silent).
void set_batch_mode_M00(bool on);
bool batch_mode_M00();

void reset_diagnostics_M00();

// Sets the message mode for the lifetime of the object.
class MessageModeScope {
 public:
  explicit MessageModeScope(uint8_t mode) : saved_(message_mode_M00()) {
    set_message_mode_M00(mode);
  }
  ~MessageModeScope() { set_message_mode_M00(saved_); }
  MessageModeScope(const MessageModeScope&) = delete;
  MessageModeScope& operator=(const MessageModeScope&) = delete;

 private:
  uint8_t saved_;
};

}  // namespace rimz80
