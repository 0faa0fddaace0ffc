/*
 * Gives the tool a host made of the C library and a line-gathering console. Messages, the platform
 * sinks and fwrite on a null stream all end in console_text, which collects text in the shared
 * console_line and prints only whole lines; own_exit brings out what is left. The file slots
 * accept a null stream or name and answer with a failure value, fwrite excepted.
 */
#include "hosts/toolhost/own_table.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/toolhost/host_output.h"
#include "platform/paths.h"
#include "platform/text_sink.h"
#include "platform/text_file.h"

namespace toolhost {
namespace {

std::string console_line;
// Kept reachable: the tool's memory lives until the process ends.
std::vector<void*> allocations;

// Text without a line feed waits for the next call: "ab" followed by "c\nd" prints "CONSOLE abc"
// and keeps "d".
void console_text(std::string_view text) {
  for (char c : text) {
    if (c != '\n') {
      console_line += c;
      continue;
    }
    print_line("CONSOLE " + escape(console_line));
    console_line.clear();
  }
}

void own_counts(int, int) {}

int own_message(int, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = platform::format_text(format, args);
  va_end(args);
  // The added line feed completes the line at once, together with any console text still waiting.
  // The returned length leaves it out.
  console_text(text + "\n");
  return static_cast<int>(text.size());
}

int own_phase(int) { return 0; }
int own_line_progress(int32_t) { return 0; }

[[noreturn]] void own_exit(int status) {
  // An unfinished line would be lost at exit; a line feed pushes it out ahead of the STATUS line.
  if (!console_line.empty()) console_text("\n");
  print_line("STATUS " + std::to_string(status));
  std::fflush(stdout);
  std::exit(status);
}

int own_fclose(std::FILE* file) { return file != nullptr ? std::fclose(file) : EOF; }

std::FILE* own_fopen(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  std::string path = platform::host_path(name);
  // Modes such as "r" and "rt" go to open_text_file; a "b", a "+" or any writing mode goes to
  // plain fopen.
  bool text_read = mode[0] == 'r' && std::strchr(mode, '+') == nullptr &&
                   std::strchr(mode, 'b') == nullptr;
  return text_read ? platform::open_text_file(path.c_str()) : std::fopen(path.c_str(), mode);
}

void* own_allocate(std::size_t bytes) {
  // malloc(0) may return null, which the tool could take for lack of memory, so at least one byte
  // is requested.
  void* memory = std::malloc(bytes != 0 ? bytes : 1);
  if (memory != nullptr) allocations.push_back(memory);
  return memory;
}

int own_getc(std::FILE* file) { return file != nullptr ? std::getc(file) : EOF; }

std::size_t own_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
  return file != nullptr ? std::fread(buffer, size, count, file) : 0;
}

std::size_t own_fwrite(const void* data, std::size_t size, std::size_t count, std::FILE* file) {
  if (file != nullptr) return std::fwrite(data, size, count, file);
  if (data == nullptr) return 0;
  const char* text = static_cast<const char*>(data);
  // Printing stops at the first zero byte or after size * count bytes, yet the full count is
  // returned: "hi" and a zero byte, with size 1 and count 10, prints hi and returns 10.
  console_text(std::string_view(text, strnlen(text, size * count)));
  return count;
}

int own_fseek(std::FILE* file, long offset, int origin) {
  return file != nullptr ? std::fseek(file, offset, origin) : -1;
}

int own_ferror(std::FILE* file) { return file != nullptr ? std::ferror(file) : 1; }
int own_fflush(std::FILE* file) { return file != nullptr ? std::fflush(file) : EOF; }

int own_remove(const char* name) {
  return name != nullptr ? std::remove(platform::host_path(name).c_str()) : -1;
}

// The slots are filled by position, so their order must follow the fields of tool_host_table.
constexpr tool_host_table kOwnTable = {
    own_counts, own_message, own_phase, own_line_progress, own_exit, own_fclose, own_fopen, own_allocate,
    own_getc, platform::sink_putc<console_text>, platform::sink_printf<console_text>,
    platform::sink_fprintf<console_text>, own_fread, own_fwrite, own_fseek, own_ferror, own_fflush,
    own_remove,
};

}  // namespace

const tool_host_table* own_host_table() { return &kOwnTable; }

}  // namespace toolhost
