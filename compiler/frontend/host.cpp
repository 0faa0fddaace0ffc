#include "compiler/frontend/host.h"

#include <string>

#include "compiler/frontend/run_profile.h"
#include "runtime/exit_status.h"
#include "runtime/tool_library.h"

namespace compiler {
namespace {

std::string format_text(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace

const tool_host_table& host() { return runtime::tool_host; }

void console_vtext(const char* format, va_list args) {
  std::string text = format_text(format, args);
  if (!text.empty()) host().printf("%s", text.c_str());
}

void console_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  console_vtext(format, args);
  va_end(args);
}

void console_char(int c) { host().putc(c, nullptr); }

void file_text(std::FILE* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = format_text(format, args);
  va_end(args);
  if (!text.empty()) host().fprintf(file, "%s", text.c_str());
}

void begin_command_error_M00(const char* text) {
  console_text("\n");
  if (!run_profile().console) console_char(kCommandErrorMarker);
  if (text != nullptr) console_text("%s", text);
}

void exit_with_status_M00(int status) {
  host().exit(status);
  throw runtime::KeExitExceptionDll(runtime::kStatusFatal);
}

}  // namespace compiler
