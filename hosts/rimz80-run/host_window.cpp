#include "hosts/rimz80-run/host_window.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace rimz80run {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
HostWindowState* g_state = nullptr;
std::chrono::steady_clock::time_point g_started;

void on_interrupt(int) { g_interrupted = 1; }

bool stop_requested(HostWindowState& state) {
  if (g_interrupted) return true;
  if (state.timeout_seconds <= 0) return false;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - g_started;
  if (elapsed.count() < state.timeout_seconds) return false;
  state.timed_out = true;
  return true;
}

// One line of standard input, at most 1,023 bytes; end of file gives FFh.
void read_input_line(char* buffer) {
  if (!std::fgets(buffer, RIMZ80_INPUT_BUFFER_SIZE, stdin)) std::strcpy(buffer, "\xFF");
}

intptr_t send(void* ctx, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  auto& state = *static_cast<HostWindowState*>(ctx);
  switch (msg) {
    case RIMZ80_MSG_TEXT:
      // The kernel's text output carries no implicit line end: a macro's
      // message items follow each other on one line.
      std::fputs(reinterpret_cast<const char*>(lparam), stderr);
      return 0;
    case RIMZ80_MSG_MESSAGE: {
      // A message is a line of the console even when its text does not end one.
      const char* text = reinterpret_cast<const char*>(lparam);
      std::fputs(text, stderr);
      if (*text && text[std::strlen(text) - 1] != '\n') std::fputc('\n', stderr);
      return 0;
    }
    case RIMZ80_MSG_CHAR:
      std::fputc(static_cast<int>(lparam & 0xFF), stdout);
      return 0;
    case RIMZ80_MSG_INPUT:
      std::fflush(stdout);
      read_input_line(reinterpret_cast<char*>(lparam));
      return 0;
    case RIMZ80_MSG_POLL: return stop_requested(state) ? 1 : 0;
    case RIMZ80_MSG_ASM_MARK: return static_cast<intptr_t>(wparam);
    default: return 0;
  }
}

}  // namespace

rimz80_host_window make_host_window(HostWindowState& state) {
  g_state = &state;
  g_started = std::chrono::steady_clock::now();
  return rimz80_host_window{send, &state};
}

void host_callback(int kind, const char* text) {
  if (g_state) g_state->error_reported = true;
  std::fprintf(stderr, "%s\n", text ? text : "");
}

void install_interrupt_handler() { std::signal(SIGINT, on_interrupt); }

}  // namespace rimz80run
