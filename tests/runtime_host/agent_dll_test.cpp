#include "runtime/console_agent_dll.h"

#include <gtest/gtest.h>

#include "tests/runtime_host/recording_host.h"

namespace {

using test_support::RecordingHost;

TEST(KeConsoleAgentDll, MessageBuildsSeverityTagAndText) {
  struct Case {
    int kind;
    const char* text;
    const char* tag;
    int sent_kind;
    const char* sent_text;
  };
  const Case cases[] = {
      {11, "Undefined symbol", "e27", 11, "Error[e27]: Undefined symbol"},
      {14, "x", "w3", 10, "Remark[w3]: x"},
      {10, "y", nullptr, 10, "Warning: y"},
      {12, "z", "e1", 12, "Fatal Error[e1]: z"},
      {31, "z", nullptr, 31, "Fatal Error: z"},
      {30, "boom", nullptr, 30, "Internal Error: boom"},
      {2, "plain text", nullptr, 2, "plain text"},
      {20, "t", "7", 20, "[7]: t"},
      {11, nullptr, "e5", 11, "Error[e5]: "},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    host_callbacks callbacks = host.callbacks();
    runtime::KeConsoleAgentDll agent(&callbacks);
    agent.Message(c.kind, c.text, c.tag, "a.c", 1, 2, 3, 4);
    ASSERT_EQ(host.messages.size(), 1u) << c.sent_text;
    const auto& m = host.messages[0];
    EXPECT_EQ(m.kind, c.sent_kind) << c.sent_text;
    EXPECT_EQ(m.text, c.sent_text);
    EXPECT_EQ(m.has_tag, c.tag != nullptr);
    EXPECT_EQ(m.file, "a.c");
    EXPECT_EQ((std::vector<int>{m.pos[0], m.pos[1], m.pos[2], m.pos[3]}),
              (std::vector<int>{1, 2, 3, 4}));
  }
}

TEST(KeConsoleAgentDll, RawMessageFileAndPoll) {
  RecordingHost host;
  host_callbacks callbacks = host.callbacks();
  runtime::KeConsoleAgentDll agent(&callbacks);
  agent.RawMessage(11, "Error[45]: x", "45", "a.c", 12, 7);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Error[45]: x");
  EXPECT_EQ((std::vector<int>{host.messages[0].pos[0], host.messages[0].pos[1],
                              host.messages[0].pos[2], host.messages[0].pos[3]}),
            (std::vector<int>{0, 0, 12, 7}));

  agent.FileOpened("/x/b.h");
  EXPECT_EQ(host.opened, std::vector<std::string>{"/x/b.h"});

  EXPECT_EQ(agent.PollAbort(), 0);
  host.poll_answer = 0x10000;  // non-zero, though its low 16 bits are not
  EXPECT_NE(agent.PollAbort(), 0);
  EXPECT_EQ(host.polls, 2);
}

TEST(KeConsoleAgentDll, NullHostDropsEverything) {
  runtime::KeConsoleAgentDll agent(nullptr);
  agent.Message(11, "x", "1", nullptr, 0, 0, 0, 0);
  agent.RawMessage(2, "x", "0", "", 0, 0);
  agent.FileOpened("a");
  EXPECT_EQ(agent.PollAbort(), 0);
}

TEST(KeConsoleAgent, NewestAgentIsCurrentUntilDestroyed) {
  {
    runtime::KeConsoleAgentDll first(nullptr);
    EXPECT_EQ(runtime::current_agent(), &first);
    auto* second = new runtime::KeConsoleAgentDll(nullptr);
    EXPECT_EQ(runtime::current_agent(), second);
    delete second;
    EXPECT_EQ(runtime::current_agent(), nullptr);
  }
  EXPECT_EQ(runtime::current_agent(), nullptr);
}

}  // namespace
