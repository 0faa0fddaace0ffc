// The IDE line protocol: the linker's agent writes every message, input
// dependency and (in version 2) output file as one record line on a stream,
// standard output unless a test gives another one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/console_agent.h"

namespace linker {

class KeConsoleAgentExe : public runtime::KeConsoleAgent {
 public:
  // The newest agent writes " $$TOOL_EXIT" to its stream at process exit.
  explicit KeConsoleAgentExe(int version, std::FILE* out = stdout);
  ~KeConsoleAgentExe() override;

  void Message(int kind, const char* text, const char* tag, const char* file, std::int32_t pos1,
               std::int32_t pos2, std::int32_t pos3, std::int32_t pos4) override;
  void RawMessage(int kind, const char* text, const char* tag, const char* file,
                  std::int32_t pos1, std::int32_t pos2) override;
  void FileOpened(const char* name) override;
  // Version 2 only; version 1 writes nothing.
  virtual void OutputFile(const char* name);

  int version() const { return version_; }
  // Writes the token that ends the protocol (also done at process exit).
  void WriteExit();

 private:
  void Write(const std::string& record);

  int version_;
  std::FILE* out_;
};

// A text as a quoted value token (without the blank that follows it).
std::string protocol_value(const char* text);

}  // namespace linker
