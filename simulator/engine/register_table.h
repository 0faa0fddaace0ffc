// The register table the host shows: 40 rows with the MMU on, and the same
// rows without C-PC, CBAR, CBR and BBR (36) with it off.
#pragma once

#include <array>
#include <cstdint>

#include "simulator/engine/engine_records.h"

namespace rimz80 {

struct RegisterTableRow {
  RegisterRow row;
  bool mmu_only;
};

constexpr uint8_t kHex = 1, kDecimal = 2, kFlagLetters = 5;

// In each row the third item is the size in bytes and the last the width in characters: two
// hexadecimal digits per byte (HL has 2 and 4), ten decimal digits for the 4 bytes of CYCLES,
// eight letters for F. The fourth item is a number from 1 to 40 that no two rows share and that
// does not follow the order of the rows.
inline constexpr RegisterTableRow kRegisterRows[] = {
    {{"A", nullptr, 1, 7, kHex, 2}, false},
    {{"HL", nullptr, 2, 12, kHex, 4}, false},
    {{"BC", nullptr, 2, 10, kHex, 4}, false},
    {{"DE", nullptr, 2, 11, kHex, 4}, false},
    {{"IX", nullptr, 2, 27, kHex, 4}, false},
    {{"IY", nullptr, 2, 28, kHex, 4}, false},
    {{"SP", nullptr, 2, 29, kHex, 4}, false},
    {{"PC", nullptr, 2, 30, kHex, 4}, false},
    {{"C-PC", nullptr, 3, 31, kHex, 6}, true},
    {{"F", "SZ-H-ONC", 1, 8, kFlagLetters, 8}, false},
    {{"I", nullptr, 1, 25, kHex, 2}, false},
    {{"R", nullptr, 1, 26, kHex, 2}, false},
    {{"CBAR", nullptr, 1, 32, kHex, 2}, true},
    {{"CBR", nullptr, 1, 33, kHex, 2}, true},
    {{"BBR", nullptr, 1, 34, kHex, 2}, true},
    {{"AF'", nullptr, 2, 21, kHex, 4}, false},
    {{"HL'", nullptr, 2, 24, kHex, 4}, false},
    {{"BC'", nullptr, 2, 22, kHex, 4}, false},
    {{"DE'", nullptr, 2, 23, kHex, 4}, false},
    {{"IFF", nullptr, 1, 39, kHex, 2}, false},
    {{"CYCLES", nullptr, 4, 40, kDecimal, 10}, false},
    {{"B", nullptr, 1, 1, kHex, 2}, false},
    {{"C", nullptr, 1, 2, kHex, 2}, false},
    {{"D", nullptr, 1, 3, kHex, 2}, false},
    {{"E", nullptr, 1, 4, kHex, 2}, false},
    {{"H", nullptr, 1, 5, kHex, 2}, false},
    {{"L", nullptr, 1, 6, kHex, 2}, false},
    {{"IXH", nullptr, 1, 35, kHex, 2}, false},
    {{"IXL", nullptr, 1, 36, kHex, 2}, false},
    {{"IYH", nullptr, 1, 37, kHex, 2}, false},
    {{"IYL", nullptr, 1, 38, kHex, 2}, false},
    {{"A'", nullptr, 1, 19, kHex, 2}, false},
    {{"F'", nullptr, 1, 20, kHex, 2}, false},
    {{"B'", nullptr, 1, 13, kHex, 2}, false},
    {{"C'", nullptr, 1, 14, kHex, 2}, false},
    {{"D'", nullptr, 1, 15, kHex, 2}, false},
    {{"E'", nullptr, 1, 16, kHex, 2}, false},
    {{"H'", nullptr, 1, 17, kHex, 2}, false},
    {{"L'", nullptr, 1, 18, kHex, 2}, false},
    {{"AF", nullptr, 2, 9, kHex, 4}, false},
};

// Both counts must agree with kRegisterRows: 40 rows, four of them marked mmu_only, leave 36.
constexpr int kRegisterRowsMmu = 40;
constexpr int kRegisterRowsFlat = 36;

template <bool kMmu>
constexpr auto select_register_rows() {
  // One slot more than the rows, for the closing row. As the tables are constexpr, a count that is
  // too small writes past the array and fails to compile, while one that is too large leaves extra
  // empty rows without any message.
  std::array<RegisterRow, (kMmu ? kRegisterRowsMmu : kRegisterRowsFlat) + 1> t{};
  int n = 0;
  for (const auto& r : kRegisterRows)
    if (kMmu || !r.mmu_only) t[n++] = r.row;
  t[n] = RegisterRow{nullptr, nullptr, 0, 0, 0, 0};  // closing row
  return t;
}

// Both tables come from the one list, so they keep the same row order and a changed row reaches
// both.
inline constexpr auto kRegisterTableMmu = select_register_rows<true>();
inline constexpr auto kRegisterTableFlat = select_register_rows<false>();

}  // namespace rimz80
