// The slot table behind the kernel's file layer, shared by its files.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "simulator/engine/kernel/kernel_files.h"

namespace rimz80 {

struct FileSlot {
  std::string name;
  std::FILE* stream = nullptr;
  uint8_t kind = 0;
  bool exclusive = false;  // created with O_EXCL (extracted sources)
};

std::array<FileSlot, kFileSlots>& file_slots_M02();
// The slot of an open stream, or null.
FileSlot* find_slot_M02(std::FILE* stream);
// The slot of an open file of that name, or null.
FileSlot* find_open_name_M02(const std::string& name);

// Opens a new file for writing that must not exist yet, with mode 0600.
std::FILE* open_new_file_M02(const char* directory, const char* name, int policy);

inline bool writes_file(uint8_t kind) { return kind >= kWriteText; }

}  // namespace rimz80
