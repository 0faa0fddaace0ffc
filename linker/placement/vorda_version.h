// The object-format version field and the linker's version index: index 1
// stands for versions 3 and 4, indexes 2 to 7 for versions 5 to 10.
#pragma once

#include <cstdint>

namespace linker {

// 0 for a version the linker does not read.
constexpr std::int32_t vorda_version_index(std::int32_t version) {
  if (version == 3 || version == 4) return 1;
  if (version >= 5 && version <= 10) return version - 3;
  return 0;
}

// The version an index stands for (index 1 gives 4); 0 for other indexes.
constexpr std::int32_t vorda_version_code(std::int32_t index) {
  if (index >= 1 && index <= 7) return index + 3;
  return 0;
}

}  // namespace linker
