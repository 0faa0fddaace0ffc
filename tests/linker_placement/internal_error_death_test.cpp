// An overflowing addition through the linker's real failure path: the child
// process prints the internal-error report on standard output and ends with
// status 3.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "linker/placement/checked_int64.h"

namespace linker {
namespace {

// status keeps -1 when the pipe can't be made or a signal ends the child, so it can't be mistaken
// for a real exit code, which lies between 0 and 255.
struct ChildResult {
  std::string output;
  int status = -1;
};

template <class Body>
ChildResult run_in_child(Body body) {
  ChildResult result;
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return result;
  // Text still buffered here would be copied into the child by fork and flushed there into the
  // pipe, ahead of the report.
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[1]);
    body();
    std::fflush(stdout);
    // 99 differs from the 3 the test expects, so a body that returns fails the status check. _exit
    // also skips the atexit handlers and static destructors inherited from the parent.
    _exit(99);  // the body was expected not to return
  }
  // read reports end of file only once the last write end is closed. With this copy left open the
  // loop below would wait forever.
  close(pipe_ends[1]);
  char chunk[512];
  // The pipe is drained before waitpid, because a child with more output than the pipe holds would
  // block in its write and never exit.
  for (ssize_t n; (n = read(pipe_ends[0], chunk, sizeof chunk)) > 0;)
    result.output.append(chunk, static_cast<std::size_t>(n));
  close(pipe_ends[0]);
  int wait_status = 0;
  if (waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status))
    result.status = WEXITSTATUS(wait_status);
  return result;
}

TEST(InternalErrorReport, OverflowEndsTheRunWithTheBannerAndStatus3) {
  const ChildResult result = run_in_child([] {
    // volatile keeps the compiler from working out the sum in advance, so the overflow happens at
    // run time in the child.
    volatile std::int64_t big = CheckedInt64::kMaxMagnitude;
    const CheckedInt64 sum = CheckedInt64::FromSigned64(big) + CheckedInt64::FromSigned64(1);
    std::printf("%llu\n", static_cast<unsigned long long>(sum.Word()));
  });
  const std::string expected =
      "\n               * * *   I N T E R N A L   E R R O R   * * *\n"
      "\nIn function: \nDiagnostic: Overflow!\n\nP0: 0    P1: 0\n\n"
      "Dear User,\n"
      "please send us a copy of the source file(s) that were linked when\n"
      "the internal error occurred.  Even better is if you could try to\n"
      "pinpoint the problem with a small sample program.\n"
      "In addition to the source file(s) we would like to receive information on:\n"
      "  1. Error message (as above)\n"
      "  2. Software version (see sign-on message)\n"
      "  3. Hardware (memory etc.) and operating system version\n"
      "  4. Where and when you bought the software\n"
      "Please send the report to your distributor or to the nearest Vyr Systems\n"
      "office.  For further information please see the Software Performance Report\n"
      "that can be found in your manual.\n"
      "\n"
      "\n"
      "                           T H A N K   Y O U !\a\n";
  EXPECT_EQ(result.output, expected);
  EXPECT_EQ(result.status, 3);
}

}  // namespace
}  // namespace linker
