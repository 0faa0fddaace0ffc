#include "assembler/files.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "assembler/core_services.h"
#include "assembler/host.h"
#include "assembler/include_stack.h"
#include "assembler/run_profile.h"
#include "platform/output_file.h"
#include "platform/paths.h"

namespace assembler {
namespace {

struct OpenedFile {
  OpenedFile* next;
  const char* name;
  FileKind kind;
};

RunFiles files;
OpenedFile* opened_first = nullptr;
OpenedFile* opened_last = nullptr;

constexpr const char* kModes[] = {"rt", "rb", "wt", "wb"};

bool is_output(FileKind kind) { return kind == kTextWrite || kind == kBinaryWrite; }

const char* copy_text(const std::string& text) {
  auto* copy = static_cast<char*>(get_memory_AI00(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

bool has_extension(const std::string& path) {
  for (std::size_t i = path.size(); i > 1; --i) {
    char c = path[i - 1];
    if (c == '.') return true;
    if (platform::is_separator(c)) return false;
  }
  return false;
}

std::string build_path(const char* prefix, const char* name, const char* default_extension) {
  std::string path = prefix != nullptr ? prefix : "";
  path += name;
  if (!path.empty() && path.back() == '.') {
    path.pop_back();
    return path;
  }
  if (default_extension != nullptr && !has_extension(path)) {
    path += '.';
    path += default_extension;
  }
  return path;
}

// The directory entry of a file the host opened; the stand-in for the
// system's find-first-file. An output is a temporary file until the run
// ends, so its target need not exist yet.
bool directory_entry_exists(const char* path) {
  std::string host = platform::host_path(path);
  struct stat info;
  return ::stat(host.c_str(), &info) == 0 || platform::is_pending_output(host.c_str());
}

// One file under two names: the same text, or the same file on disk (a
// "./" prefix, an absolute path, a link).
bool names_one_file(const std::string& path, const char* recorded) {
  if (path == recorded) return true;
  return platform::same_file(platform::host_path(path).c_str(), platform::host_path(recorded).c_str());
}

void record(const char* path, FileKind kind) {
  auto* entry = static_cast<OpenedFile*>(get_memory_AI00(sizeof(OpenedFile)));
  *entry = OpenedFile{nullptr, path, kind};
  if (opened_last == nullptr)
    opened_first = entry;
  else
    opened_last->next = entry;
  opened_last = entry;
}

// Checked before the file is opened, so an output never truncates an
// input. An input met after an output of the same file (an include file
// named as the object, say) finds the output still a temporary file: it is
// given up, and the file itself is left as it was.
void check_overwrite(const std::string& path, FileKind kind) {
  for (OpenedFile* f = opened_first; f != nullptr; f = f->next) {
    if (!is_output(kind) && !is_output(f->kind)) continue;
    if (!names_one_file(path, f->name)) continue;
    if (!is_output(kind)) platform::abandon_output(platform::host_path(f->name).c_str());
    fatal_text("Try to overwrite file: '%s'\n", path.c_str());
    fatal_exit_A01();
  }
}

[[noreturn]] void already_have_source() {
  fatal_text("Try to open more than one source file\n");
  fatal_exit_A01();
}

void derive_module_name(const char* name) {
  std::string_view full(name);
  std::size_t base = 0;
  for (std::size_t i = 0; i < full.size(); ++i)
    if (platform::is_separator(full[i])) base = i + 1;
  std::string_view file = full.substr(base);
  files.module_name = copy_text(std::string(file.substr(0, file.find('.'))));
  files.source_directory = copy_text(std::string(full.substr(0, base)));
}

// Flush and close one output; false when any of its data was lost.
bool close_output(std::FILE*& file) {
  if (file == nullptr) return true;
  bool ok = host().ferror(file) == 0;
  if (host().fflush(file) != 0) ok = false;
  if (host().fclose(file) != 0) ok = false;
  file = nullptr;
  return ok;
}

void close_input(std::FILE*& file) {
  if (file == nullptr) return;
  host().fclose(file);
  file = nullptr;
}

}  // namespace

RunFiles& run_files() { return files; }

std::FILE* open_tool_file(FileKind kind, const char** name_out, const char* prefix, const char* name,
                          const char* default_extension, int failure_mode) {
  std::string path = build_path(prefix, name, default_extension);
  std::FILE* file = nullptr;
  if (path.size() <= kMaxPathLength) {
    check_overwrite(path, kind);
    file = host().fopen(path.c_str(), kModes[kind]);
  }
  if (file == nullptr) {
    if (failure_mode != kSilent) fatal_text("Could not open file: '%s'\n", path.c_str());
    if (failure_mode == kReportAndStop) fatal_exit_A01();
    return nullptr;
  }
  const char* recorded = copy_text(path);
  record(recorded, kind);
  if (name_out != nullptr) *name_out = recorded;
  if (!directory_entry_exists(recorded)) {
    fatal_text("Could not open file: '%s'\n", recorded);
    if (failure_mode == kReportAndStop) {
      host().fclose(file);
      fatal_exit_A01();
    }
  }
  return file;
}

void open_source_file(const char* name) {
  if (files.source != nullptr) already_have_source();
  const char* recorded = nullptr;
  if (name == nullptr) {
    std::FILE* in = run_profile().open_standard_input != nullptr ? run_profile().open_standard_input() : nullptr;
    if (in == nullptr) {
      fatal_text("Could not open file: '%s'\n", "stdin.c");
      fatal_exit_A01();
    }
    files.source = in;
    recorded = "stdin.c";
  } else {
    files.source = open_tool_file(kTextRead, &recorded, nullptr, name, "msa", kSilent);
    if (files.source == nullptr)
      files.source = open_tool_file(kTextRead, &recorded, nullptr, name, "s01", kReportAndStop);
  }
  derive_module_name(recorded);
  set_source_as_current_input(files.source, recorded);
  add_include_path(files.source_directory);
}

void open_object_file(const char* name) {
  files.object = open_tool_file(kBinaryWrite, &files.object_name, nullptr, name, "r01", kReportAndStop);
}

void open_object_file_in(const char* prefix) {
  files.object =
      open_tool_file(kBinaryWrite, &files.object_name, prefix, files.module_name, "r01", kReportAndStop);
}

void open_list_file(const char* name) {
  files.list = open_tool_file(kTextWrite, &files.list_name, nullptr, name, "lst", kReportAndStop);
}

void open_list_file_in(const char* prefix) {
  files.list = open_tool_file(kTextWrite, &files.list_name, prefix, files.module_name, "lst", kReportAndStop);
}

std::FILE* open_command_file(const char* name) {
  return open_tool_file(kTextRead, nullptr, nullptr, name, "xcl", kReportAndStop);
}

const char* close_run_files() {
  const char* failed = nullptr;
  if (!close_output(files.list)) failed = files.list_name;
  close_input(files.command);
  close_input(files.source);
  forget_include_files_A01();
  if (!close_output(files.object)) failed = files.object_name;
  return failed;
}

// A name not there (yet) may still stand for a pending output of the host.
void remove_output_file(const char* name) {
  if (name == nullptr) return;
  struct stat info;
  if (::stat(platform::host_path(name).c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return;
  host().remove(name);
}

void output_write_failed(const char* name) {
  fatal_text("Could not write file: '%s'\n", name);
  remove_output_file(name);
  fatal_exit_A01();
}

void reset_files_A01() {
  files = RunFiles{};
  opened_first = nullptr;
  opened_last = nullptr;
  reset_include_paths_A01();
}

}  // namespace assembler
