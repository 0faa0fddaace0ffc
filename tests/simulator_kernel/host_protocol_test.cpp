// Terminal characters, the command table and the commands the kernel
// handles itself.
#include <gtest/gtest.h>

#include <cstring>

#include "recording_host.h"
#include "simulator/engine/kernel/command_table.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/list_select.h"

namespace {

using kerneltest::RecordingHost;

// The handler tests send records to command_handler_M10, so the command table is built before each
// test body, after the kernel has been made fresh. Normal output mode makes numbered messages
// arrive as RIMZ80_MSG_MESSAGE and not as plain text.
class HostProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    kerneltest::fresh_kernel(host);
    rimz80::build_command_table_M10();
    rimz80::set_command_output_mode_M00(rimz80::kModeNormal);
  }
  void TearDown() override { rimz80::exitKernel_M00(); }
  RecordingHost host;
};

TEST_F(HostProtocol, TerminalOutputShowsControlCharactersAsDots) {
  // Five characters go in and five come out: carriage return and 0x7F become dots, while newline
  // and tab pass unchanged.
  for (const char c : std::string("a\r\n\t\x7f")) rimz80::put_terminal_char(c);
  std::string shown;
  // For this message lparam is the character itself, not a pointer to text.
  for (const kerneltest::Sent& s : host.sent)
    if (s.msg == RIMZ80_MSG_CHAR) shown += static_cast<char>(s.lparam);
  EXPECT_EQ(shown, "a.\n\t.");
}

TEST_F(HostProtocol, TerminalInputAsksTheHostWhenTheBufferIsEmpty) {
  int requests = 0;
  host.answer = [&](unsigned msg, uintptr_t, intptr_t lparam) -> intptr_t {
    // The postfix increment counts each input request but lets only the first one fill the buffer
    // with "ab".
    if (msg == RIMZ80_MSG_INPUT && requests++ == 0) std::strcpy(reinterpret_cast<char*>(lparam), "ab");
    return 0;
  };
  // The call that fetches a line still returns -2, and its characters come from the next call on.
  // 'a' and 'b' are then served from the buffer without a request. The fourth call finds it used
  // up and asks again, which makes two requests.
  EXPECT_EQ(rimz80::get_terminal_char(0), -2);
  EXPECT_EQ(rimz80::get_terminal_char(0), 'a');
  EXPECT_EQ(rimz80::get_terminal_char(0), 'b');
  EXPECT_EQ(rimz80::get_terminal_char(0), -2);
  EXPECT_EQ(requests, 2);
  // The second request filled nothing: the old line is not read again.
  EXPECT_EQ(rimz80::get_terminal_char(0), -2);
}

TEST_F(HostProtocol, TerminalInputStopsWhenTheHostAsksToStop) {
  host.answer = [](unsigned msg, uintptr_t, intptr_t lparam) -> intptr_t {
    if (msg == RIMZ80_MSG_INPUT) std::strcpy(reinterpret_cast<char*>(lparam), "ab");
    // A nonzero answer to the poll message asks the kernel to stop. That wins over the waiting
    // input, so the call gives -3.
    return msg == RIMZ80_MSG_POLL ? 1 : 0;
  };
  EXPECT_EQ(rimz80::get_terminal_char(0), -3);
  host.answer = nullptr;
  // The stop does not persist, and the "ab" offered during the stopped call is not handed out: the
  // result is -2, neither -3 nor 'a'.
  EXPECT_EQ(rimz80::get_terminal_char(0), -2);
}

TEST_F(HostProtocol, UnusedCommandCodesSayNotImplemented) {
  for (const uint8_t code : {0, 16}) {
    // The same host serves both codes, so the first one's text is dropped to leave exactly one
    // text to compare.
    host.sent.clear();
    rimz80_command record{};
    record.code = code;
    rimz80::command_handler_M10(&record);
    EXPECT_EQ(host.texts(RIMZ80_MSG_TEXT),
              std::vector<std::string>{"Command number " + std::to_string(code) +
                                       " not implemented yet\n"});
  }
}

// Code 16 is still answered with a text, while 17 is the first code refused as illegal. The report
// comes through the callback, with the code as P0.
TEST_F(HostProtocol, AnIllegalCommandCodeIsAnInternalError) {
  rimz80_command record{};
  record.code = 17;
  rimz80::command_handler_M10(&record);
  ASSERT_EQ(host.callbacks.size(), 1u);
  EXPECT_EQ(host.callbacks[0].text, "func command_M10, diag Illegal command, P0 17, P1 0");
}

TEST_F(HostProtocol, RealtimeQueryWithoutSupportAnswersNine) {
  rimz80_command record{};
  record.code = 11;
  record.action = 16;
  rimz80::command_handler_M10(&record);
  // The answer comes back in the field that carried the request: action goes in as 16 and is
  // overwritten with 9.
  EXPECT_EQ(record.action, 9u);
}

TEST_F(HostProtocol, LogCommandOpensLogFourAndCopiesKernelText) {
  const std::string name = kerneltest::scratch_path("session");
  rimz80_command record{};
  record.code = 10;
  record.action = 23;
  record.text = name.c_str();
  rimz80::command_handler_M10(&record);
  EXPECT_TRUE(host.callbacks.empty());
  rimz80::print_to_host("hello\n");
  // Only the action changes; code 10 and the name stay in the record. After action 2 printed text
  // no longer reaches the log, so the file holds "hello" alone.
  record.action = 2;
  rimz80::command_handler_M10(&record);
  rimz80::print_to_host("not logged\n");
  // The log is read only after shut-down. TearDown then shuts down once more, which exitKernel_M00
  // has to accept.
  rimz80::exitKernel_M00();
  EXPECT_EQ(kerneltest::read_file(name + ".log"), "hello\n");
}

TEST_F(HostProtocol, LogCommandThatCannotOpenIsError1) {
  rimz80_command record{};
  record.code = 10;
  record.action = 23;
  record.text = "/nonexistent/x";
  rimz80::command_handler_M10(&record);
  EXPECT_EQ(host.texts(RIMZ80_MSG_MESSAGE),
            std::vector<std::string>{"Error[1]: Unable to open file \"/nonexistent/x.log\"\n"});
  EXPECT_EQ(host.wparams(RIMZ80_MSG_MESSAGE), std::vector<uintptr_t>{256});
}

// The hook is given the number of texts without the closing null, here 2, so count - 1 picks index
// 1. An answer outside 0 to 1, such as 7, is turned into -1.
TEST(ListSelect, WithoutAHookNothingIsChosen) {
  const char* texts[] = {"one", "two", nullptr};
  rimz80::set_list_select_hook_T00(nullptr);
  EXPECT_EQ(rimz80::run_list_select_dialog(texts, "Pick"), -1);
  rimz80::set_list_select_hook_T00([](const char* const*, int count, const char*) { return count - 1; });
  EXPECT_EQ(rimz80::run_list_select_dialog(texts, "Pick"), 1);
  rimz80::set_list_select_hook_T00([](const char* const*, int, const char*) { return 7; });
  EXPECT_EQ(rimz80::run_list_select_dialog(texts, "Pick"), -1);
  // The hook is shared by the whole process and this test has no fixture, so it removes the hook
  // itself.
  rimz80::set_list_select_hook_T00(nullptr);
}

}  // namespace
