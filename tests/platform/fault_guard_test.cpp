#include "platform/fault_guard.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <csignal>

namespace {

volatile int* volatile null_pointer = nullptr;
volatile int zero = 0;
volatile double zero_double = 0.0;

// The faults must reach the processor: under UBSan the null write and the
// division would otherwise stop at the sanitizer's own checks before any
// signal is raised.
__attribute__((no_sanitize("undefined"))) void write_through_null() { *null_pointer = 1; }
__attribute__((no_sanitize("undefined"))) void divide_by_zero() {
  volatile int r = 7 / zero;
  (void)r;
}

#pragma GCC diagnostic ignored "-Winfinite-recursion"
int runaway(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return runaway(depth + 1) + frame[0];
}

TEST(FaultGuard, ReturnsZeroWhenTheCallReturns) {
  int calls = 0;
  EXPECT_EQ(platform::guarded_call([&] { ++calls; }), 0);
  EXPECT_EQ(calls, 1);
}

TEST(FaultGuard, ClassifiesEachFault) {
  struct Case {
    const char* what;
    void (*fault)();
    int expected;
  };
  const Case cases[] = {
      {"null write", write_through_null, platform::kAccessViolation},
      {"runaway recursion", [] { runaway(0); }, platform::kAccessViolation},
      {"integer division by zero", divide_by_zero, platform::kIntegerDivide},
      {"trap instruction", [] { __builtin_trap(); }, platform::kIllegalInstruction},
      {"floating division by zero",
       [] {
         feenableexcept(FE_DIVBYZERO);
         volatile double r = 1.0 / zero_double;
         (void)r;
       },
       platform::kFloatingPoint},
      {"bus error", [] { std::raise(SIGBUS); }, platform::kBusError},
      {"breakpoint", [] { std::raise(SIGTRAP); }, platform::kBreakpoint},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::guarded_call(c.fault), c.expected) << c.what;
    fedisableexcept(FE_ALL_EXCEPT);
  }
  // The process goes on and the guard is reusable.
  EXPECT_EQ(platform::guarded_call([] {}), 0);
}

TEST(FaultGuard, RestoresThePreviousHandler) {
  struct sigaction before{}, after{};
  sigaction(SIGSEGV, nullptr, &before);
  platform::guarded_call([] { write_through_null(); });
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(before.sa_handler, after.sa_handler);
}

TEST(FaultGuard, NestedGuardsReportToTheInnermost) {
  int inner = -1;
  int outer = platform::guarded_call([&] {
    inner = platform::guarded_call([] { write_through_null(); });
  });
  EXPECT_EQ(inner, platform::kAccessViolation);
  EXPECT_EQ(outer, 0);
}

}  // namespace
