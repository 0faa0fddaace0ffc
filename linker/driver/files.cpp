#include "linker/driver/files.h"

#include <sys/stat.h>

#include <string_view>
#include <unordered_set>
#include <vector>

#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/file_lookup.h"
#include "linker/driver/hash_table.h"
#include "linker/driver/ide_agent.h"
#include "linker/driver/input_files.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/output_check.h"
#include "linker/driver/run_exit.h"
#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/text_file.h"

namespace linker {
namespace {

struct OpenFile {
  std::FILE* handle = nullptr;
  std::string name;
  bool text = false;
};

struct NameInUseHash {
  std::size_t operator()(std::string_view name) const noexcept { return hash_bytes(name); }
};

struct FileState {
  // Keys in the pool: the run's one copy of each name (file_name_copy).
  // Only looked up or walked to a yes-or-no answer, so unordered.
  std::unordered_set<std::string_view, NameInUseHash> names_in_use;
  std::vector<std::string> output_names;  // the outputs among them
  std::vector<std::string> written;       // outputs completed by this run
  OpenFile list;
  OpenFile output;
  bool test_mode = false;
  std::uint16_t expected_crc = 0;
  std::string object_extension;
};

FileState state;

const char* fopen_mode(int mode) {
  switch (mode) {
    case kReadText: return "r";
    case kReadBinary: return "rb";
    case kWriteText: return "w";
    case kWriteBinary: return "wb";
    default: internal_error("open_tool_file", "unknown open mode", mode, 0);
  }
}

bool is_reading(int mode) { return mode == kReadText || mode == kReadBinary; }

// Flushes and closes an output; false when anything written did not reach
// the file.
bool close_checked(std::FILE* file) {
  bool ok = std::ferror(file) == 0;
  ok = std::fflush(file) == 0 && ok;
  return platform::close_output(file) == 0 && ok;
}

// Removes what a failed or cancelled run wrote, but never a device or
// anything else that is not a plain file (the output layer's rule).
void remove_regular_file(const std::string& name) {
  platform::remove_output(platform::host_path(name).c_str());
}

// Two names of one file on disk (a link, a second hard link): an output
// must never be an input or another output under another name.
// The new name is looked at once, however many names it is compared with.
bool same_file_in_use(const std::string& full_name, bool output) {
  if (!output && state.output_names.empty()) return false;
  const platform::FileIdentity identity =
      platform::file_identity(platform::host_path(full_name).c_str());
  if (output) {
    for (const std::string_view& used : state.names_in_use) {
      // A kept input is compared as it was read, without a second look.
      unsigned long long device, inode;
      const bool same = kept_input_identity(used, device, inode)
                            ? platform::same_file(identity, device, inode)
                            : platform::same_file(identity, platform::host_path(used).c_str());
      if (same) return true;
    }
    return false;
  }
  for (const std::string& used : state.output_names)
    if (platform::same_file(identity, platform::host_path(used).c_str())) return true;
  return false;
}

// The run's one copy of a file name: the registered one, the kept input's
// or a new one.
const char* file_name_copy(std::string_view name) {
  auto used = state.names_in_use.find(name);
  if (used != state.names_in_use.end()) return used->data();
  if (const char* kept = kept_input_name(name)) return kept;
  return pool_copy(name);
}

void register_name(const std::string& full_name, bool output) {
  if (!same_file_in_use(full_name, output) &&
      state.names_in_use.emplace(file_name_copy(full_name), full_name.size()).second) {
    if (output) state.output_names.push_back(full_name);
    return;
  }
  diag_text_arg(3, full_name);
  report_error(62);
}

void report_write_error(const std::string& name) {
  diag_text_arg(3, name);
  report_error(74);
}

// The full name of a file about to be written; registered so that it can
// never be an input or another output of this run.
std::string register_output_name(const heap_path& path) {
  std::string full = path_display_string(path);
  register_name(full, true);
  return full;
}

void report_not_opened(const std::string& name, int policy) {
  if (policy == kFailSilently) return;
  diag_text_arg(3, name);
  report_error(12);
  // Under "-B" error 12 alone would let the run go on.
  if (policy == kFailAndStop) fatal_exit();
}

// Reading files are reported to the agent as dependencies, written ones as
// outputs, by their full names.
void report_opened(const std::string& name, bool reading, std::string* full_name) {
  std::string full = path_display_string(make_path_from_string(name));
  if (reading) {
    report_input_dependency(full.c_str());
  } else {
    report_output_file(full.c_str());
  }
  if (full_name != nullptr) *full_name = std::move(full);
}

// An input is looked for by reading it: the opening is the existence
// check, and the bytes are kept for the Loader. Only a plain name is read
// so: its full name, by which the Loader opens it, is then string work on
// the same path. Any other name, and a file that does not read, is looked
// at as before; its opening later says what is wrong.
bool read_input_if_there(const heap_path& candidate) {
  const std::string& text = candidate.native().string();
  if (is_plain_path(text)) {
    const std::string full = path_display_string(candidate);
    // Plain and absolute, full is its own full name.
    if (is_plain_path(full) && full.front() == '/' && read_input_ahead(text, full, full)) return true;
  }
  return path_exists(candidate);
}

}  // namespace

void register_file_name(const std::string& full_name) { register_name(full_name, false); }

bool file_name_in_use(const std::string& full_name) {
  return state.names_in_use.count(full_name) != 0;
}

std::FILE* open_tool_file(const std::string& name, int mode, int policy,
                          std::string* full_name) {
  std::string path = platform::host_path(name);
  // Outputs appear when the run ends; a directory is not a readable input.
  std::FILE* file = mode == kReadText     ? platform::open_text_file(path.c_str())
                    : is_reading(mode)    ? platform::open_input_file(path.c_str(), fopen_mode(mode))
                                          : platform::open_output(path.c_str(), fopen_mode(mode));
  if (file == nullptr) {
    report_not_opened(name, policy);
    return nullptr;
  }
  report_opened(name, is_reading(mode), full_name);
  return file;
}

platform::WholeFileRead read_tool_file(const std::string& name, platform::WholeFile& file,
                                       std::string* full_name) {
  const platform::WholeFileRead read =
      platform::read_whole_file(platform::host_path(name).c_str(), file);
  if (read == platform::WholeFileRead::kNotOpened) {
    report_not_opened(name, kFailAndStop);
    return read;
  }
  report_opened(name, true, full_name);
  return read;
}

std::FILE* open_command_file(const char* name, std::string* full_name) {
  heap_path path;
  if (!resolve_default_dir_path(path, name, "xcl", true)) {
    path = compose_path(heap_path(), name, "xcl");
  }
  std::string text = path_to_string(path);
  std::FILE* file = open_tool_file(text, kReadText, kFailAndStop);
  if (full_name != nullptr) *full_name = path_display_string(path);
  return file;
}

void open_list_file(const char* name, bool html) { open_list_file(nullptr, name, html); }

void open_list_file(const char* directory, const char* name, bool html) {
  heap_path base = directory != nullptr ? make_path(directory) : heap_path();
  heap_path path = compose_path(base, name, html ? "html" : "lst");
  std::string text = path_to_string(path);
  register_output_name(path);
  std::FILE* file = open_tool_file(text, kWriteText, kFailAndStop);
  set_list_file(file, html, text.c_str());
}

std::FILE* list_file() { return state.list.handle; }
const char* list_file_name() { return state.list.name.c_str(); }
bool list_file_is_html() { return state.list.handle != nullptr && state.list.text; }

void set_list_file(std::FILE* file, bool html, const char* name) {
  state.list.handle = file;
  state.list.text = file != nullptr && html;
  state.list.name = file != nullptr && name != nullptr ? name : "";
}

std::FILE* open_output_file(const std::string& name, int mode) {
  if (mode != kWriteText && mode != kWriteBinary) {
    internal_error("open_output_file", "not a write mode", mode, 0);
  }
  register_output_name(make_path_from_string(name));
  std::FILE* file = open_tool_file(name, mode, kFailAndStop);
  state.output = OpenFile{file, name, mode == kWriteText};
  return file;
}

std::FILE* current_output_file() { return state.output.handle; }

void check_output_crc() {
  OpenFile output = state.output;
  if (output.handle == nullptr) return;
  state.output = OpenFile{};
  bool written = true;
  if (state.test_mode && error_count() == 0) {
    written = std::fputs(kSelfCheckMarker, output.handle) >= 0 && std::fputc('\n', output.handle) != EOF;
    written = close_checked(output.handle) && written;
    if (written) {
      // The bytes are still in the output's temporary file, which is no
      // input of the run to report.
      std::string written = platform::written_file(platform::host_path(output.name).c_str());
      std::FILE* check = output.text ? platform::open_text_file(written.c_str())
                                     : platform::open_input_file(written.c_str(), "rb");
      if (check == nullptr) {
        diag_text_arg(3, output.name);
        report_error(12);
        fatal_exit();
      }
      verify_self_check(check, state.expected_crc);
    }
  } else {
    written = close_checked(output.handle);
  }
  if (!written) {
    remove_regular_file(output.name);
    report_write_error(output.name);
    fatal_exit();
  }
  if (error_count() != 0 && forced_dump_flag == 0)
    remove_regular_file(output.name);
  else
    state.written.push_back(output.name);
}

void set_output_test_mode(std::uint16_t expected) {
  state.test_mode = true;
  state.expected_crc = expected;
}

bool output_test_mode() { return state.test_mode; }

void close_files_at_exit() {
  OpenFile list = state.list;
  OpenFile output = state.output;
  // Forgotten first: the error below ends the run through here again.
  set_list_file(nullptr, false);
  state.output = OpenFile{};
  bool list_written = list.handle == nullptr || close_checked(list.handle);
  if (output.handle != nullptr) {
    platform::close_output(output.handle);
    remove_regular_file(output.name);
  }
  if (!list_written) report_write_error(list.name);
  // An output of a run with errors never survives unless "-B", also when
  // the errors come after it was written: a list file that could not be
  // written, a fatal stop.
  if (error_count() != 0 && forced_dump_flag == 0)
    for (const std::string& name : state.written) remove_regular_file(name);
  state.written.clear();
  if (!list_written) fatal_exit();
}

void set_object_file_extension(const std::string& extension) {
  state.object_extension = extension;
}

const std::string& object_file_extension() { return state.object_extension; }

void resolve_input_files() {
  for (InputFileRequest& request : mutable_input_files()) {
    if (request.name.empty()) continue;
    heap_path path;
    resolve_default_dir_path(path, request.name.data(), state.object_extension.c_str(), true,
                             read_input_if_there);
    request.resolved_name = file_name_copy(path_to_string(path));
  }
}

void reset_files() {
  forget_kept_inputs();
  state = FileState{};
  reset_search_prefixes();
  reset_path_layer();
}

}  // namespace linker
