#include "runtime/open_files.h"

#include <cstring>
#include <string>

#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "runtime/console_agent.h"

namespace runtime {
namespace {

struct OpenFile {
  std::FILE* file = nullptr;  // null: entry free
  std::string name;           // on the process heap: outlives the run arena
  bool write = false;
};

OpenFile open_files[kOpenFileMax];
int top = 0;         // entries are filled here; it moves down only when the top entry closes
int read_files = 0;  // files open for reading

bool has(const char* mode, char c) { return std::strchr(mode, c) != nullptr; }

// Text-mode reads drop a CR before an LF, as the tools' sources may come
// from either kind of system. Writes are the same in both modes.
// Outputs go through the output layer: they appear when the run ends.
std::FILE* open_host_file(const std::string& path, const char* mode) {
  bool plain_read = mode[0] == 'r' && !has(mode, '+');
  if (plain_read && (has(mode, 't') || !has(mode, 'b')))
    return platform::open_text_file(path.c_str());
  if (mode[0] == 'w') return platform::open_output(path.c_str(), mode);
  std::string host_mode;
  for (const char* m = mode; *m != '\0'; ++m)
    if (*m != 't') host_mode += *m;
  if (mode[0] == 'r') return platform::open_input_file(path.c_str(), host_mode.c_str());
  return std::fopen(path.c_str(), host_mode.c_str());
}

void report_dependency(const char* name) {
  KeConsoleAgent* agent = current_agent();
  if (agent == nullptr) return;
  std::string full = platform::full_path(name);
  agent->FileOpened(full != name ? full.c_str() : name);
}

}  // namespace

std::FILE* open_tool_file(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr || mode[0] == '\0') return nullptr;
  std::FILE* file = open_host_file(platform::host_path(name), mode);
  if (file == nullptr) return nullptr;
  if (top == kOpenFileMax) {
    std::fclose(file);
    return nullptr;
  }
  OpenFile& entry = open_files[top];
  entry.file = file;
  entry.name = name;
  // An append file is an output too: it must not be reported as an input.
  entry.write = mode[0] == 'w' || mode[0] == 'a';
  if (!entry.write) {
    if (read_files > 0) report_dependency(name);
    ++read_files;
  }
  ++top;
  return file;
}

int close_tool_file(std::FILE* file) {
  if (file == nullptr) return 0;
  for (int i = top - 1; i >= 0; --i) {
    OpenFile& entry = open_files[i];
    if (entry.file != file) continue;
    int result = platform::close_output(entry.file);
    if (!entry.write) --read_files;
    entry = OpenFile{};
    if (i == top - 1) --top;
    return result;
  }
  return 0;
}

void close_all_tool_files() {
  for (OpenFile& entry : open_files) {
    if (entry.file != nullptr) platform::close_output(entry.file);
    entry = OpenFile{};
  }
  top = 0;
  read_files = 0;
}

}  // namespace runtime
