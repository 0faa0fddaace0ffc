// Internal consistency failures: reported with the failing routine, the
// failed check and two integers. The library run goes on; in the console
// program each one ends the run.
#pragma once

namespace assembler {

void internal_error_A01(const char* function, const char* diagnostic, int p0, int p1);

}  // namespace assembler
