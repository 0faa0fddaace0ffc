// Host notifications: the window messages the driver sends, the diagnostics
// callback, the kernel's text output and terminal character I/O. Without a
// window every sender is silent. print_to_host and poll_host_T00 are
// declared in the engine's kernel_seam.h.
#pragma once

#include <cstdint>

#include "simulator/engine/kernel/rimz80_host.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80 {

// SetMainWindowHandle_T00: stores the window and the callback; returns the
// length of the driver's own module path.
int set_main_window_T00(const rimz80_host_window* window, rimz80_diagnostics_callback callback);
// processCommandLine_M00 without an earlier SetMainWindowHandle_T00: no
// window, and the kernel's default callback.
void install_default_callback_T00(rimz80_diagnostics_callback callback);
bool callback_set_T00();
bool window_present_T00();

void report_to_callback_T00(int kind, const char* text);

void send_text_T00(const char* text);
void send_message_T00(const char* text, uint8_t mode, int kind);
intptr_t request_asm_line_T00(const void* source_item);
void send_position_T00(int view_kind, intptr_t value);
void send_char_T00(char c);
void send_source_file_T00(const void* record);
void send_progress_T00(const char* text, int percent);
void send_line_marks_T00(const void* record);
intptr_t send_asm_mark_T00(int mode, int flag, uint32_t address);
void send_stopped_T00();
void send_exit_item_T00(const rimz80_command* record);
void send_started_T00();

void put_terminal_char(int c);
// The next terminal input character; -2 after the host was asked for a new
// line (ask again), -3 when the user asked to stop; reset empties the buffer.
int get_terminal_char(int reset);

void reset_terminal_input_T00();

}  // namespace rimz80
