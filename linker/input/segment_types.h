// Conversions between the two numberings of segment types: the object-format
// code (object files, memory-type names, outputs) and the linker's own
// segment-type number (the kind of a relocation area). Everything here is
// constant, so the conversions are inline and need no run state.
#pragma once

#include <array>
#include <cstdint>

#include "linker/input/segment_type_table.h"

namespace linker {

// The linker's segment-type numbers.
struct OgSegmentConstants {
  enum : std::int32_t {
    UNTYPED = 0,
    CODE = 1,
    CONST = 2,
    DATA = 3,
    NEARCODE = 4,
    NEARCONST = 5,
    NEARDATA = 6,
    FARCODE = 7,
    FARCONST = 8,
    FARDATA = 9,
    HUGECODE = 10,
    HUGECONST = 11,
    HUGEDATA = 12,
    XDATA = 13,
    IDATA = 14,
    BIT = 15,
    REGISTER = 16,
  };

  // The assembler name of a segment-type number; null for a number that has
  // no row.
  static constexpr const char* AsmName(std::int32_t number) {
    if (number < 0 || number >= kSegmentTypeCount) return nullptr;
    return kSegmentTypeTable[number].asm_name;
  }
};

// The object-format code of a segment-type number; -1 outside the table.
constexpr std::int32_t segment_type_code_from_index(std::int32_t number) {
  if (number < 0 || number >= kSegmentTypeCount) return -1;
  return kSegmentTypeTable[number].object_code;
}

namespace segment_types_detail {

// Code -> number for all 256 byte values; codes without a row give 0
// (UNTYPED).
constexpr std::array<std::int32_t, 256> build_index_from_code() {
  std::array<std::int32_t, 256> table{};
  for (std::int32_t n = 0; n < 256; ++n) {
    const std::int32_t code = segment_type_code_from_index(n);
    if (code != -1) table[static_cast<std::size_t>(code)] = n;
  }
  return table;
}

inline constexpr std::array<std::int32_t, 256> kIndexFromCode = build_index_from_code();

}  // namespace segment_types_detail

// The segment-type number of an object-format code; only the low 8 bits of
// the code count.
constexpr std::int32_t segment_type_index_from_code(std::int32_t code) {
  return segment_types_detail::kIndexFromCode[static_cast<std::uint32_t>(code) & 0xFFu];
}

}  // namespace linker
