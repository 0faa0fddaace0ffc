// The source files a module names and the source positions of its code, in
// the older debug form (t_file, t_file_ref, t_src_stat).
#pragma once

#include <cstdint>

#include "linker/placement/source_positions.h"

namespace linker {

struct source_file {
  source_file* next = nullptr;
  std::uint16_t number = 0;  // 0 for t_file and the made-up file
  const char* name = nullptr;
  // Year - 1900, month, day, hour, minute, second.
  std::uint8_t time_stamp[6] = {};
  std::uint32_t statement_count = 0;
  std::uint32_t highest_line = 0;
  bool made_up = false;
};

// The name of the file that positions before any file record belong to.
inline constexpr char kUnknownSourceFile[] = "- unknown -";

// The positions of one segment part, or of a module's absolute code.
struct position_table : SourcePositionTable {};

}  // namespace linker
