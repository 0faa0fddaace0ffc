#include "linker/driver/ide_protocol.h"

#include <cstdlib>

namespace linker {
namespace {

// The agent whose stream gets the exit token; the handler is registered once.
KeConsoleAgentExe* exit_writer = nullptr;
bool exit_handler_registered = false;

void write_exit_at_process_end() {
  if (exit_writer != nullptr) exit_writer->WriteExit();
}

// A record is a sequence of tokens, each followed by one blank.
class Record {
 public:
  explicit Record(int version) {
    word("$$TOOL_BEGIN");
    word("$$VERSION");
    number(static_cast<std::uint32_t>(version));
  }
  void word(const char* token) {
    text_ += token;
    text_ += ' ';
  }
  void number(std::uint32_t value) {
    text_ += '"';
    text_ += std::to_string(value);
    text_ += "\" ";
  }
  void value(const char* text) {
    text_ += protocol_value(text);
    text_ += ' ';
  }
  // Tag, file and text appear only when present and not empty.
  void optional(const char* token, const char* text) {
    if (text == nullptr || text[0] == '\0') return;
    word(token);
    value(text);
  }
  std::string finish() {
    word("$$TOOL_END");
    text_ += '\n';
    return text_;
  }

 private:
  std::string text_;
};

// Positions are 32-bit values printed unsigned.
std::uint32_t position(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

std::string protocol_value(const char* text) {
  std::string result = "\"";
  for (const char* p = text; *p != '\0'; ++p) {
    switch (*p) {
      case '\b': result += "\\b"; break;
      case '\n': result += "\\n"; break;
      case '\f': result += "\\f"; break;
      case '\r': result += "\\r"; break;
      case '"': result += "\\\""; break;
      case '\\': result += "\\\\"; break;
      default: result += *p;
    }
  }
  result += '"';
  return result;
}

KeConsoleAgentExe::KeConsoleAgentExe(int version, std::FILE* out) : version_(version), out_(out) {
  exit_writer = this;
  if (!exit_handler_registered) {
    exit_handler_registered = true;
    std::atexit(write_exit_at_process_end);
  }
}

KeConsoleAgentExe::~KeConsoleAgentExe() {
  if (exit_writer == this) exit_writer = nullptr;
}

void KeConsoleAgentExe::Message(int kind, const char* text, const char* tag, const char* file,
                                std::int32_t pos1, std::int32_t pos2, std::int32_t pos3,
                                std::int32_t pos4) {
  Record record(version_);
  record.word("$$MSG_BEGIN");
  record.word("$$MSG_POS");
  record.number(position(pos1));
  record.number(position(pos2));
  record.number(position(pos3));
  record.number(position(pos4));
  record.word("$$TYPE");
  record.number(static_cast<std::uint32_t>(kind));
  record.optional("$$TAG", tag);
  record.optional("$$FILEPATH", file);
  record.optional("$$TXT_BEGIN", text);
  Write(record.finish());
}

void KeConsoleAgentExe::RawMessage(int kind, const char* text, const char* tag, const char* file,
                                   std::int32_t pos1, std::int32_t pos2) {
  Record record(version_);
  record.word("$$COM_BEGIN");
  record.word("$$COM_POS");
  record.number(position(pos1));
  record.number(position(pos2));
  record.word("$$TYPE");
  record.number(static_cast<std::uint32_t>(kind));
  record.optional("$$TAG", tag);
  record.optional("$$FILEPATH", file);
  record.optional("$$TXT_BEGIN", text);
  Write(record.finish());
}

void KeConsoleAgentExe::FileOpened(const char* name) {
  Record record(version_);
  record.word("$$DEP_BEGIN");
  record.optional("$$FILEPATH", name);
  Write(record.finish());
}

void KeConsoleAgentExe::OutputFile(const char* name) {
  if (version_ < 2) return;
  Record record(version_);
  record.word("$$OUT_BEGIN");
  record.optional("$$FILEPATH", name);
  Write(record.finish());
}

void KeConsoleAgentExe::WriteExit() {
  std::fputs(" $$TOOL_EXIT", out_);
  std::fflush(out_);
}

void KeConsoleAgentExe::Write(const std::string& record) {
  std::fwrite(record.data(), 1, record.size(), out_);
}

}  // namespace linker
