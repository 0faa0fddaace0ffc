// The assembly window's services inside the driver: the disassembler, the
// program database's address tree and statements, breakpoints, the current
// PC and the host's messages.
#pragma once

namespace rimz80 {

void use_driver_window_services();

}  // namespace rimz80
