// Every file of a compile run is opened and closed here: the name is
// composed from prefix, name and default extension, a file the run already
// uses is never overwritten, and each file is recorded with its last-write
// time for the object's debug information. The outputs' write errors are
// found here too, when the files are closed.
#include "compiler/frontend/files.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <string>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/run_profile.h"
#include "compiler/frontend/source_input.h"
#include "platform/clock.h"
#include "platform/output_file.h"
#include "platform/paths.h"

namespace compiler {
namespace {

constexpr const char* kModes[] = {"rt", "rb", "wt", "wb"};
constexpr const char* kStandardInputName = "stdin.c";
// The time every recorded file gets in the checksum test mode or when its
// time cannot be read: 17 August 1980, 07:20:00.
constexpr unsigned char kFixedTime[6] = {80, 8, 17, 7, 20, 0};

RunFiles& files() { return run().files; }

bool writes(int type) { return type == kWriteText || type == kWriteBinary; }


// The extension rule: a final '.' is dropped and nothing added; a name
// whose file part has a '.' keeps it; else the default extension.
std::string compose_name(const char* prefix, const char* name, const char* default_ext) {
  std::string composed = prefix != nullptr ? prefix : "";
  composed += name;
  std::size_t length = std::strlen(name);
  if (length > 0 && name[length - 1] == '.') {
    composed.pop_back();
    return composed;
  }
  if (platform::file_part(composed).find('.') != std::string_view::npos) return composed;
  if (default_ext != nullptr) {
    composed += '.';
    composed += default_ext;
  }
  return composed;
}

struct FileIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
};

FileIdentity identity_of(const char* name) {
  struct stat info;
  if (::stat(platform::host_path(name).c_str(), &info) != 0) return {};
  return FileIdentity{true, info.st_dev, info.st_ino};
}

[[noreturn]] void overwrite_refused(const std::string& name) {
  begin_command_error_M00(nullptr);
  console_text("Try to overwrite file: '%s'\n", name.c_str());
  fatal_abort_M00();
}

std::string lower_case(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(to_lower_M03(static_cast<unsigned char>(c)));
  return lower;
}

// Names that differ only in letter case count as one file; so does another
// name of a file the run reads (a link, "./x.c"), which opening it for
// writing would destroy. Returns whether a text file of that name was read
// before under an include number.
bool check_earlier_files(const std::string& name, int type, int number) {
  auto it = files().opened_names.find(lower_case(name));
  if (it != files().opened_names.end()) {
    const OpenedName& earlier = it->second;
    if (writes(type) || earlier.written) overwrite_refused(name);
  }
  if (writes(type)) {
    FileIdentity output = identity_of(name.c_str());
    if (output.known) {
      for (OpenedFile* f = files().opened_first; f != nullptr; f = f->next) {
        if (writes(f->type)) continue;
        FileIdentity input = identity_of(f->name);
        if (input.known && input.device == output.device && input.inode == output.inode) overwrite_refused(name);
      }
    }
    return false;
  }
  return it != files().opened_names.end() && type == kReadText && it->second.first_text_number >= 0 && number != 0;
}

int earlier_number(const std::string& name) {
  auto it = files().opened_names.find(lower_case(name));
  return it != files().opened_names.end() ? it->second.first_text_number : 0;
}

void index_name(const char* name, int type, int number) {
  OpenedName& entry = files().opened_names[lower_case(name)];
  if (writes(type)) entry.written = true;
  entry.read = entry.read || !writes(type);
  if (type == kReadText && entry.first_text_number < 0) entry.first_text_number = number;
}

[[noreturn]] void could_not_open_fatal(const std::string& name) {
  begin_command_error_M00(nullptr);
  console_text("Could not open file: '%s'\n", name.c_str());
  fatal_abort_M00();
}

void could_not_open(const std::string& name, int failure_mode) {
  if (failure_mode == kFailureSilent) return;
  could_not_open_fatal(name);
}

// An output is still its temporary file while the run goes on: its time is
// that file's.
bool read_file_time(const char* name, unsigned char time[6]) {
  struct stat info;
  std::tm local;
  std::string path = platform::written_file(platform::host_path(name).c_str());
  if (::stat(path.c_str(), &info) != 0 || !platform::local_time(info.st_mtime, local))
    return false;
  time[0] = static_cast<unsigned char>(local.tm_year);
  time[1] = static_cast<unsigned char>(local.tm_mon + 1);
  time[2] = static_cast<unsigned char>(local.tm_mday);
  time[3] = static_cast<unsigned char>(local.tm_hour);
  time[4] = static_cast<unsigned char>(local.tm_min);
  time[5] = static_cast<unsigned char>(local.tm_sec);
  return true;
}

OpenedFile* record_file(const char* name, int type, int number, bool reopened) {
  auto* entry = static_cast<OpenedFile*>(arena_alloc_M00(sizeof(OpenedFile)));
  *entry = OpenedFile{nullptr, name, type, number, {255, 0, 0, 0, 0, 0}, static_cast<std::int16_t>(reopened)};
  if (files().opened_last == nullptr)
    files().opened_first = entry;
  else
    files().opened_last->next = entry;
  files().opened_last = entry;
  return entry;
}

// Base name and directory of the source: the base runs from after the last
// separator to the first '.' after it.
void derive_source_names(const char* name) {
  const char* start = file_name_start_M03(name);
  const char* dot = std::strchr(start, '.');
  std::size_t base_length = dot != nullptr ? static_cast<std::size_t>(dot - start) : std::strlen(start);
  files().source_base_name = arena_copy_text(start, base_length);
  add_include_prefix_M03(arena_copy_text(name, static_cast<std::size_t>(start - name)));
  run().options.module_name = files().source_base_name;
}

struct OutputSlot {
  std::FILE** handle;
  const char** name;
  int type;
  const char* extension;
};

OutputSlot output_slot(Output output) {
  RunFiles& f = files();
  CfeData& cfe = run().cfe;
  switch (output) {
    case Output::object: return {&f.object_handle, &f.object_name, kWriteBinary, cfe.obj_file_ext};
    case Output::list: return {&cfe.list_file, &f.list_name, kWriteText, "lst"};
    case Output::assembler: return {&f.asm_handle, &f.asm_name, kWriteText, cfe.asm_file_ext};
    case Output::preprocessor: return {&f.preprocessor_handle, &f.preprocessor_name, kWriteText, "i"};
  }
  return {nullptr, nullptr, 0, nullptr};
}

// Flushes and closes one output; false when any of its data was lost.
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

// Only a regular file is removed: an output may have been a device.
void remove_output(const char* name) {
  if (name == nullptr) return;
  std::string path = platform::host_path(name);
  struct stat info;
  bool regular = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  // A pending output has no file under its name yet, only its temporary one.
  if (regular || platform::is_pending_output(path.c_str())) host().remove(name);
}

}  // namespace

