#include "assembler/host.h"

#include <string>

#include "assembler/run_profile.h"
#include "runtime/tool_library.h"

namespace assembler {

const tool_host_table& host() { return runtime::tool_host; }

void console_vtext(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) return;
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  host().fprintf(nullptr, "%s", text.c_str());
}

void console_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  console_vtext(format, args);
  va_end(args);
}

void console_char(int c) { host().putc(c, nullptr); }

void fatal_text(const char* format, ...) {
  console_char('\n');
  if (!run_profile().console) console_char(kFatalMarker);
  va_list args;
  va_start(args, format);
  console_vtext(format, args);
  va_end(args);
}

void host_exit(int status) {
  host().exit(status);
  throw runtime::KeExitExceptionDll(runtime::map_exit_status(status));
}

}  // namespace assembler
