// The host side of the driver's window messages in --host mode.
#pragma once

#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80run {

struct HostWindowState {
  double timeout_seconds = 0;
  bool error_reported = false;  // the callback received a fatal or internal error
  bool timed_out = false;       // a poll was answered with a stop for --timeout
};

// The window and callback for SetMainWindowHandle_T00; the timer of
// --timeout starts now.
rimz80_host_window make_host_window(HostWindowState& state);
void host_callback(int kind, const char* text);
// SIGINT makes the next poll ask for a stop.
void install_interrupt_handler();

}  // namespace rimz80run
