#include "runtime/console_agent_dll.h"

#include <string>

namespace runtime {

const char* severity_word(int kind) {
  switch (kind) {
    case kKindWarning: return "Warning";
    case kKindRemark: return "Remark";
    case kKindError: return "Error";
    case kKindInternal: return "Internal Error";
    case kKindFatal: return "Fatal Error";
    default: return kind >= 31 ? "Fatal Error" : nullptr;
  }
}

KeConsoleAgentDll::KeConsoleAgentDll(const host_callbacks* host) {
  if (host != nullptr) host_ = *host;
}

void KeConsoleAgentDll::Message(int kind, const char* text, const char* tag,
                                const char* file, std::int32_t pos1, std::int32_t pos2,
                                std::int32_t pos3, std::int32_t pos4) {
  if (host_.message == nullptr) return;
  std::string built;
  if (const char* word = severity_word(kind)) built += word;
  if (tag != nullptr) {
    built += '[';
    built += tag;
    built += ']';
  }
  if (!built.empty()) built += ": ";
  if (text != nullptr) built += text;
  int sent_kind = kind == kKindRemark ? kKindWarning : kind;
  host_.message(host_.context, sent_kind, built.c_str(), tag, file, pos1, pos2, pos3, pos4);
}

void KeConsoleAgentDll::RawMessage(int kind, const char* text, const char* tag,
                                   const char* file, std::int32_t line,
                                   std::int32_t column) {
  if (host_.message == nullptr) return;
  host_.message(host_.context, kind, text, tag, file, 0, 0, line, column);
}

void KeConsoleAgentDll::FileOpened(const char* name) {
  if (host_.file_opened == nullptr) return;
  host_.file_opened(host_.context, name);
}

std::int16_t KeConsoleAgentDll::PollAbort() {
  if (host_.poll_abort == nullptr) return 0;
  int answer = host_.poll_abort(host_.context);
  if (answer == 0) return 0;
  // Any non-zero answer means stop, also one whose low 16 bits are zero.
  auto narrow = static_cast<std::int16_t>(answer);
  return narrow != 0 ? narrow : std::int16_t{1};
}

}  // namespace runtime
