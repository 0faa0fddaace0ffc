/*
 * Checks the table that links segment type numbers, their assembler names and their codes. One
 * test walks through the 17 rows in both directions, the other probes values the table does not
 * hold. The two directions fail differently: an unknown code falls back to number 0, while an
 * unknown number gives -1 or a null name.
 */
#include "linker/input/segment_types.h"

#include <gtest/gtest.h>

namespace linker {
namespace {

TEST(SegmentTypes, NumbersAndCodesConvertBothWays) {
  struct Row {
    std::int32_t number;
    const char* name;
    std::int32_t code;
  };
  const Row rows[] = {
      {0, "UNTYPED", 0},   {1, "CODE", 1},       {2, "CONST", 7},      {3, "DATA", 2},
      {4, "NEARCODE", 16}, {5, "NEARCONST", 13}, {6, "NEARDATA", 12},  {7, "FARCODE", 14},
      {8, "FARCONST", 10}, {9, "FARDATA", 8},    {10, "HUGECODE", 15}, {11, "HUGECONST", 11},
      {12, "HUGEDATA", 9}, {13, "XDATA", 3},     {14, "IDATA", 4},     {15, "BIT", 5},
      {16, "REGISTER", 6},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(segment_type_code_from_index(row.number), row.code) << row.name;
    EXPECT_EQ(segment_type_index_from_code(row.code), row.number) << row.name;
    EXPECT_STREQ(OgSegmentConstants::AsmName(row.number), row.name);
  }
}

TEST(SegmentTypes, OutsideTheTable) {
  // The result is the same as for the real code 0, so a caller can't tell an unknown code from
  // UNTYPED.
  EXPECT_EQ(segment_type_index_from_code(200), 0);  // no such code: UNTYPED
  EXPECT_EQ(segment_type_code_from_index(17), -1);
  EXPECT_EQ(segment_type_code_from_index(-1), -1);
  // 0x107 & 0xFF is 7, the code of CONST, whose number is 2.
  EXPECT_EQ(segment_type_index_from_code(0x107), 2);  // only the low 8 bits count
  EXPECT_EQ(OgSegmentConstants::AsmName(17), nullptr);
  EXPECT_EQ(segment_type_index_from_code(8), OgSegmentConstants::FARDATA);  // "FAR"
}

}  // namespace
}  // namespace linker
