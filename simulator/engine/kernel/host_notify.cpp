// Window messages to the host, the diagnostics callback and the kernel's
// text output.
#include "simulator/engine/kernel/host_notify.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "simulator/engine/kernel/batch_mode.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_files.h"

namespace rimz80 {

namespace {

// Carries everything the kernel tells the host: window messages, diagnostics and terminal
// characters. All senders pass through one function that consults the stored link, so without a
// window they do nothing and hand back a fixed answer. The link is set either by the host or by
// the default installer, each replacing it whole. Terminal input is kept separately as one
// buffered line, handed out a character at a time and refilled from the window or from standard
// input.
struct HostLink {
  rimz80_host_window window{nullptr, nullptr};
  bool window_present = true;
  rimz80_diagnostics_callback callback = nullptr;
};

HostLink g_host;

// The module path buffer of the host protocol holds 261 characters.
constexpr std::size_t kModulePathLimit = 260;

// The parameter answer_without is what the caller gets when there is no window; it is 0 unless a
// sender chooses otherwise.
intptr_t send(unsigned msg, uintptr_t wparam, intptr_t lparam, intptr_t answer_without = 0) {
  if (!window_present_T00()) return answer_without;
  return g_host.window.send(g_host.window.ctx, msg, wparam, lparam);
}

// The address of a function in this module lets dladdr find the module's own file. A path of 300
// characters is reported as 260, and a failed lookup as 0.
int own_module_path_length() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&set_main_window_T00), &info) == 0 || !info.dli_fname)
    return 0;
  return static_cast<int>(std::min(std::strlen(info.dli_fname), kModulePathLimit));
}

}  // namespace

int set_main_window_T00(const rimz80_host_window* window, rimz80_diagnostics_callback callback) {
  // The structure is copied, so the host's own may go away after the call, but what its ctx points
  // to must stay valid while messages are sent. A null window clears the send function, which
  // makes window_present_T00 false even though the flag below is true.
  g_host.window = window ? *window : rimz80_host_window{nullptr, nullptr};
  g_host.window_present = true;
  g_host.callback = callback;
  return own_module_path_length();
}

void install_default_callback_T00(rimz80_diagnostics_callback callback) {
  g_host.window = {nullptr, nullptr};
  g_host.window_present = false;
  g_host.callback = callback;
}

bool callback_set_T00() { return g_host.callback != nullptr; }

bool window_present_T00() { return g_host.window_present && g_host.window.send != nullptr; }

void report_to_callback_T00(int kind, const char* text) {
  if (g_host.callback) {
    g_host.callback(kind, text);
    return;
  }
  // Without a callback the text still appears, on standard error, and its kind is dropped.
  std::fprintf(stderr, "%s\n", text);
}

void send_text_T00(const char* text) {
  send(RIMZ80_MSG_TEXT, 0, reinterpret_cast<intptr_t>(text));
}

void send_message_T00(const char* text, uint8_t mode, int kind) {
  // Plain mode on either side is enough: the text then goes as an ordinary text message and the
  // kind is lost.
  if (mode == kModePlain || command_output_mode_M00() == kModePlain) {
    send_text_T00(text);
    return;
  }
  // The mode fits in the low byte and the kind sits above it: kind 2 with mode 1 gives 513.
  send(RIMZ80_MSG_MESSAGE, static_cast<uintptr_t>(kind) * 256 + mode,
       reinterpret_cast<intptr_t>(text));
}

intptr_t request_asm_line_T00(const void* source_item) {
  return send(RIMZ80_MSG_ASM_LINE, 0, reinterpret_cast<intptr_t>(source_item));
}

void send_position_T00(int view_kind, intptr_t value) {
  send(RIMZ80_MSG_POSITION, static_cast<uintptr_t>(view_kind), value);
}

void send_char_T00(char c) {
  // The cast through unsigned char keeps the value within 0 to 255; where char is signed, E9h
  // would otherwise arrive as -23 instead of 233.
  send(RIMZ80_MSG_CHAR, 0, static_cast<intptr_t>(static_cast<unsigned char>(c)));
}

