// Batch mode: the kernel's own diagnostics callback, which also ends the
// process, the batch run after start-up and the batch time-out test.
#pragma once

namespace rimz80 {

void default_callback_M00(int kind, const char* text);
// Runs the program to its end and writes the batch output; ends the process
// with the run's status when that is not 0.
void batch_run_M00();
// Without a window: true, with the time-out stop text set, when the cycle
// counter has passed "-MAX_CC".
bool batch_time_out_M00();

}  // namespace rimz80
