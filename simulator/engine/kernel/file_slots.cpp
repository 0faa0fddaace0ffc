// Opening, registering, writing and closing the kernel's files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "simulator/engine/kernel/allocation.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/file_slot_table.h"

namespace rimz80 {

namespace {

constexpr const char* kModes[] = {"r", "rb", "w", "wb", "w+b"};
constexpr std::size_t kSlotNameLimit = 256;

std::array<FileSlot, kFileSlots> g_slots;
// Every file the session has read, open or closed: an output must never be
// one of them, however it is spelt.
std::vector<std::string> g_inputs;
uint16_t g_last_handle = kNoFile;
// Slots are taken lowest first and a session uses few of them: every slot
// from this one on is empty, so the walks over the table stop here.
int g_slot_end = 0;

// The slots that can be other than empty.
std::span<FileSlot> used_slots() {
  return std::span<FileSlot>(g_slots.data(), static_cast<std::size_t>(g_slot_end));
}

bool last_element_has_dot(const std::string& name) {
  const std::string_view file = platform::file_part(name);
  return file.find('.') != std::string_view::npos;
}

void open_failed(const std::string& name, int policy) {
  g_last_handle = kNoFile;
  if (policy == kPolicyError) {
    set_message_text_M00(MessageTable::error, name.c_str());
    error_M00(1);
  }
  if (policy == kPolicyFatal) fatal_error_with_text_M00(10, name.c_str());
}

bool one_file(const std::string& a, const std::string& b) {
  return a == b || platform::same_file(platform::host_path(a).c_str(), platform::host_path(b).c_str());
}

// A file about to be opened that is already an open output of the session,
// or, for an output, a file the session has read. An open output met so is
// given up: its target is the input and stays as it was.
bool clashes(const std::string& name, uint8_t kind) {
  if (find_open_name_M02(name)) return true;
  if (writes_file(kind)) {
    for (const std::string& input : g_inputs)
      if (one_file(name, input)) return true;
    for (FileSlot& s : used_slots())
      if (s.stream && writes_file(s.kind) && one_file(name, s.name)) return true;
    return false;
  }
  for (FileSlot& s : used_slots())
    if (s.stream && writes_file(s.kind) && one_file(name, s.name)) {
      platform::abandon_output(platform::host_path(s.name).c_str());
      return true;
    }
  return false;
}

// Registers the name in the first free slot; -1 when the open must fail.
int insert_fname(const std::string& name, uint8_t kind, int policy) {
  if (clashes(name, kind)) {
    if (policy == kPolicyQuiet) return -1;
    if (policy == kPolicyError) {
      set_message_text_M00(MessageTable::error, name.c_str());
      error_M00(5);
    }
    fatal_error_with_text_M00(11, name.c_str());
  }
  if (name.size() > kSlotNameLimit) {
    internal_error_M00("insert_fname - M02", "file name length too long",
                       static_cast<long>(name.size()), 0);
    return -1;
  }
  for (int i = 0; i < kFileSlots; ++i) {
    if (g_slots[i].stream) continue;
    g_slots[i] = FileSlot{name, nullptr, 0, false};
    if (i >= g_slot_end) g_slot_end = i + 1;
    return i;
  }
  internal_error_M00("insert_fname - M02", "file_index overflow", kFileSlots, 0);
  return -1;
}

std::FILE* open_stream(const std::string& name, uint8_t kind, bool exclusive) {
  const std::string host = platform::host_path(name);
  if (exclusive) {
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "w");
    if (!f) ::close(fd);
    return f;
  }
  if (kind == kReadText) return platform::open_text_file(host.c_str());
  if (writes_file(kind)) return platform::open_output(host.c_str(), kModes[kind]);
  return platform::open_input_file(host.c_str(), kModes[kind]);
}

std::FILE* open_registered(uint8_t kind, const std::string& name, int policy, bool exclusive) {
  if (name.size() > kPathLimit) {
    open_failed(name, policy);
    return nullptr;
  }
  const int slot = insert_fname(name, kind, policy);
  if (slot < 0) {
    g_last_handle = kNoFile;
    return nullptr;
  }
  std::FILE* f = open_stream(name, kind, exclusive);
  if (!f) {
    g_slots[slot] = FileSlot{};
    open_failed(name, policy);
    return nullptr;
  }
  if (!writes_file(kind)) g_inputs.push_back(name);
  g_slots[slot].stream = f;
  g_slots[slot].kind = kind;
  g_slots[slot].exclusive = exclusive;
  g_last_handle = static_cast<uint16_t>(slot);
  return f;
}

// A written file that could not be completed: closed, removed, reported.
void write_failed(FileSlot& slot) {
  const std::string name = slot.name;
  if (slot.stream) platform::close_output(slot.stream);
  slot = FileSlot{};
  // Only a plain file is removed (the output layer's rule): never a device
  // or other special file, and never through a link to one.
  platform::remove_output(platform::host_path(name).c_str());
  fatal_error_with_text_M00(10, name.c_str());
}

}  // namespace

