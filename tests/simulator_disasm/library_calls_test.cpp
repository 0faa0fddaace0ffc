// Calls into the run-time library: restart comments, inline parameters shown
// as data items, their lengths, and where a step over a call stops.
#include <cstdint>
#include <string>

#include "disasm_fixture.h"

namespace disasm_test {
namespace {

// Adds a small set of library symbols. 10H and 28H are restart vectors, so those two routines can
// be entered by RST as well as by CALL; the other three addresses are not vectors.
class DisasmLibraryCallTest : public DisasmTest {
 protected:
  // The symbols go in ahead of start, because they belong to the loaded program. A test that needs
  // other addresses sets its own symbols and calls start directly.
  void start_with_library(std::initializer_list<std::string> options = {}) {
    symbol("?ENT_AUTO_L09", 0x10);
    symbol("?BANK_CALL_L08", 0x28);
    symbol("?BF_S_SUBASG_L10", 0x300);
    symbol("?C_S_SWITCH_L06", 0x400);
    symbol("?SI_SWITCH_L05", 0x500);
    start(options);
  }
  // For this memory kind the address argument of the write is the register number.
  void set_mmu_register(uint32_t number, uint8_t value) {
    engine().write_E00(number, rimz80::kMemRegister, &value, 1);
  }
};

// The bytes of the program's own cross-check with rimz80-run.
TEST_F(DisasmLibraryCallTest, LibraryCallsAndRestartsInInstructionForm) {
  // The image holds a CALL at 0 with its word at 3, RST 28H at 5, jumps at 6 and 9, and RST 10H at
  // 0CH with its word at 0DH, so it ends at 0FH. RST 28H takes no inline data: the jump after it
  // is decoded as code. The label at 50H is named like a register and gives way to the number.
  start_with_library();
  view().add_label(0x10, "?ENT_AUTO_L09");
  view().add_label(0x28, "?BANK_CALL_L08");
  view().add_label(0x40, "LOOP");
  view().add_label(0x50, "SP");
  poke(0, {0xCD, 0x10, 0x00, 0x05, 0x00, 0xEF, 0xC3, 0x40, 0x00, 0xC3, 0x50, 0x00, 0xD7, 0x0A, 0x00});
  const std::string lines[] = {
      "CALL    ?ENT_AUTO_L09",
      "  DEFW" + sp(22) + "0005H",
      "RST     28H     ; ?BANK_CALL_L08",
      "JP      LOOP",
      "JP      50H",
      "RST     10H     ; ?ENT_AUTO_L09",
      "  DEFW" + sp(22) + "000AH",
  };
  uint32_t address = 0;
  for (const std::string& line : lines) EXPECT_EQ(instruction(address), line);
  EXPECT_EQ(address, 0x0Fu);
}

// The routine at 300H has three inline bytes, shown as a word, low byte first, and a single byte;
// decoding goes on at 106H. Data values keep their full width and get a 0 in front unless they
// already begin with one, hence 01234H here but 0005H for the word 5.
TEST_F(DisasmLibraryCallTest, DataItemsInListingForm) {
  start_with_library();
  poke(0x100, {0xCD, 0x00, 0x03, 0x34, 0x12, 0xAB, 0x00});
  uint32_t address = 0x100;
  EXPECT_EQ(listing(address), "0100  CD0003" + sp(8) + "CALL" + sp(4) + "300H");
  EXPECT_EQ(listing(address), "0103  3412" + sp(10) + "DEFW" + sp(4) + "01234H");
  EXPECT_EQ(listing(address), "0105  AB" + sp(12) + "DEFB" + sp(4) + "0ABH");
  EXPECT_EQ(listing(address), "0106  00" + sp(12) + "NOP");
}

// The 7 bytes are shown in the largest items that fit, 4 + 2 + 1. The count word is part of the
// data, so 11 01 00 22 reads as 22000111H.
TEST_F(DisasmLibraryCallTest, LongSwitchTablesShowAsDoubleWords) {
  start_with_library();
  // ?C_S_SWITCH_L06 with n = 1 at p+1: 2n+5 = 7 bytes.
  poke(0x100, {0xCD, 0x00, 0x04, 0x11, 0x01, 0x00, 0x22, 0x33, 0x44, 0x55, 0x00});
  uint32_t address = 0x100;
  EXPECT_EQ(instruction(address), "CALL    400H");
  EXPECT_EQ(instruction(address), "  DEFD" + sp(22) + "022000111H");
  EXPECT_EQ(instruction(address), "  DEFW" + sp(22) + "04433H");
  EXPECT_EQ(instruction(address), "  DEFB" + sp(22) + "055H");
  EXPECT_EQ(instruction(address), "NOP");
}

// The conditional call goes to the address of ?ENT_AUTO_L09, yet no data item follows it: the next
// byte is decoded as NOP.
TEST_F(DisasmLibraryCallTest, CallsOfOtherRoutinesCarryNoData) {
  start_with_library();
  poke(0x100, {0xCD, 0x00, 0x02, 0x00, 0xC4, 0x10, 0x00, 0x00});
  uint32_t address = 0x100;
  EXPECT_EQ(instruction(address), "CALL    200H");
  EXPECT_EQ(instruction(address), "NOP");
  EXPECT_EQ(instruction(address), "CALL    NZ,10H");
  EXPECT_EQ(instruction(address), "NOP");
}

// Of the two symbols at 28H, ?BANK_CALL_EXAF_L08 is the one named. With ?ENT_AUTO_L09 at 11H, RST
// 10H loses its comment and its inline word too, so DF is decoded as RST 18H.
TEST_F(DisasmLibraryCallTest, RestartCommentsNeedTheSymbolAtTheVector) {
  symbol("?ENT_PARM_L09", 0x08);
  symbol("?LEAVE_L09", 0x21);  // not at its vector
  symbol("?BANK_CALL_EXAF_L08", 0x28);
  symbol("?BANK_CALL_L08", 0x28);
  symbol("?ENT_AUTO_L09", 0x11);
  start();
  poke(0, {0xCF, 0xE7, 0xEF, 0xD7, 0xDF});
  uint32_t address = 0;
  EXPECT_EQ(instruction(address), "RST     8     ; ?ENT_PARM_L09");
  EXPECT_EQ(instruction(address), "RST     20H");
  EXPECT_EQ(instruction(address), "RST     28H     ; ?BANK_CALL_EXAF_L08");
  EXPECT_EQ(instruction(address), "RST     10H");
  EXPECT_EQ(instruction(address), "RST     18H");
  EXPECT_EQ(address, 5u);
}

// With n = 3 the length is 2 * 3 + 5 = 11; with n = 50 it would be 105, so 0 is expected. For
// ?SI_SWITCH_L05 the empty tree gives no next address and thus 0. Then 180H lies before the data
// and does not count, and 20CH - 200H = 12. From 20CH the next address is 300H, 244 bytes on, and
// the answer is 0 again.
TEST_F(DisasmLibraryCallTest, InlineDataLengths) {
  start_with_library();
  // ?C_S_SWITCH_L06: n at p+1, 2n+5 bytes; more than 100 is no inline data.
  poke(0x200, {0x00, 0x03, 0x00});
  EXPECT_EQ(disasm().inline_data_length(0x400, 0x200), 11);
  poke(0x200, {0x00, 50, 0x00});
  EXPECT_EQ(disasm().inline_data_length(0x400, 0x200), 0);
  EXPECT_EQ(disasm().inline_data_length(0x10, 0x200), 2);
  EXPECT_EQ(disasm().inline_data_length(0x300, 0x200), 3);
  EXPECT_EQ(disasm().inline_data_length(0x1234, 0x200), 0);
  // ?SI_SWITCH_L05: up to the next address the program records.
  EXPECT_EQ(disasm().inline_data_length(0x500, 0x200), 0);
  view().add_tree_address(0x180);
  view().add_tree_address(0x20C);
  EXPECT_EQ(disasm().inline_data_length(0x500, 0x200), 12);
  view().add_tree_address(0x300);
  EXPECT_EQ(disasm().inline_data_length(0x500, 0x20C), 0);
}

// The image offers a different count at each even offset: 2 at p, 3 at p+2, 4 at p+4. The V kinds
// use the one at p, ?S_S_SWITCH_L06 the one at p+2 and ?L_S_SWITCH_L06 the one at p+4, which gives
// 2 * 4 + 8 = 16.
TEST_F(DisasmLibraryCallTest, EverySwitchTableKindReadsItsCount) {
  symbol("?L_V_SWITCH_L06", 0x607);
  symbol("?S_V_SWITCH_L06", 0x606);
  symbol("?C_V_SWITCH_L06", 0x605);
  symbol("?L_S_SWITCH_L06", 0x604);
  symbol("?S_S_SWITCH_L06", 0x603);
  start();
  poke(0x200, {0x02, 0x00, 0x03, 0x00, 0x04, 0x00});
  EXPECT_EQ(disasm().inline_data_length(0x607, 0x200), 6 * 2 + 4);
  EXPECT_EQ(disasm().inline_data_length(0x606, 0x200), 4 * 2 + 4);
  EXPECT_EQ(disasm().inline_data_length(0x605, 0x200), 3 * 2 + 4);
  EXPECT_EQ(disasm().inline_data_length(0x604, 0x200), 2 * 4 + 8);
  EXPECT_EQ(disasm().inline_data_length(0x603, 0x200), 2 * 3 + 6);
}

TEST_F(DisasmLibraryCallTest, StepOverAddresses) {
  start_with_library();
  // The cases overlap on purpose of the image: D7 3E at 107H is the inline word of the call at
  // 104H, but asked about directly, 107H is an RST 10H whose own word is 3E 05.
  poke(0x100, {0xC4, 0x00, 0x02, 0xFF, 0xCD, 0x10, 0x00, 0xD7, 0x3E, 0x05, 0xCD, 0x00, 0x02});
  struct Case {
    uint32_t address;
    int result;
    uint32_t next;
  };
  const Case cases[] = {
      {0x100, 1, 0x103},  // CALL NZ,nn
      {0x103, 1, 0x104},  // RST 38H
      {0x104, 1, 0x109},  // CALL ?ENT_AUTO_L09 and its two bytes
      {0x107, 1, 0x10A},  // RST 10H entering ?ENT_AUTO_L09
      {0x108, 0, 0},      // LD A,5
      {0x10A, 1, 0x10D},  // CALL of a routine without inline data
  };
  for (const Case& c : cases) {
    uint32_t next = 0;
    EXPECT_EQ(disasm().step_over_address(c.address, next), c.result) << c.address;
    // A result of 0 means there is no call to step over, so next is compared only for the others.
    if (c.result) {
      EXPECT_EQ(next, c.next) << c.address;
    }
  }
}

// Without the symbol nothing is added for inline data; with it, the same byte gives an address 3
// further on.
TEST_F(DisasmLibraryCallTest, RestartTenWithoutTheEntryRoutineIsOneByte) {
  start();
  poke(0x100, {0xD7});
  uint32_t next = 0;
  EXPECT_EQ(disasm().step_over_address(0x100, next), 1);
  EXPECT_EQ(next, 0x101u);
}

// The call at 100H goes to 5000H, inside the bank area set by CBAR. With BBR 1 that is 15000H, no
// known routine, so the step is 3 bytes. With BBR 2 it is 25000H, the symbol's address, and the
// two inline bytes are added: 105H.
TEST_F(DisasmLibraryCallTest, StepOverACallUnderTheMmuUsesTheLiveBank) {
  // ?ENT_AUTO_L09 in bank 2's window: the live BBR decides.
  symbol("?ENT_AUTO_L09", 0x25000);
  start({"-v1", "-setmmu", "84", "10"});
  poke(0x100, {0xCD, 0x00, 0x50});
  uint32_t next = 0;
  set_mmu_register(32, 0x84);  // CBAR
  set_mmu_register(34, 0x01);  // BBR: bank 1
  EXPECT_EQ(disasm().step_over_address(0x100, next), 1);
  EXPECT_EQ(next, 0x103u);
  set_mmu_register(34, 0x02);
  EXPECT_EQ(disasm().step_over_address(0x100, next), 1);
  EXPECT_EQ(next, 0x105u);
}

}  // namespace
}  // namespace disasm_test
