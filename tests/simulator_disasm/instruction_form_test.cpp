// Instruction form: one instruction per image at 0000h, with the options the
// processor is started with.
#include <cstdint>
#include <string>
#include <vector>

#include "disasm_fixture.h"

namespace disasm_test {
namespace {

// One row of the table. The image starts at address 0, so next is also the number of bytes the
// instruction takes.
struct Case {
  std::vector<std::string> options;
  std::vector<uint8_t> bytes;
  std::string text;
  uint32_t next;
};

const std::vector<std::string> kZ80 = {};
const std::vector<std::string> kUu = {"-uu"};
const std::vector<std::string> k180 = {"-v1", "-nommu"};

// Expected texts follow a few rules. Values below 10 stand without suffix, larger ones are
// hexadecimal with H, and a 0 goes in front when the first digit is a letter: 5, 10H, 0AH.
// Relative jumps show the target, counted from the end of the instruction: 10 05 at 0 gives 2 + 5
// = 7, 18 FE gives 2 - 2 = 0. Index displacements are signed, so FE is -2 and 80 is -80H, and a
// zero one is left out: "(IY)". Undefined codes still advance, by 4 bytes after DD CB or FD CB and
// by 2 in the other rows.
const Case kCases[] = {
    // number format and jumps
    {kZ80, {0xC3, 0x00, 0x01}, "JP      100H", 3},
    {kZ80, {0x3E, 0x0A}, "LD      A,0AH", 2},
    {kZ80, {0x3E, 0x05}, "LD      A,5", 2},
    {kZ80, {0x3E, 0xFF}, "LD      A,0FFH", 2},
    {kZ80, {0x3E, 0x10}, "LD      A,10H", 2},
    {kZ80, {0x21, 0x34, 0x12}, "LD      HL,1234H", 3},
    {kZ80, {0xC3, 0x00, 0x00}, "JP      0", 3},
    {kZ80, {0x18, 0xFE}, "JR      0", 2},
    {kZ80, {0x10, 0x05}, "DJNZ    7", 2},
    {kZ80, {0x38, 0x7E}, "JR      C,80H", 2},
    {kZ80, {0xCD, 0x34, 0x12}, "CALL    1234H", 3},
    {kZ80, {0xFC, 0x00, 0x80}, "CALL    M,8000H", 3},
    {kZ80, {0x32, 0x34, 0x12}, "LD      (1234H),A", 3},
    {kZ80, {0xDB, 0x0A}, "IN      A,(0AH)", 2},
    {kZ80, {0xD3, 0xFE}, "OUT     (0FEH),A", 2},
    {kZ80, {0x08}, "EX      AF,AF'", 1},
    {kZ80, {0xE9}, "JP      (HL)", 1},
    {kZ80, {0xE3}, "EX      (SP),HL", 1},
    {kZ80, {0x9E}, "SBC     A,(HL)", 1},
    {kZ80, {0x96}, "SUB     (HL)", 1},
    {kZ80, {0x76}, "HALT", 1},
    {kZ80, {0xC7}, "RST     0", 1},
    {kZ80, {0xCF}, "RST     8", 1},
    {kZ80, {0xFF}, "RST     38H", 1},
    {kZ80, {0xC0}, "RET     NZ", 1},
    {kZ80, {0xE8}, "RET     PE", 1},
    // CB
    {kZ80, {0xCB, 0x06}, "RLC     (HL)", 2},
    {kZ80, {0xCB, 0x3F}, "SRL     A", 2},
    {kZ80, {0xCB, 0x37}, "???", 2},
    {kZ80, {0xCB, 0x7E}, "BIT     7,(HL)", 2},
    {kZ80, {0xCB, 0x88}, "RES     1,B", 2},
    {kZ80, {0xCB, 0xFF}, "SET     7,A", 2},
    // index registers
    {kZ80, {0xDD, 0xCB, 0x05, 0x46}, "BIT     0,(IX+5)", 4},
    {kZ80, {0xFD, 0xCB, 0xFE, 0x7E}, "BIT     7,(IY-2)", 4},
    {kZ80, {0xDD, 0xCB, 0x05, 0x00}, "???", 4},
    {kZ80, {0xDD, 0xCB, 0x05, 0x36}, "???", 4},
    {kZ80, {0xDD, 0xCB, 0x05, 0x47}, "???", 4},
    {kZ80, {0xFD, 0xCB, 0x80, 0xFE}, "SET     7,(IY-80H)", 4},
    {kZ80, {0xDD, 0xCB, 0x7F, 0x1E}, "RR      (IX+7FH)", 4},
    {kZ80, {0xDD, 0x36, 0x05, 0x0A}, "LD      (IX+5),0AH", 4},
    {kZ80, {0xFD, 0x36, 0x00, 0x0A}, "LD      (IY),0AH", 4},
    {kZ80, {0xDD, 0x7E, 0xFE}, "LD      A,(IX-2)", 3},
    {kZ80, {0xFD, 0x21, 0x34, 0x12}, "LD      IY,1234H", 4},
    {kZ80, {0xDD, 0x22, 0x34, 0x12}, "LD      (1234H),IX", 4},
    {kZ80, {0xDD, 0x29}, "ADD     IX,IX", 2},
    {kZ80, {0xFD, 0xE9}, "JP      (IY)", 2},
    {kZ80, {0xFD, 0xE3}, "EX      (SP),IY", 2},
    {kZ80, {0xDD, 0xBE, 0x05}, "CP      (IX+5)", 3},
    {kZ80, {0xDD, 0x00}, "???", 2},
    {kZ80, {0xDD, 0x26, 0x12}, "???", 2},
    {kUu, {0xDD, 0x26, 0x12}, "LD      IXH,12H", 3},
    {kUu, {0xFD, 0x6C}, "LD      IYL,IYH", 2},
    {kUu, {0xDD, 0x9D}, "SBC     A,IXL", 2},
    {kUu, {0xFD, 0xB4}, "OR      IYH", 2},
    // ED
    {kZ80, {0xED, 0xB0}, "LDIR", 2},
    {kZ80, {0xED, 0x70}, "IN      (C)", 2},
    {kZ80, {0xED, 0x78}, "IN      A,(C)", 2},
    {kZ80, {0xED, 0x41}, "OUT     (C),B", 2},
    {kZ80, {0xED, 0x63, 0x34, 0x12}, "LD      (1234H),HL", 4},
    {kZ80, {0xED, 0x6B, 0x34, 0x12}, "LD      HL,(1234H)", 4},
    {kZ80, {0xED, 0x7B, 0x34, 0x12}, "LD      SP,(1234H)", 4},
    {kZ80, {0xED, 0x5E}, "IM      2", 2},
    {kZ80, {0xED, 0x4F}, "LD      R,A", 2},
    {kZ80, {0xED, 0x4C}, "???", 2},
    {kZ80, {0xED, 0x30, 0x05}, "???", 2},
    {kZ80, {0xED, 0x4E}, "???", 2},
    {kZ80, {0xED, 0xBC}, "???", 2},
    {kZ80, {0xED, 0xFF}, "???", 2},
    {k180, {0xED, 0x4C}, "MLT     BC", 2},
    {k180, {0xED, 0x30, 0x05}, "IN0     (5)", 3},
    {k180, {0xED, 0x38, 0x0A}, "IN0     A,(0AH)", 3},
    {k180, {0xED, 0x01, 0x10}, "OUT0    (10H),B", 3},
    {k180, {0xED, 0x34}, "TST     (HL)", 2},
    {k180, {0xED, 0x64, 0x0A}, "TST     0AH", 3},
    {k180, {0xED, 0x74, 0x0A}, "TSTIO   0AH", 3},
    {k180, {0xED, 0x76}, "SLP", 2},
    {k180, {0xED, 0x9B}, "OTDMR", 2},
    {k180, {0xED, 0x31}, "???", 2},
    {k180, {0xED, 0x77}, "???", 2},
};

// Options are read at the start, so every row gets an engine of its own. SetUp runs once for the
// whole loop, so the kernel record is not reset between rows.
TEST_F(DisasmTest, InstructionFormDecodesEachCase) {
  for (const Case& c : kCases) {
    start(c.options);
    poke(0, c.bytes);
    uint32_t address = 0;
    EXPECT_EQ(instruction(address), c.text) << "bytes " << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(address, c.next) << c.text;
  }
}

// The operand is split across the top of memory: C3 at FFFFH, 00 at 0 and 01 at 1. The next
// address wraps as well, FFFFH + 3 = 10002H, which becomes 2.
TEST_F(DisasmTest, AddressesWrapInTheCodeSpace) {
  start();
  poke(0xFFFF, {0xC3});
  poke(0x0000, {0x00, 0x01});
  uint32_t address = 0x1FFFF;  // brought into 64 KB first
  EXPECT_EQ(instruction(address), "JP      100H");
  EXPECT_EQ(address, 2u);
}

}  // namespace
}  // namespace disasm_test
