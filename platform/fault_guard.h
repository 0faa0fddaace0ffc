// Runs a function under a guard that turns processor faults into a class
// code instead of killing the process. Console programs use it around a whole
// run; a library loaded by a host never installs handlers (the host owns the
// process's signals).
#pragma once

#include <utility>

namespace platform {

// Class codes a guarded call returns; 0 means the function returned.
enum FaultClass : int {
  kNoFault = 0,
  kAccessViolation = 1,  // SIGSEGV, including stack overflow
  kBusError = 2,         // SIGBUS
  kIntegerDivide = 3,    // SIGFPE / FPE_INTDIV
  kIntegerOverflow = 4,  // SIGFPE / FPE_INTOVF
  kIllegalInstruction = 6,  // SIGILL
  kFloatingPoint = 7,    // any other SIGFPE
  kBreakpoint = 8,       // SIGTRAP
};

// Calls fn(context). A fault inside jumps back here and the class code is
// returned; the caller reports it, outside any signal handler. The previous
// handlers and signal stack are restored before returning. Objects on the
// faulting frames are abandoned, not destroyed.
int guarded_call(void (*fn)(void*), void* context);

template <class F>
int guarded_call(F&& f) {
  auto thunk = [](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); };
  return guarded_call(thunk, const_cast<void*>(static_cast<const void*>(&f)));
}

}  // namespace platform
