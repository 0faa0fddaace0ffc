// The console agent: the object through which a tool reports messages,
// comments, input-file dependencies and output files to the IDE that runs
// it. The tool libraries' agent forwards to the IDE's callbacks; the linker
// derives its own agent that writes protocol records instead.
#pragma once

#include <cstdint>

namespace runtime {

class KeConsoleAgent {
 public:
  // Constructing an agent makes it the process's current agent.
  KeConsoleAgent();
  // Destroying the current agent leaves the process without one.
  virtual ~KeConsoleAgent();
  KeConsoleAgent(const KeConsoleAgent&) = delete;
  KeConsoleAgent& operator=(const KeConsoleAgent&) = delete;

  virtual void Message(int kind, const char* text, const char* tag, const char* file,
                       std::int32_t pos1, std::int32_t pos2, std::int32_t pos3,
                       std::int32_t pos4) = 0;
  virtual void RawMessage(int kind, const char* text, const char* tag, const char* file,
                          std::int32_t line, std::int32_t column) = 0;
  virtual void FileOpened(const char* name) = 0;
  // Non-zero when the user asked to stop. An agent without a way to ask
  // (the linker's) never stops the run.
  virtual std::int16_t PollAbort() { return 0; }
};

// The current agent, or null.
KeConsoleAgent* current_agent();

// Message kinds the tools send (the numbers the host receives).
enum AgentKind : int {
  kKindNone = 0,          // a diagnostic line without a severity word
  kKindText = 2,          // plain console text
  kKindWarning = 10,
  kKindError = 11,
  kKindFatal = 12,
  kKindRemark = 14,       // sent to the host as a warning
  kKindNote = 20,
  kKindInfo = 21,         // also "#message" lines
  kKindInternal = 30,
};

}  // namespace runtime
