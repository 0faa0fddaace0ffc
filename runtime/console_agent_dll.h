// The agent of the tool libraries: every report goes to the callbacks the
// IDE handed to VyrInitDll.
#pragma once

#include "runtime/console_agent.h"
#include "runtime/tool_host.h"

namespace runtime {

class KeConsoleAgentDll : public KeConsoleAgent {
 public:
  // A null block gives an agent that drops every report and never stops.
  explicit KeConsoleAgentDll(const host_callbacks* host);

  // Sends "<severity word>[<tag>]: <text>" (each part only when present)
  // with kind 14 reported as 10.
  void Message(int kind, const char* text, const char* tag, const char* file,
               std::int32_t pos1, std::int32_t pos2, std::int32_t pos3,
               std::int32_t pos4) override;
  // Sends the text as it is, at (0, 0, line, column).
  void RawMessage(int kind, const char* text, const char* tag, const char* file,
                  std::int32_t line, std::int32_t column) override;
  void FileOpened(const char* name) override;
  std::int16_t PollAbort() override;

 private:
  host_callbacks host_{};
};

// The severity word a message of this kind starts with, or null.
const char* severity_word(int kind);

}  // namespace runtime
