// Numbered messages: templates, slots, the reporting routines and how their
// texts reach the host.
#include <gtest/gtest.h>

#include <span>

#include "recording_host.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/kernel/message_texts.h"

namespace {

using kerneltest::RecordingHost;
using rimz80::MessageTable;

// Each test starts with a fresh kernel in normal mode, because the slots, the output switch and
// the fatal-error state belong to the kernel and would carry over from one test to the next.
class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    kerneltest::fresh_kernel(host);
    rimz80::set_command_output_mode_M00(rimz80::kModeNormal);
  }
  // The number an error raised inside body returned with, or 0.
  template <class Body>
  int raised(Body body) {
    int number = 0;
    rimz80::under_recovery_point(body, &number);
    return number;
  }
  RecordingHost host;
};

TEST_F(Messages, ErrorFillsBothSlotsAndGoesAsMessage1126) {
  // The slots are filled before the error is raised, since error_M00 takes only the number. Each
  // message table has its own slots, so they must be set for the table that will be used.
  rimz80::set_message_text_M00(MessageTable::error, "breakpoint");
  rimz80::set_message_number_M00(MessageTable::error, 2);
  EXPECT_EQ(raised([] { rimz80::error_M00(30); }), 30);
  ASSERT_EQ(host.texts(RIMZ80_MSG_MESSAGE).size(), 1u);
  EXPECT_EQ(host.texts(RIMZ80_MSG_MESSAGE)[0],
            "Error[30]: Conflict with breakpoint definition no 2; ignored\n");
  // The wparam is 256 and not the error's number. The number is kept by the kernel and read with
  // last_error_number_M00.
  EXPECT_EQ(host.wparams(RIMZ80_MSG_MESSAGE)[0], 256u);
  EXPECT_EQ(rimz80::last_error_number_M00(), 30);
}

TEST_F(Messages, FatalErrorGoesToTheCallbackOnceThenAbortsSilently) {
  rimz80::set_message_text_M00(MessageTable::fatal, "found unexpected EOF in file");
  // The number is printed in hex, so 0x100 appears as "100" in the text.
  rimz80::set_message_number_M00(MessageTable::fatal, 0x100);
  rimz80::fatal_error_M00(1);
  ASSERT_EQ(host.callbacks.size(), 1u);
  EXPECT_EQ(host.callbacks[0].kind, 1);
  EXPECT_EQ(host.callbacks[0].text,
            "Fatal error[1]: Input file error: \"found unexpected EOF in file\". Failed tag is 100.");
  // After the first fatal error a second one only abandons the operation, with 46 instead of its
  // own number, and the callback count stays at 1.
  EXPECT_EQ(raised([] { rimz80::fatal_error_M00(4); }), 46);
  EXPECT_EQ(host.callbacks.size(), 1u);
}

TEST_F(Messages, OutputSwitchOffStillAbandonsButSendsNothing) {
  rimz80::set_output_switch_M00(false);
  // The switch silences the host, not the control flow: the error must still return to the
  // recovery point with its number.
  EXPECT_EQ(raised([] { rimz80::error_M00(6); }), 6);
  EXPECT_TRUE(host.sent.empty());
}

TEST_F(Messages, PlainModeSendsNumberedMessagesAsText) {
  rimz80::set_command_output_mode_M00(rimz80::kModePlain);
  // The number is not checked here. The recovery point is still needed, because error_M00 does not
  // return to its caller.
  raised([] { rimz80::error_M00(6); });
  EXPECT_EQ(host.texts(RIMZ80_MSG_TEXT), std::vector<std::string>{"Error[6]: Not implemented yet\n"});
  EXPECT_TRUE(host.texts(RIMZ80_MSG_MESSAGE).empty());
}

