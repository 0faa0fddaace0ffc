// Listing form: label lines, address, executed mark, code bytes, mnemonic at
// column 20, operand at column 28; and the limit on label lines.
#include <cstdint>
#include <string>

#include "disasm_fixture.h"

namespace disasm_test {
namespace {

// Address, blank, mark and three code bytes fill 12 columns, so 8 blanks lead to the mnemonic at
// 20, and JP with 6 blanks to the operand at 28.
TEST_F(DisasmTest, ListingLineShowsAddressMarkBytesAndColumns) {
  start();
  poke(0x100, {0xC3, 0x00, 0x01});
  view().set_executed(0x100);
  uint32_t address = 0x100;
  EXPECT_EQ(listing(address), "0100 *C30001" + sp(8) + "JP" + sp(6) + "100H");
  EXPECT_EQ(address, 0x103u);
}

// A blank takes the place of the mark, so the columns do not move.
TEST_F(DisasmTest, ListingLineOfCodeNotExecutedHasNoMark) {
  start();
  poke(0x100, {0xC3, 0x00, 0x01});
  uint32_t address = 0x100;
  EXPECT_EQ(listing(address), "0100  C30001" + sp(8) + "JP" + sp(6) + "100H");
}

// Four code bytes end at column 14 and still leave 6 blanks before the mnemonic. An undefined code
// is listed with the bytes it uses up, here ED4C, and the next line starts right after them.
TEST_F(DisasmTest, ListingLineCarriesEveryByteOfLongInstructions) {
  start();
  poke(0x200, {0xDD, 0x36, 0x05, 0x0A, 0xFD, 0xCB, 0xFE, 0x7E, 0xED, 0x4C, 0x00});
  uint32_t address = 0x200;
  EXPECT_EQ(listing(address), "0200  DD36050A" + sp(6) + "LD" + sp(6) + "(IX+5),0AH");
  EXPECT_EQ(listing(address), "0204  FDCBFE7E" + sp(6) + "BIT" + sp(5) + "7,(IY-2)");
  EXPECT_EQ(listing(address), "0208  ED4C" + sp(10) + "???");
  EXPECT_EQ(listing(address), "020A  00" + sp(12) + "NOP");
}

// Both labels get a line, in the order they were added, but the operand takes the first one only.
// The jump goes to its own address, so one label serves as line and as operand. Instruction form
// leaves the label lines out.
TEST_F(DisasmTest, LabelsAtTheAddressStandOnLinesOfTheirOwn) {
  start();
  poke(0x100, {0xC3, 0x00, 0x01});
  view().add_label(0x100, "LOOP");
  view().add_label(0x100, "again");
  uint32_t address = 0x100;
  EXPECT_EQ(listing(address), "0100" + sp(10) + "LOOP:\n0100" + sp(10) + "again:\n0100  C30001" +
                                  sp(8) + "JP" + sp(6) + "LOOP");
  address = 0x100;
  EXPECT_EQ(instruction(address), "JP      LOOP");
}

// The bank prefix takes three columns, and the gap after the code bytes shrinks by three, from 8
// to 5, to keep the mnemonic at column 20. The returned address keeps its bank: 25001H.
TEST_F(DisasmTest, WithTheMmuTheAddressCarriesItsBank) {
  start({"-v1", "-setmmu", "84", "10"});
  poke(0x100, {0xC3, 0x00, 0x01});
  poke(0x25000, {0x00});
  uint32_t address = 0x100;
  EXPECT_EQ(listing(address), "00:0100  C30001" + sp(5) + "JP" + sp(6) + "100H");
  address = 0x25000;
  EXPECT_EQ(listing(address), "02:5000  00" + sp(9) + "NOP");
  EXPECT_EQ(address, 0x25001u);
}

// Thirty label lines of about 50 characters come to nearly 1500, far past the limit of 512. The
// message has to appear once, with the complete instruction line after it.
TEST_F(DisasmTest, TooManyLabelsKeepTheMessageAndTheInstructionLine) {
  start();
  poke(0x100, {0xC3, 0x00, 0x01});
  for (int k = 0; k < 30; ++k)
    view().add_label(0x100, "A_RATHER_LONG_LABEL_NAME_NUMBER_" + std::to_string(k));
  uint32_t address = 0x100;
  const std::string text = listing(address);
  const std::string line = "0100  C30001" + sp(8) + "JP" + sp(6) + "A_RATHER_LONG_LABEL_NAME_NUMBER_0";
  const std::string tail = "\n*** Too many labels ***\n" + line;
  EXPECT_LT(text.size(), 512u);
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(text.find("*** Too many labels ***"), text.rfind("*** Too many labels ***"));
  EXPECT_EQ(address, 0x103u);
}

// The first label line alone takes about 420 characters, so the second, over 300 long, crosses the
// limit in the middle. The message and the instruction line must still follow the cut.
TEST_F(DisasmTest, LabelLinesPastTheBufferAreCutThere) {
  start();
  poke(0x100, {0x00});
  view().add_label(0x100, std::string(405, 'A'));
  view().add_label(0x100, std::string(300, 'B'));
  uint32_t address = 0x100;
  const std::string text = listing(address);
  EXPECT_LT(text.size(), 512u);
  EXPECT_NE(text.find("\n*** Too many labels ***\n0100  00"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 3), "NOP");
}

// Names are compared without regard to case and as a whole: "hl" is refused, while SPX, which only
// begins like SP, is used. The JR at 6 goes to 8 + 0EH = 16H, where the label is Cycles.
TEST_F(DisasmTest, LabelsNamedLikeRegistersAreNeverOperands) {
  start();
  poke(0, {0xC3, 0x50, 0x00, 0x22, 0x60, 0x00, 0x18, 0x0E, 0xC3, 0x70, 0x00});
  view().add_label(0x50, "SP");
  view().add_label(0x60, "hl");
  view().add_label(0x16, "Cycles");
  view().add_label(0x70, "SPX");
  uint32_t address = 0;
  EXPECT_EQ(instruction(address), "JP      50H");
  EXPECT_EQ(instruction(address), "LD      (60H),HL");
  EXPECT_EQ(instruction(address), "JR      16H");
  EXPECT_EQ(instruction(address), "JP      SPX");
  EXPECT_FALSE(disasm().label_is_usable(nullptr));
  EXPECT_FALSE(disasm().label_is_usable("af'"));
  EXPECT_TRUE(disasm().label_is_usable("LOOP"));
}

// CBAR is an ordinary label until the MMU options are given, then it is refused in lower case too.
TEST_F(DisasmTest, OnlyTheMmuRegistersAreRegisterNamesWithTheMmu) {
  start();
  EXPECT_TRUE(disasm().label_is_usable("CBAR"));
  start({"-v1", "-setmmu", "84", "10"});
  EXPECT_FALSE(disasm().label_is_usable("cbar"));
}

// The code runs in bank 3. 5000H lies in the bank area and becomes 35000H, 9000H lies in common
// area 1 and becomes 109000H, and 2000H lies below the bank area and stays as it is. The JR at
// 34009H jumps to itself, so its target keeps bank 3.
TEST_F(DisasmTest, BankedTargetsAreLookedUpInTheirBank) {
  // Bank area from 4000H, common area 1 from 8000H in bank 10H.
  start({"-v1", "-setmmu", "84", "10"});
  poke(0x34000, {0xC3, 0x00, 0x50, 0xCD, 0x00, 0x90, 0x3A, 0x00, 0x20, 0x18, 0xFE});
  view().add_label(0x35000, "IN_BANK_3");
  view().add_label(0x5000, "WRONG_BANK");
  view().add_label(0x109000, "COMMON");
  view().add_label(0x2000, "BASE");
  view().add_label(0x34009, "HERE");
  uint32_t address = 0x34000;
  EXPECT_EQ(instruction(address), "JP      IN_BANK_3");
  EXPECT_EQ(instruction(address), "CALL    COMMON");
  EXPECT_EQ(instruction(address), "LD      A,(BASE)");
  EXPECT_EQ(instruction(address), "JR      HERE");
}

// The target is 34002H + 10H = 34012H; its bank is dropped in the text.
TEST_F(DisasmTest, RelativeTargetsWithoutLabelPrintTheLow16Bits) {
  start({"-v1", "-setmmu", "84", "10"});
  poke(0x34000, {0x18, 0x10});
  uint32_t address = 0x34000;
  EXPECT_EQ(instruction(address), "JR      4012H");
}

}  // namespace
}  // namespace disasm_test
