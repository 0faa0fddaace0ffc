// The processors the linker serves, as fixed data: the processor table
// (what "-c" names), the family table (what object modules carry), the
// remapping of old family numbers, and the memory types that options name.
#pragma once

#include <cstdint>

namespace linker {

struct CpuRow {
  const char* name;           // the "-c" keyword in lower case; null for none
  std::uint8_t family_row;    // index into kFamilyTable
  std::uint8_t default_format;  // format code of the processor's default output
  std::uint8_t flag_a;        // a processor property the link phase and list read
  std::uint8_t flag_b;        // Intel extended hex takes variant 1 by default
};

inline constexpr CpuRow kCpuTable[] = {
    {"z8", 21, 1, 0, 0},  // 0
    {"z80", 20, 1, 0, 0},  // 1
    {"z8002", 22, 1, 0, 0},  // 2
    {"8051", 1, 1, 1, 0},  // 3
    {"8048", 6, 1, 0, 0},  // 4
    {"8085", 7, 1, 0, 0},  // 5
    {nullptr, 8, 2, 0, 0},  // 6
    {"1802", 72, 6, 0, 0},  // 7
    {"6801", 16, 3, 0, 0},  // 8
    {"6805", 17, 3, 0, 0},  // 9
    {"6809", 18, 3, 0, 0},  // 10
    {"68k", 15, 3, 0, 0},  // 11
    {"t99", 73, 5, 0, 0},  // 12
    {"t7000", 74, 5, 0, 0},  // 13
    {"16032", 75, 3, 0, 0},  // 14
    {"6502", 41, 1, 0, 0},  // 15
    {"8096", 4, 1, 0, 0},  // 16
    {"7800", 30, 1, 0, 0},  // 17
    {"6301", 9, 3, 0, 0},  // 18
    {"68hc11", 11, 3, 0, 0},  // 19
    {"h8300", 25, 3, 1, 0},  // 20
    {"h8500", 26, 3, 0, 0},  // 21
    {"h16", 28, 3, 0, 0},  // 22
    {"78600", 39, 1, 0, 0},  // 23
    {"78200", 35, 1, 1, 0},  // 24
    {"78300", 37, 1, 1, 0},  // 25
    {"78000", 33, 1, 1, 0},  // 26
    {"65000", 43, 1, 1, 0},  // 27
    {"7700", 42, 1, 1, 0},  // 28
    {"h8300h", 25, 3, 1, 0},  // 29
    {"68hc16", 13, 3, 0, 0},  // 30
    {"6811", 11, 3, 0, 0},  // 31
    {"6816", 13, 3, 0, 0},  // 32
    {"tlcs900", 46, 3, 1, 0},  // 33
    {"740", 40, 1, 1, 0},  // 34
    {"80196", 5, 2, 0, 0},  // 35
    {"78400", 38, 2, 1, 0},  // 36
    {"msp430", 51, 3, 0, 0},  // 37
    {"m16c", 47, 2, 1, 0},  // 38
    {"h8", 27, 3, 1, 0},  // 39
    {"a90", 54, 3, 0, 0},  // 40
    {"6812", 12, 3, 0, 0},  // 41
    {"80251", 3, 2, 1, 0},  // 42
    {"sam8", 53, 2, 0, 0},  // 43
    {"cr16", 63, 3, 0, 1},  // 44
    {"cr32", 65, 3, 0, 1},  // 45
    {"pic", 55, 20, 1, 1},  // 46
    {"78000s", 34, 1, 1, 0},  // 47
    {"sh", 29, 3, 0, 1},  // 48
    {"cop8", 60, 3, 0, 1},  // 49
    {"80x96", 5, 2, 0, 0},  // 50
    {"v850", 58, 2, 0, 1},  // 51
    {"dip", 63, 3, 0, 1},  // 52
    {"mc80", 48, 2, 1, 1},  // 53
    {"sm6000", 70, 20, 0, 1},  // 54
    {"sm8500", 69, 20, 0, 1},  // 55
    {"arm", 59, 2, 0, 1},  // 56
    {"ms8", 71, 1, 0, 1},  // 57
    {"avr", 54, 3, 0, 0},  // 58
    {"pic18", 56, 20, 1, 1},  // 59
    {"65k", 44, 2, 0, 1},  // 60
    {"u8", 45, 3, 0, 1},  // 61
    {"pcop8", 61, 3, 0, 1},  // 62
    {"cr16c", 64, 3, 0, 1},  // 63
    {"ez80", 23, 2, 0, 1},  // 64
    {"dspic", 57, 20, 0, 1},  // 65
    {"mk5", 70, 20, 0, 1},  // 66
    {"m32c", 48, 2, 1, 1},  // 67
    {"x51", 2, 2, 1, 1},  // 68
    {"avr32", 76, 2, 0, 1},  // 69
    {"maxq", 77, 2, 1, 1},  // 70
    {"uc07", 78, 2, 0, 1},  // 71
    {"hcs12", 12, 3, 0, 0},  // 72
    {"mrkii", 79, 1, 1, 1},  // 73
    {"sk0", 34, 1, 1, 0},  // 74
    {"r32c", 49, 2, 1, 1},  // 75
    {"s08", 80, 3, 0, 1},  // 76
    {"cf", 15, 3, 0, 0},  // 77
    {"rx", 50, 2, 0, 1},  // 78
    {"mrkiii", 81, 2, 0, 1},  // 79
    {"stm8", 82, 2, 0, 1},  // 80
};

struct FamilyRow {
  const char* display_name;
  const char* version;        // null for none
  std::int32_t family_number;  // what modules carry; -1 matches no module
  const char* suffix;         // two digits: default extensions "r" and "a" + suffix
  bool hidden;                // left out of the list of available CPUs
};

inline constexpr FamilyRow kFamilyTable[] = {
    {"8051", "1.00", 1, "03", false},  // 0
    {"8051", "4.00", 14, "03", false},  // 1
    {"x51", "6.00", 32, "51", false},  // 2
    {"80251", "1.00", 36, "36", false},  // 3
    {"8096", "1.00", 6, "15", false},  // 4
    {"80196", "1.00", 26, "32", false},  // 5
    {"8048", nullptr, -1, "03", false},  // 6
    {"8085", nullptr, -1, "04", false},  // 7
    {"8086", nullptr, -1, "05", false},  // 8
    {"6301", "1.00", 2, "07", false},  // 9
    {"6811", "1.00", 3, "07", false},  // 10
    {"6811", "4.00", 31, "07", false},  // 11
    {"68HC12", "1.00", 33, "33", false},  // 12
    {"68HC16", "1.00", 22, "29", false},  // 13
    {"68k", "0.00", 13, "10", false},  // 14
    {"68k", "2.00", 68, "68", false},  // 15
    {"6801", nullptr, -1, "07", false},  // 16
    {"6805", nullptr, -1, "08", false},  // 17
    {"6809", nullptr, -1, "09", false},  // 18
    {"Z80/64180", "1.00", 4, "01", false},  // 19
    {"Z80/64180", "4.00", 23, "01", false},  // 20
    {"Z8", nullptr, -1, "00", false},  // 21
    {"Z8002", nullptr, -1, "02", false},  // 22
    {"EZ80", "1.00", 46, "46", false},  // 23
    {"H8300", "1.00", 38, "38", false},  // 24
    {"H8300/H8300H", "1.00", 10, "20", false},  // 25
    {"H8500", "1.00", 9, "21", false},  // 26
    {"H8S/H8300H", "1.00", 37, "37", false},  // 27
    {"H16", "1.00", 11, "22", false},  // 28
    {"SH", "1.00", 70, "70", false},  // 29
    {"7800", "1.00", 5, "16", false},  // 30
    {"7800S", "1.00", 7, "16", false},  // 31
    {"78000", "1.00", 17, "26", false},  // 32
    {"78000", "2.00", 21, "26", false},  // 33
    {"78000", "3.00", 30, "26", false},  // 34
    {"78200", "1.00", 15, "24", false},  // 35
    {"78300", "1.00", 16, "25", false},  // 36
    {"78300", "2.00", 20, "25", false},  // 37
    {"78400", "1.00", 29, "35", false},  // 38
    {"78600", "1.00", 12, "23", false},  // 39
    {"740", "1.00", 25, "31", false},  // 40
    {"6502", "1.00", 27, "14", false},  // 41
    {"7700", "1.00", 19, "28", false},  // 42
    {"65000", "1.00", 18, "27", false},  // 43
    {"65000", "2.00", 65, "65", false},  // 44
    {"U8", "1.00", 81, "81", false},  // 45
    {"T900", "1.00", 24, "30", false},  // 46
    {"M16C", "1.00", 28, "34", false},  // 47
    {"M16C/80", "1.00", 48, "48", false},  // 48
    {"R32C/100", "1.00", 53, "53", false},  // 49
    {"RX", "1.00", 54, "54", false},  // 50
    {"MSP430", "1.00", 43, "43", false},  // 51
    {"C55", "1.00", 55, "55", true},  // 52
    {"SAM8", "1.00", 8, "18", false},  // 53
    {"A90", "1.00", 90, "90", false},  // 54
    {"PIC", "1.00", 39, "39", false},  // 55
    {"PIC18", "1.00", 49, "49", false},  // 56
    {"DSPIC", "1.00", 59, "59", false},  // 57
    {"V850", "1.00", 85, "85", false},  // 58
    {"ARM", "1.00", 79, "79", false},  // 59
    {"COP8", "1.00", 88, "88", false},  // 60
    {"PCOP8", "1.00", 89, "89", true},  // 61
    {"CR8", "1.00", 40, "40", true},  // 62
    {"CR16", "1.00", 41, "41", false},  // 63
    {"CR16C", "1.00", 45, "45", false},  // 64
    {"CR32", "1.00", 42, "42", false},  // 65
    {"DIP", "1.00", 44, "44", false},  // 66
    {"CR16DSP", "1.00", 47, "47", true},  // 67
    {"CR16BT", "1.00", 50, "50", true},  // 68
    {"SM8500", "1.00", 80, "85", false},  // 69
    {"MK5", "1.00", 60, "60", false},  // 70
    {"MS8", "1.00", 58, "58", false},  // 71
    {"1802", nullptr, -1, "06", false},  // 72
    {"T99", nullptr, -1, "11", false},  // 73
    {"T7000", nullptr, -1, "12", false},  // 74
    {"16032", nullptr, -1, "13", false},  // 75
    {"AVRII", "1.00", 82, "82", false},  // 76
    {"MAXQ", "1.00", 66, "66", false},  // 77
    {"UC07", "1.00", 67, "67", true},  // 78
    {"MRKII", "1.00", 52, "52", false},  // 79
    {"S08", "1.00", 78, "78", false},  // 80
    {"MRKIII", "1.00", 63, "63", true},  // 81
    {"STM8", "1.00", 56, "56", true},  // 82
    {"AVRV4", "1.00", 91, "91", true},  // 83
};

// Old family numbers of a module are replaced: a number equal to that of
// the first row of a pair becomes that of the second, searching again from
// the first pair until none matches.
struct FamilyRemap {
  std::uint8_t from_row;
  std::uint8_t to_row;
};

inline constexpr FamilyRemap kFamilyRemaps[] = {
    {10, 11}, {0, 1}, {19, 20}, {32, 34}, {33, 34}, {36, 37},
};

// The processor rows a memory-type name is valid for; count 0 means all.
struct ValidFor {
  std::uint8_t count;
  std::uint8_t rows[2];
};

inline constexpr ValidFor kAllProcessors{0, {0, 0}};

struct MemoryTypeRow {
  const char* name;
  std::uint8_t segment_type;
  ValidFor valid_for;
};

// The same name may carry different codes for different processors; the
// first row valid for the selected processor wins.
inline constexpr MemoryTypeRow kMemoryTypeTable[] = {
    {"IDATA0", 2, ValidFor{1, {27, 0}}},  // 0
    {"IDATA1", 4, ValidFor{1, {27, 0}}},  // 1
    {"NPAGE", 3, ValidFor{2, {34, 15}}},  // 2
    {"CODE", 1, kAllProcessors},  // 3
    {"CONST", 7, kAllProcessors},  // 4
    {"DATA", 2, kAllProcessors},  // 5
    {"NEARDATA", 12, kAllProcessors},  // 6
    {"NEARCONST", 13, kAllProcessors},  // 7
    {"NEARCODE", 16, kAllProcessors},  // 8
    {"FARDATA", 8, kAllProcessors},  // 9
    {"FARCONST", 10, kAllProcessors},  // 10
    {"FARCODE", 14, kAllProcessors},  // 11
    {"HUGEDATA", 9, kAllProcessors},  // 12
    {"HUGECONST", 11, kAllProcessors},  // 13
    {"HUGECODE", 15, kAllProcessors},  // 14
    {"UNTYPED", 0, kAllProcessors},  // 15
    {"XDATA", 3, kAllProcessors},  // 16
    {"IDATA", 4, kAllProcessors},  // 17
    {"ZPAGE", 2, kAllProcessors},  // 18
    {"BIT", 5, kAllProcessors},  // 19
    {"REGISTER", 6, kAllProcessors},  // 20
    {"NEAR", 12, kAllProcessors},  // 21
    {"FAR", 8, kAllProcessors},  // 22
    {"HUGE", 9, kAllProcessors},  // 23
    {"NEARC", 13, kAllProcessors},  // 24
    {"FARC", 10, kAllProcessors},  // 25
    {"HUGEC", 11, kAllProcessors},  // 26
};

inline constexpr int kCpuRowCount = sizeof kCpuTable / sizeof kCpuTable[0];
inline constexpr int kFamilyRowCount = sizeof kFamilyTable / sizeof kFamilyTable[0];
inline constexpr int kMemoryTypeRowCount = sizeof kMemoryTypeTable / sizeof kMemoryTypeTable[0];
static_assert(kCpuRowCount == 81);
static_assert(kFamilyRowCount == 84);
static_assert(kMemoryTypeRowCount == 27);

}  // namespace linker