void send_source_file_T00(const void* record) {
  send(RIMZ80_MSG_SOURCE_FILE, 0, reinterpret_cast<intptr_t>(record));
}

void send_progress_T00(const char* text, int percent) {
  send(RIMZ80_MSG_PROGRESS, static_cast<uintptr_t>(percent), reinterpret_cast<intptr_t>(text));
}

void send_line_marks_T00(const void* record) {
  send(RIMZ80_MSG_LINE_MARKS, 0, reinterpret_cast<intptr_t>(record));
}

intptr_t send_asm_mark_T00(int mode, int flag, uint32_t address) {
  // The mode stands above the low eight bits and the flag in them: mode 1 with flag 2 gives 258.
  // Without a window this same word is the answer, as if the host had returned the mark unchanged.
  const auto wparam = static_cast<uintptr_t>(mode) << 8 | static_cast<uintptr_t>(flag);
  return send(RIMZ80_MSG_ASM_MARK, wparam, static_cast<intptr_t>(address),
              static_cast<intptr_t>(wparam));
}

void send_stopped_T00() { send(RIMZ80_MSG_STOPPED, 0, 0); }

void send_exit_item_T00(const rimz80_command* record) {
  send(RIMZ80_MSG_EXIT_ITEM, 0, reinterpret_cast<intptr_t>(record));
}

void send_started_T00() { send(RIMZ80_MSG_STARTED, 0, 0); }

int poll_host_T00() {
  // Any non-zero answer counts as a stop request and is reduced to 1; without a window the batch
  // time-out decides instead.
  if (window_present_T00()) return send(RIMZ80_MSG_POLL, 0, 0) != 0;
  return batch_time_out_M00() ? 1 : 0;
}

void print_to_host(const char* text) {
  send_text_T00(text);
  if (log_switched_on_M02(4)) put_log_string_M02(4, text);
}

// --- terminal characters -------------------------------------------------------

namespace {

struct TerminalInput {
  char buffer[RIMZ80_INPUT_BUFFER_SIZE] = {};
  uint16_t index = 0;
};

TerminalInput g_input;

// Without a window the input is standard input, one line with its newline;
// end of file gives the byte FFh.
void read_standard_input_line() {
  if (!std::fgets(g_input.buffer, sizeof g_input.buffer, stdin)) {
    g_input.buffer[0] = '\xFF';
    g_input.buffer[1] = '\0';
  }
}

}  // namespace

void reset_terminal_input_T00() { g_input = TerminalInput{}; }

void put_terminal_char(int c) {
  // Printable ASCII, newline and tab pass; everything else, negative values included, is shown as
  // a dot, and the log receives the same replaced character.
  const char shown = (c >= 32 && c <= 126) || c == '\n' || c == '\t' ? static_cast<char>(c) : '.';
  send_char_T00(shown);
  write_termio_log_char_M02(shown);
}

int get_terminal_char(int reset) {
  if (reset) {
    g_input.buffer[0] = '\0';
    g_input.index = 0;
    return 0;
  }
  // The signed conversion turns the end-of-file byte FFh into -1.
  if (g_input.index < sizeof g_input.buffer && g_input.buffer[g_input.index] != '\0')
    return static_cast<signed char>(g_input.buffer[g_input.index++]);
  // A host that fills nothing must not make the old line be read again.
  g_input.buffer[0] = '\0';
  if (window_present_T00())
    send(RIMZ80_MSG_INPUT, 0, reinterpret_cast<intptr_t>(g_input.buffer));
  else
    read_standard_input_line();
  // The host writes into the buffer directly, so the last byte is forced to zero to keep the scan
  // above inside it.
  g_input.buffer[sizeof g_input.buffer - 1] = '\0';
  g_input.index = 0;
  // A stop request throws the fresh line away. Otherwise -2 says that no character was delivered
  // yet: after the line "ab", the next two calls return a and b.
  if (poll_host_T00()) {
    g_input.buffer[0] = '\0';
    return -3;
  }
  return -2;
}

}  // namespace rimz80
