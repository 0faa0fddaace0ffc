#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/console_agent.h"
#include "runtime/console_lines.h"

namespace {

struct Raw {
  int kind;
  std::string text, tag, file;
  int line, column;
  bool operator==(const Raw&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Raw& r) {
  return out << "{" << r.kind << ", \"" << r.text << "\", \"" << r.tag << "\", \"" << r.file
             << "\", " << r.line << ", " << r.column << "}";
}

class RecordingAgent : public runtime::KeConsoleAgent {
 public:
  std::vector<Raw> sent;
  void Message(int, const char*, const char*, const char*, std::int32_t, std::int32_t,
               std::int32_t, std::int32_t) override {
    ADD_FAILURE() << "the reparser sends raw messages only";
  }
  void RawMessage(int kind, const char* text, const char* tag, const char* file,
                  std::int32_t line, std::int32_t column) override {
    sent.push_back({kind, text, tag, file, line, column});
  }
  void FileOpened(const char*) override {}
};

std::vector<Raw> reparse(const std::string& console_text) {
  RecordingAgent agent;
  runtime::start_console_lines();
  runtime::buffer_output_text(console_text);
  runtime::finish_console_lines();
  return agent.sent;
}

TEST(ConsoleReparser, LinesBecomeMessages) {
  struct Case {
    std::string text;
    std::vector<Raw> sent;
  };
  const Case cases[] = {
      {"\xC1" "7\n\xC0\"a.c\",12  Error[45]: x\n", {{11, "Error[45]: x", "45", "a.c", 12, 7}}},
      {"\xC0\"b.c\",3  Warning[101]: unused\n", {{10, "Warning[101]: unused", "101", "b.c", 3, 0}}},
      {"\xC0\"b.c\",3  Error: no number\n", {{11, "Error: no number", "0", "b.c", 3, 0}}},
      {"\xC0Warning:  77 x\n", {{10, "Warning:  77 x", "77", "", 0, 0}}},
      // The file name may itself hold the words; the search starts behind the line.
      {"\xC0\"Error[9].c\",4  Warning[2]: w\n", {{10, "Warning[2]: w", "2", "Error[9].c", 4, 0}}},
      {"\xC0\"c.c\",5  no severity\n", {{0, "no severity", "0", "c.c", 5, 0}}},
      {"\xC1-5\n\xC0\"a.c\",1  Error[1]: e\n", {{11, "Error[1]: e", "1", "a.c", 1, 0}}},
      {"Compiling a.c\n", {{2, "Compiling a.c", "0", "", 0, 0}}},
      {"#message hello\n", {{21, "#message hello", "0", "", 0, 0}}},
      {"\xC2xnote\n", {{20, "note", "0", "", 0, 0}}},
      {"\xC3info\n", {{21, "info", "0", "", 0, 0}}},
      {"\xC8" "fatal\n", {{12, "fatal", "0", "", 0, 0}}},
      {"\xC9internal\n", {{30, "internal", "0", "", 0, 0}}},
      {"\xC4kept whole\n", {{2, "\xC4kept whole", "0", "", 0, 0}}},
      {"\xC2\n", {{20, "", "0", "", 0, 0}}},
      {"\n\n", {}},
      {"\xC1" "9\n", {}},
      // A plain line resets the column; a diagnostic line keeps it.
      {"\xC1" "9\nplain\n\xC0" "Error[3]: e\n",
       {{2, "plain", "0", "", 0, 0}, {11, "Error[3]: e", "3", "", 0, 0}}},
      {"\xC1" "9\n\xC0" "Error[3]: e\n\xC0" "Error[4]: f\n",
       {{11, "Error[3]: e", "3", "", 0, 9}, {11, "Error[4]: f", "4", "", 0, 9}}},
      // A line without its line feed is sent at the end of the run.
      {"one\ntwo", {{2, "one", "0", "", 0, 0}, {2, "two", "0", "", 0, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(reparse(c.text), c.sent) << c.text;
}

TEST(ConsoleReparser, LongLinesAndFileNamesAreCut) {
  std::string line(1200, 'x');
  auto sent = reparse(line + "\nnext\n");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, std::string(1000, 'x'));
  EXPECT_EQ(sent[1].text, "next");

  std::string name(400, 'n');
  sent = reparse("\xC0\"" + name + "\",8  Error[1]: e\n");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].file, std::string(263, 'n'));
  EXPECT_EQ(sent[0].line, 8);
  EXPECT_EQ(sent[0].text, "Error[1]: e");
}

TEST(ConsoleReparser, TextArrivesInPieces) {
  RecordingAgent agent;
  runtime::start_console_lines();
  for (char c : std::string("ab\ncd")) runtime::buffer_output_text(std::string(1, c));
  ASSERT_EQ(agent.sent.size(), 1u);
  EXPECT_EQ(agent.sent[0].text, "ab");
  runtime::buffer_output_text("e\n");
  ASSERT_EQ(agent.sent.size(), 2u);
  EXPECT_EQ(agent.sent[1].text, "cde");
}

TEST(ConsoleReparser, EveryRunStartsEmpty) {
  {
    RecordingAgent agent;
    runtime::start_console_lines();
    runtime::buffer_output_text("\xC1" "4\nleft over");
  }
  auto sent = reparse("\xC0" "Error[1]: e\n");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, "Error[1]: e");
  EXPECT_EQ(sent[0].column, 0);
}

TEST(ConsoleReparser, WithoutAnAgentLinesAreDropped) {
  // The host-layer tests leave the library's agent behind in a shared run.
  if (runtime::current_agent() != nullptr) GTEST_SKIP() << "an agent is current";
  runtime::start_console_lines();
  runtime::buffer_output_text("dropped\n\xC0" "Error[1]: e\npending");
  runtime::finish_console_lines();
  // Lines that found no agent are gone: an agent made afterwards sees only
  // its own run's lines, not a backlog.
  RecordingAgent agent;
  runtime::buffer_output_text("next\n");
  runtime::finish_console_lines();
  EXPECT_EQ(agent.sent, (std::vector<Raw>{{2, "next", "0", "", 0, 0}}));
}

}  // namespace
