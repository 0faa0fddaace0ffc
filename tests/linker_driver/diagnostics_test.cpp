/*
 * Reports errors and warnings and checks their text, the counters and the exit status. A test
 * fills numbered slots through diag_text_arg and its relatives and then reports a message by
 * number. The template for that number has its control characters replaced by slot values, and the
 * result goes to the terminal, the list file or a console agent. capture runs such calls and
 * returns their output with a status, which is 3 where the run was stopped and -1 where the calls
 * ran to their end. Slots, counters and severity settings are global and last from one report to
 * the next.
 */
#include "linker/driver/diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "linker/driver/available_lists.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/files.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/option_handlers.h"
#include "linker/driver/run_status.h"
#include "linker/driver/text_sink.h"
#include "run_capture.h"
#include "runtime/console_agent.h"

namespace {

using linker_test::capture;
using linker_test::kFatalLine;

class DiagnosticsTest : public linker_test::LinkerRunTest {
 protected:
  std::string expand(const char* message_template, bool* fatal = nullptr) {
    linker::TextSink* sink = linker::sink_open_string();
    bool is_fatal = linker::expand_message_text(sink, message_template);
    if (fatal != nullptr) *fatal = is_fatal;
    // The text is copied into a std::string before the sink is closed.
    std::string text = linker::sink_get_string(sink);
    linker::sink_close(sink);
    return text;
  }
  // Works out the exit status from the current global flags and counters. In the tests below it is
  // 2 after an error and 1 after a warning with option S given.
  int end_status() {
    linker::RunOutcome outcome;
    outcome.forced_dump = linker::forced_dump_flag != 0;
    outcome.warnings_affect_status = linker::warnings_affect_status;
    outcome.errors = linker::error_count();
    outcome.warnings = linker::warning_count();
    return linker::end_of_run_status(outcome);
  }
};

struct AgentMessage {
  int kind;
  std::string text;
  std::string tag;
  std::string file;
  int line;
};

// Constructing the agent is enough to draw messages away from the terminal; the test makes no call
// to register it. Null strings are stored as empty ones, so that they can be compared.
class RecordingAgent : public runtime::KeConsoleAgent {
 public:
  void Message(int kind, const char* text, const char* tag, const char* file, std::int32_t pos1,
               std::int32_t, std::int32_t, std::int32_t) override {
    messages.push_back({kind, text ? text : "", tag ? tag : "", file ? file : "", pos1});
  }
  void RawMessage(int, const char*, const char*, const char*, std::int32_t, std::int32_t) override {}
  void FileOpened(const char*) override {}
  std::vector<AgentMessage> messages;
};

TEST_F(DiagnosticsTest, TemplatesAreIndexedByNumber) {
  // The first argument selects errors (true) or warnings (false). Control characters in a template
  // name slots by their code: \4 is slot 4, \a is 7 and \f is 12. \2 marks the message as fatal,
  // and \r has the slot after it expanded as a template.
  EXPECT_STREQ(linker::find_message_text(true, 3),
               "Corrupt file.  Checksum failed in module \4 ( \3 ). Linker checksum is \6, "
               "module checksum is \a\2");
  EXPECT_STREQ(linker::find_message_text(false, 23), "\r\f [\4 (\3)]");
  EXPECT_STREQ(linker::find_message_text(false, 42), "Six multiplied by nine is 54");
  // Numbers without a text give null, a negative one included. Such an error number, here 15, also
  // counts as not fatal.
  EXPECT_EQ(linker::find_message_text(true, 15), nullptr);
  EXPECT_EQ(linker::find_message_text(true, 175), nullptr);
  EXPECT_EQ(linker::find_message_text(false, 8), nullptr);
  EXPECT_EQ(linker::find_message_text(false, -1), nullptr);
  EXPECT_TRUE(linker::error_is_fatal(58));
  EXPECT_TRUE(linker::error_is_fatal(2));
  EXPECT_FALSE(linker::error_is_fatal(46));
  EXPECT_FALSE(linker::error_is_fatal(12));
  EXPECT_FALSE(linker::error_is_fatal(15));
}

TEST_F(DiagnosticsTest, SlotsExpandIntoTemplates) {
  EXPECT_EQ(expand("[\3][\4]"), "[][]");  // never set: nothing
  linker::diag_text_arg(3, "");
  linker::diag_text_arg(4, "b");
  // A null argument clears the slot, which is not the same as setting it to an empty string,
  // though both expand to nothing.
  linker::diag_text_arg(4, static_cast<const char*>(nullptr));
  EXPECT_EQ(linker::diag_text(3), std::string());
  EXPECT_EQ(linker::diag_text(4), nullptr);
  linker::diag_text_arg(5, "c");
  linker::diag_text_arg(10, "d");
  linker::diag_text_arg(12, "e");
  linker::diag_number_arg(6, -1);
  linker::diag_number_arg(7, 0x1234);
  linker::diag_number_arg(8, 0);
  // \n and \f are characters 10 and 12 and so name those slots. Slots 6 to 8 print in hex, with a
  // plain 0 for zero. \16 is octal for 14 and prints slot 6 again as a signed decimal, so -1 shows
  // both as 0xffffffff and as -1.
  EXPECT_EQ(expand("\3\4\5\n\f|\6|\a|\b|\16"), "cde|0xffffffff|0x1234|0|-1");
  bool fatal = true;
  // Characters 1 and 11 name no slot and are copied unchanged. fatal starts as true to show that
  // the call sets it to false.
  EXPECT_EQ(expand("plain \1\13 bytes", &fatal), "plain \1\13 bytes");
  EXPECT_FALSE(fatal);
  EXPECT_EQ(expand("end\2", &fatal), "end");
  EXPECT_TRUE(fatal);
}

TEST_F(DiagnosticsTest, RecordTagSlotNamesTheRecord) {
  linker::diag_record_tag_arg(63);
  EXPECT_EQ(expand("Tag  \t"), "Tag  unknown [63]");
  // The slot holds just the tag number, and the name is looked up during expansion. That is why
  // tag 63, set before the lookup was installed, now gets a name. A null result from the lookup
  // prints as unknown.
  linker::set_record_name_lookup([](std::int32_t tag) -> const char* {
    return tag == 63 ? "t_end" : nullptr;
  });
  EXPECT_EQ(expand("Tag  \t"), "Tag  t_end [63]");
  linker::diag_record_tag_arg(-4);
  EXPECT_EQ(expand("\t"), "unknown [-4]");
  linker::set_record_name_lookup(nullptr);
}

TEST_F(DiagnosticsTest, SlotTextsAfterTheExpandMarkAreTemplates) {
  linker::diag_text_arg(3, "A");
  linker::diag_text_arg(12, "<\3>\2");
  bool fatal = false;
  // Without \r the text of slot 12 is copied as it stands, with \3 and \2 in it. After \r it is
  // expanded, so \3 becomes A and \2 makes the result fatal.
  EXPECT_EQ(expand("\f|\r\f", &fatal), "<\3>\2|<A>");
  EXPECT_TRUE(fatal);
  // A slot that names itself is expanded a bounded number of times.
  linker::diag_text_arg(12, "x\r\f");
  // Only the first four characters are compared, so the test does not fix the exact limit.
  EXPECT_EQ(expand("\r\f").substr(0, 4), "xxxx");
}

TEST_F(DiagnosticsTest, PromotedWarningIsAnErrorThatGoesOn) {
  auto run = capture([] {
    linker::handle_warning_option("w2=e");
    linker::diag_text_arg(3, "X");
    linker::report_warning(2);
  });
  EXPECT_EQ(run.status, -1);
  // The promoted warning keeps its tag w2, but it is printed and counted as an error.
  EXPECT_EQ(run.output, "Error[w2]: Symbol X is redefined in command-line\n");
  EXPECT_EQ(linker::error_count(), 1u);
  EXPECT_EQ(linker::warning_count(), 0u);
  EXPECT_EQ(end_status(), 2);
}

void set_external_slots() {
  linker::diag_text_arg(3, "m.r01");
  linker::diag_text_arg(4, "m");
  linker::diag_text_arg(5, "f");
}

TEST_F(DiagnosticsTest, SeverityChangesOfErrors) {
  auto demoted = capture([] {
    linker::handle_warning_option("e46=w");
    set_external_slots();
    linker::report_error(46);
  });
  EXPECT_EQ(demoted.status, -1);
  EXPECT_EQ(demoted.output, "Warning[e46]: Undefined external \"f\" referred in m ( m.r01 )\n");
  EXPECT_EQ(linker::warning_count(), 1u);

  auto silenced = capture([] {
    linker::handle_warning_option("E46=I");
    set_external_slots();
    linker::report_error(46);
  });
  EXPECT_EQ(silenced.output, "");
  // The counters carry over from the run before: the 1 is the demoted error, and the silenced one
  // adds nothing to either counter.
  EXPECT_EQ(linker::warning_count(), 1u);
  EXPECT_EQ(linker::error_count(), 0u);

  auto fatal_stays = capture([] {
    // A fatal error cannot be silenced: it is still printed as an error and stops the run.
    linker::handle_warning_option("e58=i");
    linker::report_error(58);
  });
  EXPECT_EQ(fatal_stays.status, 3);
  EXPECT_EQ(fatal_stays.output,
            "Error[e58]: No format defined\n" + linker::list_available_formats() + kFatalLine);
}

TEST_F(DiagnosticsTest, WarningSwitchesAndStatus) {
  auto run = capture([] {
    linker::handle_warning_option("S");
    linker::report_warning(10);
  });
  EXPECT_EQ(run.output, "Warning[w10]: No modules to link\n");
  EXPECT_EQ(end_status(), 1);
  // An empty option turns warnings off, so the next report prints nothing.
  linker::handle_warning_option("");
  EXPECT_FALSE(linker::warning_enabled(10));
  EXPECT_EQ(capture([] { linker::report_warning(10); }).output, "");
  linker::handle_warning_option("t");
  EXPECT_FALSE(linker::extra_type_info_flag);
}

TEST_F(DiagnosticsTest, StoppingErrorWithoutFatalMark) {
  linker::diag_text_arg(3, "a.xcl");
  // Error 12 has no fatal mark, so it stops the run without the closing fatal line. With
  // forced_dump_flag set the run goes on, but the error is still counted and the end status is 2.
  auto stopped = capture([] { linker::report_error(12); });
  EXPECT_EQ(stopped.status, 3);
  EXPECT_EQ(stopped.output, "Error[e12]: Unable to open file 'a.xcl'\n");

  linker::reset_run_state();
  linker::forced_dump_flag = 1;
  linker::diag_text_arg(3, "a.xcl");
  auto forced = capture([] { linker::report_error(12); });
  EXPECT_EQ(forced.status, -1);
  EXPECT_EQ(forced.output, "Error[e12]: Unable to open file 'a.xcl'\n");
  EXPECT_EQ(end_status(), 2);
}

TEST_F(DiagnosticsTest, HundredthErrorStopsTheRun) {
  linker::diag_text_arg(3, "m.r01");
  linker::diag_text_arg(4, "m");
  linker::diag_text_arg(5, "f");
  auto run = capture([] {
    // The slots are set once and keep their values through all reports. The first 99 are printed,
    // and the 100th is replaced by the fatal error 2, which stops the run before the loop ends.
    for (int i = 0; i < 200; ++i) linker::report_error(46);
  });
  EXPECT_EQ(run.status, 3);
  std::string line = "Error[e46]: Undefined external \"f\" referred in m ( m.r01 )\n";
  std::string expected;
  for (int i = 0; i < 99; ++i) expected += line;
  expected += std::string("Error[e2]: Too many errors encountered (> 100).\n") + kFatalLine;
  EXPECT_EQ(run.output, expected);
}

TEST_F(DiagnosticsTest, CommandFilePositionPrefix) {
  linker::MessagePosition position;
  position.file = "opts.xcl";
  position.line = 3;
  // The prefix shows the file and the line only; the column does not appear in the expected text.
  position.column = 7;
  linker::set_message_position(position);
  linker::diag_text_arg(3, "-T");
  auto run = capture([] { linker::report_error(36); });
  EXPECT_EQ(run.output, std::string("\"opts.xcl\", 3  Error[e36]: Option -T does not exist\n") +
                            kFatalLine);
}

TEST_F(DiagnosticsTest, AgentGetsTypesTagsAndNoLimit) {
  RecordingAgent agent;
  linker::diag_text_arg(3, "m.r01");
  linker::diag_text_arg(4, "m");
  linker::diag_text_arg(5, "f");
  auto run = capture([] {
    for (int i = 0; i < 150; ++i) linker::report_error(46);
    linker::report_warning(10);
    linker::report_error_text(46, "more");
    // Slot 3 changes only now, because the earlier reports of error 46 still need m.r01 in it.
    linker::diag_text_arg(3, "-T");
    linker::report_error(36);
  });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "");
  // 150 errors, one warning, one error with added text, the fatal error and its closing line make
  // 154. Error 2 is not among them, as the limit on errors does not apply while an agent listens.
  ASSERT_EQ(agent.messages.size(), 154u);
  EXPECT_EQ(agent.messages[0].kind, 11);
  EXPECT_EQ(agent.messages[0].tag, "e46");
  EXPECT_EQ(agent.messages[0].text, "Undefined external \"f\" referred in m ( m.r01 )");
  EXPECT_EQ(agent.messages[150].kind, 10);
  EXPECT_EQ(agent.messages[150].tag, "w10");
  EXPECT_EQ(agent.messages[151].text, "Undefined external \"f\" referred in m ( m.r01 )\nmore");
  EXPECT_EQ(agent.messages[152].kind, 12);
  EXPECT_EQ(agent.messages[152].tag, "e36");
  EXPECT_EQ(agent.messages[152].text, "Option -T does not exist");
  EXPECT_EQ(agent.messages[153].kind, 2);
  EXPECT_EQ(agent.messages[153].text, kFatalLine);
}

