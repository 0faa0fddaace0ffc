// The kernel's recovery point. A numbered error or information message
// leaves the operation in hand by throwing KernelAbort; every export, every
// command and every guarded step catches it where the recovery point is.
#pragma once

#include <new>

namespace rimz80 {

// number: the error or information number, -1 for a silent abort.
struct KernelAbort {
  int number;
};

[[noreturn]] void silent_abort_M00();

// Runs body under a recovery point of its own. Returns true when the body
// completed; otherwise false, with the abort number in *number.
template <class Body>
bool under_recovery_point(Body&& body, int* number = nullptr) {
  try {
    body();
    return true;
  } catch (const KernelAbort& abort) {
    if (number) *number = abort.number;
    return false;
  }
}

// The outermost guard of an export: nothing thrown inside leaves the driver.
// Exhausted memory is fatal error 81; anything else unexpected an internal
// error naming the export.
void report_escaped_exception_M00(const char* export_name, bool out_of_memory);

template <class Body>
void export_guard(const char* export_name, Body&& body) {
  try {
    body();
  } catch (const KernelAbort&) {
  } catch (const std::bad_alloc&) {
    report_escaped_exception_M00(export_name, true);
  } catch (...) {
    report_escaped_exception_M00(export_name, false);
  }
}

// copy_jmp_buf of the debugger services: the recovery point is the C++
// handler in force, so saving and restoring it needs no copy.
inline void copy_jmp_buf(const void*, void*) {}

}  // namespace rimz80