std::array<FileSlot, kFileSlots>& file_slots_M02() { return g_slots; }

FileSlot* find_slot_M02(std::FILE* stream) {
  if (!stream) return nullptr;
  for (FileSlot& s : used_slots())
    if (s.stream == stream) return &s;
  return nullptr;
}

FileSlot* find_open_name_M02(const std::string& name) {
  for (FileSlot& s : used_slots())
    if (s.stream && s.name == name) return &s;
  return nullptr;
}

std::string build_file_name_M02(const char* directory, const char* name, const char* extension) {
  std::string path = directory ? directory : "";
  std::string file = name ? name : "";
  if (!file.empty() && file.back() == '.') {
    file.pop_back();
  } else if (extension && *extension && !last_element_has_dot(file)) {
    file += '.';
    file += extension;
  }
  return path + file;
}

std::FILE* open_file_M02(uint8_t kind, const char* directory, const char* name,
                         const char* extension, int policy) {
  if (kind > kUpdateBinary) kind = kReadBinary;
  return open_registered(kind, build_file_name_M02(directory, name, extension), policy, false);
}

std::FILE* open_new_file_M02(const char* directory, const char* name, int policy) {
  return open_registered(kWriteText, build_file_name_M02(directory, name, nullptr), policy, true);
}

uint16_t last_file_handle_M02() { return g_last_handle; }

bool write_file_text_M02(std::FILE* stream, const char* text, std::size_t length) {
  if (!stream) return false;
  if (length == 0) return true;
  if (std::fwrite(text, 1, length, stream) == length) return true;
  if (stream == stdout) return false;
  FileSlot* slot = find_slot_M02(stream);
  if (!slot) {
    internal_error_M00("find_file - M02", "missing file pointer", 0, 0);
    return false;
  }
  write_failed(*slot);
  return false;
}

void write_through_M02(std::FILE*& stream, const char* text, std::size_t length) {
  std::FILE* f = stream;
  stream = nullptr;
  if (write_file_text_M02(f, text, length)) stream = f;
}

void close_file_M02(std::FILE* stream) {
  if (!stream || stream == stdin || stream == stdout) return;
  FileSlot* slot = find_slot_M02(stream);
  if (!slot) {
    internal_error_M00("find_file - M02", "missing file pointer", 0, 0);
    return;
  }
  if (writes_file(slot->kind)) {
    // A closed output is complete: it is put in place now, so the session
    // can read it back.
    const bool failed = std::ferror(stream) != 0;
    const bool close_failed = platform::commit_output(stream) != 0;
    slot->stream = nullptr;
    if (failed || close_failed) {
      write_failed(*slot);
      return;
    }
    *slot = FileSlot{};
    return;
  }
  std::fclose(stream);
  *slot = FileSlot{};
}

bool file_exists_M02(const char* name, const char* extension, int policy) {
  std::FILE* f = open_file_M02(kReadText, nullptr, name, extension, policy);
  if (!f) return false;
  close_file_M02(f);
  return true;
}

char* read_file_text_M02(const char* name) {
  std::FILE* f = open_file_M02(kReadText, nullptr, name, "mac", kPolicyQuiet);
  if (!f) return nullptr;
  struct stat st{};
  const std::string path = platform::host_path(build_file_name_M02(nullptr, name, "mac"));
  if (::stat(path.c_str(), &st) != 0 || st.st_size <= 0) {
    close_file_M02(f);
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  auto* text = static_cast<char*>(alloc_M00(size + 5));
  if (!text) {
    close_file_M02(f);
    return nullptr;
  }
  const std::size_t got = std::fread(text, 1, size, f);
  text[got] = '\0';
  close_file_M02(f);
  return text;
}

void close_open_slots_M02() {
  for (FileSlot& s : used_slots())
    if (s.stream) close_file_M02(s.stream);
}

bool names_one_file_M02(const std::string& a, const std::string& b) { return one_file(a, b); }

void reset_file_slots_M02() {
  for (FileSlot& s : used_slots()) {
    if (s.stream && s.stream != stdin && s.stream != stdout) platform::close_output(s.stream);
    s = FileSlot{};
  }
  g_inputs.clear();
  g_slot_end = 0;
  g_last_handle = kNoFile;
}

}  // namespace rimz80
