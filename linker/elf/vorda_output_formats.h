// The format codes of the Vorda debug output: "-r" writes code 20 unless a
// version 5 to 10 is asked for, and each version has a code of its own.
#pragma once

#include <cstdint>

namespace linker {

inline constexpr std::int32_t kVordaDebugFormat = 20;

struct VordaOutputFormat {
  std::int32_t version;        // as given after "-r,"
  std::int32_t format_code;
  std::int32_t version_index;  // the object-format version index written
};

inline constexpr VordaOutputFormat kVordaOutputFormats[] = {
    {5, 31, 2}, {6, 32, 3}, {7, 38, 4}, {8, 39, 5}, {9, 41, 6}, {10, 48, 7},
};

// The version index code 20 writes unless its modifier asks for another.
inline constexpr std::int32_t kDefaultVordaVersionIndex = 3;

// The format code for a version 5 to 10; 0 for any other.
constexpr std::int32_t vorda_format_for_version(std::int32_t version) {
  for (const VordaOutputFormat& f : kVordaOutputFormats) {
    if (f.version == version) return f.format_code;
  }
  return 0;
}

// The version index a debug format code writes by itself; code 20 has the
// default; 0 for a code that is no Vorda output.
constexpr std::int32_t vorda_version_index_of_format(std::int32_t code) {
  if (code == kVordaDebugFormat) return kDefaultVordaVersionIndex;
  for (const VordaOutputFormat& f : kVordaOutputFormats) {
    if (f.format_code == code) return f.version_index;
  }
  return 0;
}

}  // namespace linker
