// The segment types in the linker's own numbering, with their assembler
// names and object-format codes. Row n is segment-type number n.
#pragma once

#include <cstdint>

namespace linker {

struct SegmentTypeRow {
  const char* asm_name;
  std::int32_t object_code;
};

inline constexpr SegmentTypeRow kSegmentTypeTable[] = {
    {"UNTYPED", 0},     //  0
    {"CODE", 1},        //  1
    {"CONST", 7},       //  2
    {"DATA", 2},        //  3
    {"NEARCODE", 16},   //  4
    {"NEARCONST", 13},  //  5
    {"NEARDATA", 12},   //  6
    {"FARCODE", 14},    //  7
    {"FARCONST", 10},   //  8
    {"FARDATA", 8},     //  9
    {"HUGECODE", 15},   // 10
    {"HUGECONST", 11},  // 11
    {"HUGEDATA", 9},    // 12
    {"XDATA", 3},       // 13
    {"IDATA", 4},       // 14
    {"BIT", 5},         // 15
    {"REGISTER", 6},    // 16
};

inline constexpr std::int32_t kSegmentTypeCount =
    static_cast<std::int32_t>(sizeof kSegmentTypeTable / sizeof kSegmentTypeTable[0]);

}  // namespace linker
