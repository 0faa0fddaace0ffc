// The files that macros open, read and write.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/file_slot_table.h"

namespace rimz80 {

namespace {

// A text-mode number holds at most this many hexadecimal digits.
constexpr std::size_t kMaxDigits = 8;

FileSlot* checked_slot(uint32_t handle, const char* function) {
  if (handle >= kFileSlots) {
    internal_error_M00(function, "fileHandle overflow", static_cast<long>(handle), 0);
    return nullptr;
  }
  FileSlot& slot = file_slots_M02()[handle];
  if (!slot.stream) {
    internal_error_M00("readUserFile_M02", "File not opened", static_cast<long>(handle), 0);
    return nullptr;
  }
  return &slot;
}

[[noreturn]] void file_error(int number, const FileSlot& slot) {
  set_message_text_M00(MessageTable::error, slot.name.c_str());
  error_M00(number);
}

bool is_separator(int c) { return c == ' ' || c == '\t' || c == '\n'; }

// At the end of the file: error 7, or back to the start with a notice. A
// file that ends again before any value would be read forever: error 7.
void end_of_file(FileSlot& slot, int stop_at_end, bool& rewound) {
  if (stop_at_end || rewound) file_error(7, slot);
  std::rewind(slot.stream);
  rewound = true;
  const std::string notice = "EOF encountered in file \"" + slot.name + "\"; file reset\n";
  print_to_host(notice.c_str());
}

uint32_t read_byte(FileSlot& slot, int stop_at_end) {
  bool rewound = false;
  for (;;) {
    const int c = std::fgetc(slot.stream);
    if (c != EOF) return static_cast<uint32_t>(c);
    end_of_file(slot, stop_at_end, rewound);
  }
}

uint32_t read_hex_number(FileSlot& slot, int stop_at_end) {
  bool rewound = false;
  std::string digits;
  for (;;) {
    const int c = std::fgetc(slot.stream);
    if (c == EOF) {
      if (!digits.empty()) break;
      end_of_file(slot, stop_at_end, rewound);
      continue;
    }
    if (is_separator(c)) {
      if (digits.empty()) continue;
      break;
    }
    if (digits.size() == kMaxDigits) file_error(4, slot);
    digits += static_cast<char>(c);
  }
  uint32_t value = 0;
  for (const char d : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(d))) file_error(4, slot);
    const int v = std::isdigit(static_cast<unsigned char>(d))
                      ? d - '0'
                      : std::tolower(static_cast<unsigned char>(d)) - 'a' + 10;
    value = value << 4 | static_cast<uint32_t>(v);
  }
  return value;
}

}  // namespace

uint16_t open_user_file_M02(const char* name, uint8_t kind) {
  const std::string path = build_file_name_M02(nullptr, name, nullptr);
  if (find_open_name_M02(path)) {
    set_message_text_M00(MessageTable::error, path.c_str());
    error_M00(5);
  }
  if (!open_file_M02(kind, nullptr, name, nullptr, kPolicyQuiet)) {
    set_message_text_M00(MessageTable::error, path.c_str());
    error_M00(1);
  }
  return last_file_handle_M02();
}

void closeUserFile_M02(uint32_t handle) {
  if (handle >= kFileSlots) {
    internal_error_M00("closeUserFile_M02", "fileHandle overflow", static_cast<long>(handle), 0);
    return;
  }
  FileSlot& slot = file_slots_M02()[handle];
  if (slot.stream) close_file_M02(slot.stream);
}

void rewindUserFile_M02(uint32_t handle) {
  if (FileSlot* slot = checked_slot(handle, "rewindUserFile_M02")) std::rewind(slot->stream);
}

const char* userFileName_M02(uint32_t handle) {
  FileSlot* slot = checked_slot(handle, "userFileName_M02");
  return slot ? slot->name.c_str() : "";
}

int userFileMode_M02(uint32_t handle) {
  FileSlot* slot = checked_slot(handle, "userFileMode_M02");
  return slot ? slot->kind : -1;
}

uint32_t readUserFile_M02(uint32_t handle, int stop_at_end) {
  FileSlot* slot = checked_slot(handle, "readUserFile_M02");
  if (!slot) return 0;
  if (slot->kind == kReadBinary) return read_byte(*slot, stop_at_end);
  if (slot->kind != kReadText) file_error(2, *slot);
  return read_hex_number(*slot, stop_at_end);
}

void writeUserFile_M02(uint32_t handle, uint32_t value) {
  FileSlot* slot = checked_slot(handle, "writeUserFile_M02");
  if (!slot) return;
  if (slot->kind != kWriteText && slot->kind != kWriteBinary) file_error(3, *slot);
  if (slot->kind == kWriteBinary) {
    const char byte = static_cast<char>(value & 0xFF);
    write_file_text_M02(slot->stream, &byte, 1);
    return;
  }
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%lX\n", static_cast<unsigned long>(value));
  write_file_text_M02(slot->stream, text, static_cast<std::size_t>(n));
}

}  // namespace rimz80