TEST_F(DiagnosticsTest, ListOnlyArgumentGoesToTheListFile) {
  std::FILE* list = std::tmpfile();
  ASSERT_NE(list, nullptr);
  linker::set_list_file(list, false);
  linker::forced_dump_flag = 1;
  // With a list file set, the detail goes there alone and the terminal gets just the message line.
  // Once the list file is removed, the same call prints the detail on the terminal.
  auto run = capture([] { linker::report_warning_text(10, true, "detail\n"); });
  EXPECT_EQ(run.output, "Warning[w10]: No modules to link\n");
  // A stream that was just written must be repositioned before it can be read.
  std::rewind(list);
  char text[200] = {};
  std::size_t got = std::fread(text, 1, sizeof text - 1, list);
  EXPECT_EQ(std::string(text, got), "Warning[w10]: No modules to link\ndetail\n");
  // The list file is detached before it is closed, so that the report below cannot write to a
  // closed stream.
  linker::set_list_file(nullptr, false);
  std::fclose(list);

  auto terminal = capture([] { linker::report_warning_text(10, true, "detail\n"); });
  EXPECT_EQ(terminal.output, "Warning[w10]: No modules to link\ndetail\n");
}

TEST_F(DiagnosticsTest, UnknownNumberIsAnInternalError) {
  auto run = capture([] { linker::report_error(15); });
  EXPECT_EQ(run.status, 3);
  // Error 15 has no text, so reporting it turns into an internal error that stops the run. P0
  // shows the number that was asked for.
  EXPECT_NE(run.output.find("\nIn function: do_diagnostic\nDiagnostic: unknown error number\n"
                            "P0: 15    P1: 1\n"),
            std::string::npos);
}

}  // namespace