// Neither call needs a recovery point, since both return. An internal error reaches the callback
// with kind 0, where a fatal error has kind 1, and it sets the error flag.
TEST_F(Messages, WarningReturnsAndInternalErrorNamesTheFunction) {
  rimz80::warning_M00(12);
  EXPECT_EQ(host.texts(RIMZ80_MSG_MESSAGE), std::vector<std::string>{"Warning[12]: Exit label missing\n"});
  rimz80::internal_error_M00("command_M10", "Illegal command", 17, 0);
  ASSERT_EQ(host.callbacks.size(), 1u);
  EXPECT_EQ(host.callbacks[0].kind, 0);
  EXPECT_EQ(host.callbacks[0].text, "func command_M10, diag Illegal command, P0 17, P1 0");
  EXPECT_TRUE(rimz80::error_flag_M00());
}

struct FormatterFault {
  MessageTable table;
  int number;
  const char* diagnostic;
};

// No slot is filled first, so a template that needs a string (1) or a character (94) finds it
// missing. Number 999 is in neither table. Each fault has to be reported, not formatted with
// garbage.
TEST_F(Messages, TemplateFaultsAreInternalErrors) {
  const FormatterFault cases[] = {
      {MessageTable::error, 1, "missing extra error string"},
      {MessageTable::error, 94, "missing extra error character"},
      {MessageTable::error, 999, "illegal error number"},
      {MessageTable::warning, 999, "illegal warning number"},
  };
  for (const FormatterFault& c : cases) {
    host.callbacks.clear();
    rimz80::message_text_M00(c.table, c.number);
    // Stops before callbacks[0] is read from an empty list.
    ASSERT_FALSE(host.callbacks.empty()) << c.number;
    EXPECT_NE(host.callbacks[0].text.find(c.diagnostic), std::string::npos) << c.number;
  }
}

TEST_F(Messages, AnOverlongInsertionIsCutNeverWrittenPast) {
  const std::string long_text(600, 'x');
  rimz80::set_message_text_M00(MessageTable::error, long_text.c_str());
  const std::string text = rimz80::message_text_M00(MessageTable::error, 1);
  // The whole message is limited to 450 characters, template text included, so the 600 inserted
  // ones are cut. The cut is also reported as an internal error.
  EXPECT_EQ(text.size(), 450u);
  ASSERT_FALSE(host.callbacks.empty());
  EXPECT_NE(host.callbacks[0].text.find("Message too long"), std::string::npos);
}

TEST_F(Messages, EveryTemplateUsesOnlyKnownInsertionBytes) {
  using Table = std::span<const rimz80::MessageText>;
  for (const Table table : {Table(rimz80::kErrorTexts), Table(rimz80::kInfoTexts),
                            Table(rimz80::kWarningTexts), Table(rimz80::kFatalTexts)}) {
    for (const rimz80::MessageText& m : table)
      for (const char* p = m.text; *p; ++p) {
        // Where char is signed, a byte above 127 would be negative and fail the test for c >= 32.
        const auto c = static_cast<unsigned char>(*p);
        // Bytes 3 to 7 mark the places for insertions, and newline is the only other control
        // character allowed. A template with a different one fails here with its number.
        EXPECT_TRUE(c >= 32 || c == '\n' || (c >= 3 && c <= 7)) << m.number;
      }
  }
}

TEST(KernelStateWord, OnlyTheStatesChangeIt) {
  kerneltest::RecordingHost host;
  kerneltest::fresh_kernel(host);
  // A fresh kernel is in none of the states, so even a mask with sixteen bits set matches nothing.
  EXPECT_FALSE(rimz80::in_kernel_state(0xFFFF));
  EXPECT_EQ(rimz80::set_kernel_state(16), 16);
  // The return value is the state after the call. 3 and 0 are not states, so they are ignored and
  // 16 stays.
  EXPECT_EQ(rimz80::set_kernel_state(3), 16);
  EXPECT_EQ(rimz80::set_kernel_state(0), 16);
  // The argument is a mask: 24 is 16 + 8 and shares a bit with state 16, while 8 alone does not.
  EXPECT_TRUE(rimz80::in_kernel_state(24));
  EXPECT_FALSE(rimz80::in_kernel_state(8));
  rimz80::set_kernel_state(8);
  EXPECT_TRUE(rimz80::in_kernel_state(8));
}

}  // namespace
