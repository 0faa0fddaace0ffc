#include "runtime/default_host_slots.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/text_sink.h"
#include "runtime/console_agent.h"
#include "runtime/console_lines.h"
#include "runtime/exit_status.h"
#include "runtime/open_files.h"
#include "runtime/tool_library.h"

namespace runtime {
namespace {

platform::RunArena* run_arena = nullptr;

// Messages of the message slot are cut to this many bytes with the terminator.
constexpr std::size_t kMessageBuffer = 1024;

// Agent kind of each message-slot kind 1..3; every other kind is an
// internal error.
constexpr int kMessageKinds[] = {kKindInternal, 21, 34, 33};

int message_kind(int kind) {
  if (kind < 1 || kind > 3) return kMessageKinds[0];
  return kMessageKinds[kind];
}

std::int16_t poll_agent() {
  KeConsoleAgent* agent = current_agent();
  return agent != nullptr ? agent->PollAbort() : 0;
}

void stop_on_null(const void* file) {
  if (file == nullptr) default_exit(kStatusNullFile);
}

void slot_counts(int, int) {}

int slot_message(int kind, const char* format, ...) {
  char text[kMessageBuffer] = "";
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
  }
  if (KeConsoleAgent* agent = current_agent())
    agent->RawMessage(message_kind(kind), text, nullptr, nullptr, 0, 0);
  return static_cast<int>(std::strlen(text));
}

// Also an abort poll; the phase number itself does not matter.
int slot_phase(int) {
  if (poll_agent() != 0) default_exit(kStatusUserAbort);
  return 0;
}

int slot_line_progress(std::int32_t line) {
  if (line % 100 != 0) return line / 100;
  return slot_phase(0);
}

[[noreturn]] void slot_exit(int status) { default_exit(status); }

int slot_fclose(std::FILE* file) { return close_tool_file(file); }

std::FILE* slot_fopen(const char* name, const char* mode) { return open_tool_file(name, mode); }

void* slot_allocate(std::size_t bytes) {
  return run_arena != nullptr ? run_arena->allocate(bytes) : nullptr;
}

int slot_getc(std::FILE* file) {
  stop_on_null(file);
  return std::getc(file);
}

std::size_t slot_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
  stop_on_null(file);
  return std::fread(buffer, size, count, file);
}

// Console data ends at its first NUL, as a terminated text would.
std::size_t slot_fwrite(const void* data, std::size_t size, std::size_t count,
                        std::FILE* file) {
  if (file != nullptr) return std::fwrite(data, size, count, file);
  if (data == nullptr) return 0;
  std::size_t bytes = count != 0 && size > SIZE_MAX / count ? SIZE_MAX : size * count;
  const char* text = static_cast<const char*>(data);
  buffer_output_text(std::string_view(text, strnlen(text, bytes)));
  return count;
}

int slot_fseek(std::FILE* file, long offset, int origin) {
  stop_on_null(file);
  return std::fseek(file, offset, origin);
}

int slot_ferror(std::FILE* file) {
  stop_on_null(file);
  return std::ferror(file);
}

int slot_fflush(std::FILE* file) {
  stop_on_null(file);
  return std::fflush(file);
}

int slot_remove(const char* name) {
  if (name == nullptr) return -1;
  return platform::remove_output(platform::host_path(name).c_str());
}

// Console text of the put-character and print slots goes to the console
// agent's line buffer when the stream is null.
constexpr tool_host_table kDefaultSlots = {
    slot_counts, slot_message, slot_phase, slot_line_progress, slot_exit, slot_fclose, slot_fopen, slot_allocate,
    slot_getc, platform::sink_putc<buffer_output_text>, platform::sink_printf<buffer_output_text>,
    platform::sink_fprintf<buffer_output_text>, slot_fread, slot_fwrite, slot_fseek, slot_ferror, slot_fflush,
    slot_remove,
};

}  // namespace

tool_host_table tool_host = kDefaultSlots;

void install_default_slots() { tool_host = kDefaultSlots; }

void set_run_arena(platform::RunArena* arena) { run_arena = arena; }

void default_exit(int status) { throw KeExitExceptionDll(map_exit_status(status)); }

}  // namespace runtime
