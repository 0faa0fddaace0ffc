// The decoding tables keep their layout: the rows that are indexed hold the
// opcode of their index, the searched rows are unique, and the names are the
// ones the one-line assembler looks its directives up by.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "simulator/engine/disasm/decode_tables.h"
#include "simulator/engine/disasm/number_format.h"

namespace rimz80::disasm {
namespace {

// Checks the static decoding tables and the number formatter without running the disassembler.
// Rows reached by index must hold the opcode of that index, and rows found by searching must be
// unique, or a lookup would yield the wrong instruction. Further tests tie the processor flag, the
// mnemonic numbers and the names together, so inserting or moving a row shows up here.
TEST(DisasmDecodeTables, IndexedRowsHoldTheirOpcode) {
  for (int k = 0; k < 256; ++k) EXPECT_EQ(kMainRows[k].opcode, k);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(kCbRows[k].opcode, k);
  for (int k = 64; k < 88; ++k) {
    // Rows 64 to 87 are three groups of eight, one for each base opcode. For k = 75 the base is
    // 80h and (75 - 64) % 8 is 3, so the row must hold 83h.
    const int base = k < 72 ? 0x40 : k < 80 ? 0x80 : 0xC0;
    EXPECT_EQ(kCbRows[k].opcode, base + (k - 64) % 8) << k;
  }
  for (int b = 0x40; b < kEdEnd; ++b) EXPECT_EQ(kEdRows[b - kEdIndexOffset].opcode, b);
}

TEST(DisasmDecodeTables, SearchedRowsAreUnique) {
  std::set<int> ed, index, bits;
  // insert().second is false for an opcode already in the set, so a duplicate fails at its own
  // row.
  for (int k = 0; k < kEdSearchedRows; ++k) EXPECT_TRUE(ed.insert(kEdRows[k].opcode).second);
  for (const DecodeRow& r : kIndexRows) EXPECT_TRUE(index.insert(r.opcode).second) << int(r.opcode);
  for (const DecodeRow& r : kIndexBitRows) EXPECT_TRUE(bits.insert(r.opcode).second);
  for (const DecodeRow& r : kIndexRows) EXPECT_NE(r.mnemonic, mn::UNKNOWN);
}

TEST(DisasmDecodeTables, PrefixRowsAreNeverInstructions) {
  for (int prefix : {0xCB, 0xDD, 0xED, 0xFD}) EXPECT_EQ(kMainRows[prefix].mnemonic, mn::UNKNOWN);
  int unknown = 0;
  for (const DecodeRow& r : kMainRows) unknown += r.mnemonic == mn::UNKNOWN;
  // The four prefixes were found unknown above, so a count of four proves that every other main
  // row has a mnemonic.
  EXPECT_EQ(unknown, 4);
}

TEST(DisasmDecodeTables, HD64180RowsAreTheOnesWithoutZ80Flag) {
  std::set<int> hd;
  for (const EdRow& r : kEdRows)
    if (!r.z80) hd.insert(r.opcode);
  std::set<int> expected = {0x4C, 0x5C, 0x6C, 0x7C, 0x64, 0x74, 0x76, 0x83, 0x8B, 0x93, 0x9B};
  // The searched ED rows must lack the Z80 flag too, so they join the listed opcodes.
  for (int k = 0; k < kEdSearchedRows; ++k) expected.insert(kEdRows[k].opcode);
  EXPECT_EQ(hd, expected);
}

TEST(DisasmMnemonicNames, DirectivesAreNumbers78To84) {
  const char* directives[] = {"DEFB", "DEFW", "DEFD", "DEFL", "DEFS", "DEFM", "END"};
  for (int k = 0; k < 7; ++k) EXPECT_STREQ(kMnemonicNames[kFirstDirective + k], directives[k]);
  EXPECT_STREQ(kMnemonicNames[0], "???");
  std::set<std::string> unique(std::begin(kMnemonicNames), std::end(kMnemonicNames));
  // A name used twice would shrink the set below 85.
  EXPECT_EQ(unique.size(), 85u);
}

TEST(DisasmNumberFormat, HexWithLeadingZeroBeforeALetter) {
  struct Case {
    uint32_t value;
    const char* text;
  };
  // A zero goes in front when the first hex digit is a letter: 10 gives 0AH, but 16 gives 10H.
  // Only the low 16 bits are printed, so 12345h gives 2345H.
  const Case cases[] = {{0, "0"},        {5, "5"},         {9, "9"},         {10, "0AH"},
                        {16, "10H"},     {255, "0FFH"},    {0x1234, "1234H"}, {0xFFFF, "0FFFFH"},
                        {0x100, "100H"}, {0x12345, "2345H"}, {0xA000, "0A000H"}};
  char text[kNumberTextSize];
  for (const Case& c : cases) EXPECT_STREQ(format_number(c.value, text), c.text) << c.value;
}

}  // namespace
}  // namespace rimz80::disasm
