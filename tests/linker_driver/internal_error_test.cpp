/*
 * Checks the text and exit status of the fatal error reports, reached by a direct call, through an
 * agent object and through a guarded run. The direct cases stay in this process: capture() gives
 * back the printed text together with the status at which the run ended. The guarded cases need a
 * process that really exits, so they run as death tests and match a pattern on standard error
 * instead.
 */
#include "linker/driver/internal_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "linker/driver/guarded_run.h"
#include "run_capture.h"
#include "runtime/console_agent.h"

namespace {

using linker_test::capture;

class InternalErrorTest : public linker_test::LinkerRunTest {};

constexpr char kBanner[] = "\n               * * *   I N T E R N A L   E R R O R   * * *\n";
constexpr char kSupport[] =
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

TEST_F(InternalErrorTest, BannerNamesFunctionDiagnosticAndValues) {
  auto run = capture([] { linker::internal_error("place_block - M07", "no room", -1, 7); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, std::string(kBanner) +
                            "\nIn function: place_block - M07\nDiagnostic: no room\n"
                            "P0: -1    P1: 7\n\n" + kSupport);
}

// The text "value " takes 6 of the 2000 characters, so 1994 of the 3000 z's remain. This form
// carries no function name and no values, which shows as an empty name and two zeros.
TEST_F(InternalErrorTest, FormattedDiagnosticIsCutAt2000Characters) {
  std::string long_text(3000, 'z');
  auto run = capture([&] { linker::internal_error_f("value %s", long_text.c_str()); });
  std::string expected_diagnostic = "value " + std::string(1994, 'z');
  EXPECT_NE(run.output.find("\nIn function: \nDiagnostic: " + expected_diagnostic + "\nP0: 0    P1: 0\n"),
            std::string::npos);
}

class CollectingAgent : public runtime::KeConsoleAgent {
 public:
  void Message(int kind, const char* text, const char* tag, const char*, std::int32_t,
               std::int32_t, std::int32_t, std::int32_t) override {
    kinds.push_back(kind);
    texts.emplace_back(text);
    // Stays true once a message has carried a tag, so a later untagged message cannot hide it.
    tagged = tagged || tag != nullptr;
  }
  void RawMessage(int, const char*, const char*, const char*, std::int32_t, std::int32_t) override {}
  void FileOpened(const char*) override {}
  std::vector<int> kinds;
  std::vector<std::string> texts;
  bool tagged = false;
};

TEST_F(InternalErrorTest, AgentGetsOneMessageAndNoBanner) {
  // Constructing the agent is all that is done to have the message delivered to it, so it must be
  // alive while the body of capture() runs.
  CollectingAgent agent;
  std::string long_text(1500, 'q');
  auto run = capture([&] { linker::internal_error("f", long_text.c_str(), 1, 2); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "");
  // This check must stop the test on failure, because texts[0] is read below.
  ASSERT_EQ(agent.kinds, std::vector<int>{30});
  EXPECT_FALSE(agent.tagged);
  EXPECT_EQ(agent.texts[0].size(), 999u);
  // The two headings take 27 characters, so character 28 is the first q of the diagnostic.
  EXPECT_EQ(agent.texts[0].substr(0, 28), "In function: f\nDiagnostic: q");
}

// Both the pointer and its target are volatile, so the compiler must load the null and make the
// store instead of reasoning it away.
volatile int* volatile null_target = nullptr;

// A real access violation: under UBSan the write must not stop at the
// sanitizer's null check before the processor faults.
__attribute__((no_sanitize("undefined"))) void write_through_null(int, char**) { *null_target = 1; }

// The guarded runs end the process, so they run as death tests with the
// standard output sent where the test can read it.
void run_guarded_to_stderr(linker::ProgramBody body) {
  // With no hook the end of the run exits the process, which EXPECT_EXIT needs; a throwing hook
  // would not end it.
  linker::set_fatal_exit_hook(nullptr);
  // EXPECT_EXIT matches its pattern against standard error, while the report goes to standard
  // output.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  char name[] = "tovik";
  char* argv[] = {name, nullptr};
  linker::run_guarded(body, 1, argv);
}

TEST(GuardedRunDeathTest, NullPointerWriteIsAnInternalError) {
  EXPECT_EXIT(run_guarded_to_stderr(write_through_null),
              testing::ExitedWithCode(3),
              "\nIn function: unknown\nDiagnostic: unexpected exception\nP0: 1    P1: 0\n\n"
              "Dear User,");
}

// A thrown int is reported with P0 as 0, where the null write above gives 1. A bad_alloc gets the
// out of memory report instead, with the same status 3.
TEST(GuardedRunDeathTest, EscapingExceptionsDoNotTerminate) {
  EXPECT_EXIT(run_guarded_to_stderr([](int, char**) { throw 42; }), testing::ExitedWithCode(3),
              "Diagnostic: unexpected exception\nP0: 0    P1: 0\n");
  EXPECT_EXIT(run_guarded_to_stderr([](int, char**) { throw std::bad_alloc(); }),
              testing::ExitedWithCode(3), "L I N K E R   O U T   O F   M E M O R Y");
}

}  // namespace
