// The large-stack runner: a recursion far deeper than a default thread
// stack holds completes, and an exception comes back to the caller.
#include "platform/large_stack.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// About 1 KB of stack per level that the compiler cannot fold away.
int deep(int levels) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(levels);
  if (levels == 0) return frame[0];
  return deep(levels - 1) + 1 + frame[0] * 0;
}

TEST(LargeStack, RecursionBeyondTheDefaultStackCompletes) {
  // 64 MB of frames: eight times a default 8 MB stack.
  constexpr int kLevels = 64 * 1024;
  int result = -1;
  platform::run_on_large_stack([&] { result = deep(kLevels); });
  EXPECT_EQ(result, kLevels);
}

TEST(LargeStack, ExceptionReachesTheCaller) {
  EXPECT_THROW(platform::run_on_large_stack([] { throw std::runtime_error("stop"); }), std::runtime_error);
}

}  // namespace
