// Internal consistency failures: reported with the failing routine, the
// failed check and two integers. Each one ends the run with status 3, in
// the console program and in the library alike: the caller's state is
// broken and it never gets control back.
#pragma once

namespace assembler {

[[noreturn]] void internal_error_A01(const char* function, const char* diagnostic, int p0, int p1);

}  // namespace assembler
