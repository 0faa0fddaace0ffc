#include "platform/fault_guard.h"

#include <csetjmp>
#include <csignal>
#include <cstdlib>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The innermost active guard; a nested guard saves and restores it.
sigjmp_buf* active_guard = nullptr;

int classify(int sig, const siginfo_t* info) {
  switch (sig) {
    case SIGSEGV: return kAccessViolation;
    case SIGBUS: return kBusError;
    case SIGILL: return kIllegalInstruction;
    case SIGTRAP: return kBreakpoint;
    case SIGFPE:
      if (info != nullptr && info->si_code == FPE_INTDIV) return kIntegerDivide;
      if (info != nullptr && info->si_code == FPE_INTOVF) return kIntegerOverflow;
      return kFloatingPoint;
    default: return kAccessViolation;
  }
}

// Runs on the alternate stack; only jumps, reporting is the caller's job.
void on_fault(int sig, siginfo_t* info, void*) {
  siglongjmp(*active_guard, classify(sig, info));
}

}  // namespace

int guarded_call(void (*fn)(void*), void* context) {
  // Large enough for the handler even when the fault is a stack overflow.
  constexpr std::size_t kAltStackSize = 1 << 16;
  void* alt_memory = std::malloc(kAltStackSize);
  stack_t alt{}, old_alt{};
  alt.ss_sp = alt_memory;
  alt.ss_size = kAltStackSize;
  alt.ss_flags = 0;
  bool have_alt = alt_memory != nullptr && sigaltstack(&alt, &old_alt) == 0;

  struct sigaction action{}, old_actions[kSignalCount];
  action.sa_sigaction = on_fault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &old_actions[i]);

  sigjmp_buf here;
  sigjmp_buf* outer = active_guard;
  // volatile: read after a siglongjmp back into this frame.
  volatile int result = sigsetjmp(here, 1);
  if (result == 0) {
    active_guard = &here;
    fn(context);
  }
  active_guard = outer;

  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &old_actions[i], nullptr);
  if (have_alt) {
    // A disabled old stack is restored as disabled.
    sigaltstack(&old_alt, nullptr);
  }
  std::free(alt_memory);
  return result;
}

}  // namespace platform