int to_lower_M03(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

const char* file_name_start_M03(const char* name) {
  const char* start = name;
  for (const char* p = name; *p != '\0'; ++p)
    if (platform::is_separator(*p)) start = p + 1;
  return start;
}

std::FILE* open_file_M03(int type, const char** name_out, const char* prefix, const char* name,
                         const char* default_ext, int failure_mode, int number, int* number_out) {
  std::string composed = compose_name(prefix, name, default_ext);
  if (composed.size() > kMaxFileName) {
    could_not_open(composed, failure_mode);
    return nullptr;
  }
  bool reopened = check_earlier_files(composed, type, number);
  std::FILE* file = host().fopen(composed.c_str(), kModes[type]);
  if (file == nullptr) {
    could_not_open(composed, failure_mode);
    return nullptr;
  }
  const char* recorded = arena_copy_text(composed.c_str());
  // A file opened again keeps the number it had.
  if (reopened) number = earlier_number(composed);
  if (number_out != nullptr) *number_out = number;
  OpenedFile* entry = record_file(recorded, type, number, reopened);
  index_name(recorded, type, number);
  if (name_out != nullptr) *name_out = recorded;
  bool timed = read_file_time(recorded, entry->time);
  if (!timed || checksum_test_mode()) std::memcpy(entry->time, kFixedTime, sizeof kFixedTime);
  if (!timed && failure_mode != kFailureSilent) {
    host().fclose(file);
    could_not_open_fatal(composed);
  }
  return file;
}

int open_source_file_M03(const char* name) {
  RunFiles& f = files();
  if (f.source_handle != nullptr) {
    begin_command_error_M00("Try to open more than one source file\n");
    fatal_abort_M00();
  }
  const char* recorded = nullptr;
  if (name == nullptr) {
    std::FILE* in = run_profile().open_standard_input != nullptr ? run_profile().open_standard_input() : nullptr;
    if (in == nullptr) could_not_open_fatal(kStandardInputName);
    f.source_handle = in;
    recorded = kStandardInputName;
    OpenedFile* entry = record_file(recorded, kReadText, 0, false);
    index_name(recorded, kReadText, 0);
    std::memcpy(entry->time, kFixedTime, sizeof kFixedTime);
  } else {
    f.source_handle = open_file_M03(kReadText, &recorded, nullptr, name, "c", kFailureEndsRun, 0, nullptr);
  }
  run().cfe.current_file = recorded;
  run().cfe.source_file_name = recorded;
  derive_source_names(recorded);
  return 0;
}

std::FILE* open_command_file_M03(const char* name) {
  return open_file_M03(kReadText, nullptr, nullptr, name, "xcl", kFailureEndsRun, kOutputFileNumber, nullptr);
}

int add_include_prefix_M03(const char* prefix) {
  auto* node = static_cast<IncludePrefix*>(arena_alloc_M00(sizeof(IncludePrefix)));
  *node = IncludePrefix{nullptr, prefix};
  RunFiles& f = files();
  if (f.prefixes_last == nullptr)
    f.prefixes_first = node;
  else
    f.prefixes_last->next = node;
  f.prefixes_last = node;
  return 0;
}

void open_output_named(Output output, const char* name) {
  OutputSlot slot = output_slot(output);
  *slot.handle =
      open_file_M03(slot.type, slot.name, nullptr, name, slot.extension, kFailureEndsRun, kOutputFileNumber, nullptr);
}

void open_output_in(Output output, const char* prefix) {
  OutputSlot slot = output_slot(output);
  *slot.handle = open_file_M03(slot.type, slot.name, prefix, files().source_base_name, slot.extension,
                               kFailureEndsRun, kOutputFileNumber, nullptr);
}

void close_files_M03() {
  RunFiles& f = files();
  if (f.closing) return;
  f.closing = true;
  struct Closing {
    std::FILE** handle;
    const char* name;
    bool ok;
  } outputs[] = {
      {&run().cfe.list_file, f.list_name, true},
      {&f.asm_handle, f.asm_name, true},
      {&f.preprocessor_handle, f.preprocessor_name, true},
  };
  for (Closing& output : outputs) output.ok = close_output(*output.handle);
  close_input(f.command_handle);
  close_include_files();
  close_input(f.source_handle);
  bool object_ok = close_output(f.object_handle);

  bool write_failed = !object_ok;
  for (const Closing& output : outputs)
    if (!output.ok) write_failed = true;
  // An object or assembler output of a failed run cannot be complete.
  if (write_failed || run().diagnostics.error_count != 0) {
    remove_output(f.object_name);
    remove_output(f.asm_name);
  } else if (checksum_test_mode()) {
    remove_output(f.object_name);
  }
  for (const Closing& output : outputs) {
    if (output.ok) continue;
    remove_output(output.name);
    begin_command_error_M00(nullptr);
    console_text("Could not write file: '%s'\n", output.name);
  }
  if (!object_ok) begin_command_error_M00("Error writing object file\n");
  if (write_failed) exit_with_status_M00(3);
}

}  // namespace compiler
