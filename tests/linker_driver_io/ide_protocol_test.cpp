#include "linker/driver/ide_protocol.h"

#include <gtest/gtest.h>

#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/ide_agent.h"
#include "tests/linker_driver/run_capture.h"

namespace {

// An agent writing into a temporary file, read back as text.
class AgentOutput {
 public:
  explicit AgentOutput(int version) : file_(std::tmpfile()), agent_(version, file_) {}
  ~AgentOutput() { std::fclose(file_); }
  linker::KeConsoleAgentExe& agent() { return agent_; }
  std::string text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string out;
    for (int c; (c = std::getc(file_)) != EOF;) out += static_cast<char>(c);
    std::rewind(file_);
    return out;
  }

 private:
  std::FILE* file_;
  linker::KeConsoleAgentExe agent_;
};

TEST(IdeProtocolTest, RecordsByteForByte) {
  AgentOutput out(1);
  out.agent().Message(11, "Option -T does not exist", "e36", nullptr, 0, 0, 0, 0);
  out.agent().Message(2, "", nullptr, "", 0, 0, 0, 0);
  out.agent().Message(10, "t", "w58", "/d/t.xcl", 3, 4, 3, 4);
  out.agent().Message(30, "x", nullptr, nullptr, -1, 0, 0, 0);
  out.agent().RawMessage(21, "note", "c1", "f", 5, 6);
  out.agent().FileOpened("/d/a.r01");
  out.agent().FileOpened("");
  out.agent().OutputFile("/d/o.hex");  // version 1: nothing
  EXPECT_EQ(out.text(),
            "$$TOOL_BEGIN $$VERSION \"1\" $$MSG_BEGIN $$MSG_POS \"0\" \"0\" \"0\" \"0\" $$TYPE \"11\" "
            "$$TAG \"e36\" $$TXT_BEGIN \"Option -T does not exist\" $$TOOL_END \n"
            "$$TOOL_BEGIN $$VERSION \"1\" $$MSG_BEGIN $$MSG_POS \"0\" \"0\" \"0\" \"0\" $$TYPE \"2\" "
            "$$TOOL_END \n"
            "$$TOOL_BEGIN $$VERSION \"1\" $$MSG_BEGIN $$MSG_POS \"3\" \"4\" \"3\" \"4\" $$TYPE \"10\" "
            "$$TAG \"w58\" $$FILEPATH \"/d/t.xcl\" $$TXT_BEGIN \"t\" $$TOOL_END \n"
            "$$TOOL_BEGIN $$VERSION \"1\" $$MSG_BEGIN $$MSG_POS \"4294967295\" \"0\" \"0\" \"0\" "
            "$$TYPE \"30\" $$TXT_BEGIN \"x\" $$TOOL_END \n"
            "$$TOOL_BEGIN $$VERSION \"1\" $$COM_BEGIN $$COM_POS \"5\" \"6\" $$TYPE \"21\" $$TAG \"c1\" "
            "$$FILEPATH \"f\" $$TXT_BEGIN \"note\" $$TOOL_END \n"
            "$$TOOL_BEGIN $$VERSION \"1\" $$DEP_BEGIN $$FILEPATH \"/d/a.r01\" $$TOOL_END \n"
            "$$TOOL_BEGIN $$VERSION \"1\" $$DEP_BEGIN $$TOOL_END \n");
}

TEST(IdeProtocolTest, VersionTwoWritesOutputRecordsAndTheExitToken) {
  AgentOutput out(2);
  out.agent().OutputFile("/d/o.hex");
  out.agent().WriteExit();
  EXPECT_EQ(out.text(), "$$TOOL_BEGIN $$VERSION \"2\" $$OUT_BEGIN $$FILEPATH \"/d/o.hex\" $$TOOL_END \n"
                        " $$TOOL_EXIT");
}

TEST(IdeProtocolTest, ValueEscapes) {
  EXPECT_EQ(linker::protocol_value("a\"b\\c\nd\re\ff\bg\th\a"),
            "\"a\\\"b\\\\c\\nd\\re\\ff\\bg\th\a\"");
}

TEST(IdeProtocolTest, OnlyTheExactArgumentsMakeAnAgent) {
  EXPECT_EQ(linker::create_console_agent("--ide"), nullptr);
  EXPECT_EQ(linker::create_console_agent("--IDE3"), nullptr);
  EXPECT_EQ(linker::create_console_agent("-IDE"), nullptr);
  EXPECT_EQ(linker::create_console_agent(nullptr), nullptr);
  EXPECT_EQ(linker::ide_agent(), nullptr);
}

class IdeDiagnosticsTest : public linker_test::LinkerRunTest {};

// A fatal error under the agent: the message record, then the fatal line as
// a plain-text record.
TEST_F(IdeDiagnosticsTest, FatalErrorGivesTwoRecords) {
  AgentOutput out(2);
  linker::MessagePosition position;
  position.file = "/d/t.xcl";
  position.line = 3;
  position.column = 3;
  linker::set_message_position(position);
  linker::diag_text_arg(3, "-T");
  auto run = linker_test::capture([] { linker::report_error(36); });
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(out.text(),
            "$$TOOL_BEGIN $$VERSION \"2\" $$MSG_BEGIN $$MSG_POS \"3\" \"3\" \"3\" \"3\" $$TYPE \"12\" "
            "$$TAG \"e36\" $$FILEPATH \"/d/t.xcl\" $$TXT_BEGIN \"Option -T does not exist\" $$TOOL_END \n"
            "$$TOOL_BEGIN $$VERSION \"2\" $$MSG_BEGIN $$MSG_POS \"0\" \"0\" \"0\" \"0\" $$TYPE \"2\" "
            "$$TXT_BEGIN \"\\nFatal!\a Execution terminated...\\n\" $$TOOL_END \n");
}

}  // namespace
