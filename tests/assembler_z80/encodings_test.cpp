/*
 * Assembles single statements and compares the machine code with expected bytes written as hex
 * text. The tables cover the plain Z80, the HD64180 additions and the undocumented index register
 * halves, and all run through one parameterised test with the processor and option of the row. Two
 * further tests look at a displacement out of range and at cycle counts.
 */
#include <gtest/gtest.h>

#include "line_services.h"

namespace {

using z80_test::hex;
using z80_test::line;

// The bytes must be spelled as hex() prints them, in upper case with one blank between, because
// they are compared as text.
struct Encoding {
  const char* text;
  const char* bytes;
  int processor = 0;
  bool undocumented = false;
};

class Encodings : public testing::TestWithParam<Encoding> {};

TEST_P(Encodings, GiveTheirBytes) {
  const Encoding& e = GetParam();
  assembler::z80::LineOptions options;
  options.processor = e.processor;
  options.undocumented = e.undocumented;
  const auto result = line(e.text, 0, options);
  EXPECT_EQ(hex(result.code), e.bytes) << e.text;
  EXPECT_EQ(result.errors(), 0) << e.text;
  // The reported size is checked apart from the bytes, as a wrong size could go unnoticed while
  // the code itself is right.
  EXPECT_EQ(result.size, static_cast<int>(result.code.size())) << e.text;
  EXPECT_TRUE(z80_test::services().internal_errors.empty()) << e.text;
}

// Words are written low byte first: 1234 is 04D2H and gives "D2 04". Relative jumps count from the
// next instruction, so $ becomes -2 (FE), $+2 becomes 0 and $-10 becomes -12 (F4). In " BIT
// 3,(IX-2)" the displacement FE stands before the last opcode byte, which is 46H + 3*8 = 5EH. RST
// adds its address to C7H, and 10010H counts as 10H, giving D7H.
INSTANTIATE_TEST_SUITE_P(
    Z80, Encodings,
    testing::Values(Encoding{" NOP", "00"}, Encoding{" LD A,(IX+5)", "DD 7E 05"},
                    Encoding{" JP (IX)", "DD E9"}, Encoding{" JP (HL)", "E9"},
                    Encoding{" JP (1234)", "C3 D2 04"}, Encoding{" XOR (HL)", "AE"},
                    Encoding{" EX AF,AF", "08"}, Encoding{" EX AF,AF'", "08"},
                    Encoding{" EX (SP),IY", "FD E3"}, Encoding{" IN (C)", "ED 70"},
                    Encoding{" IN A,(C)", "ED 78"}, Encoding{" IN A,(12H)", "DB 12"},
                    Encoding{" OUT (C),B", "ED 41"}, Encoding{" LD A,I", "ED 57"},
                    Encoding{" LD R,A", "ED 4F"}, Encoding{" RST 38H", "FF"},
                    Encoding{" RST 10010H", "D7"}, Encoding{" IM 2", "ED 5E"},
                    Encoding{" BIT 3,(IX-2)", "DD CB FE 5E"}, Encoding{" RLC (IX+1)", "DD CB 01 06"},
                    Encoding{" ADD IY,SP", "FD 39"}, Encoding{" PUSH IX", "DD E5"},
                    Encoding{" LD (1234H),SP", "ED 73 34 12"}, Encoding{" LD HL,(1234H)", "2A 34 12"},
                    Encoding{" LD A,(HL)", "7E"}, Encoding{" LD (HL),A", "77"},
                    Encoding{" LD A,(BC)", "0A"}, Encoding{" LD (DE),A", "12"},
                    Encoding{" LD SP,HL", "F9"}, Encoding{" LD SP,IX", "DD F9"},
                    Encoding{" LD BC,1234H", "01 34 12"}, Encoding{" LD IY,1", "FD 21 01 00"},
                    Encoding{" LD (IX+3),7", "DD 36 03 07"}, Encoding{" LD (HL),9", "36 09"},
                    Encoding{" LD (100H),A", "32 00 01"}, Encoding{" LD (100H),IX", "DD 22 00 01"},
                    Encoding{" DEC A", "3D"}, Encoding{" INC (HL)", "34"}, Encoding{" DEC IX", "DD 2B"},
                    Encoding{" ADC HL,DE", "ED 5A"}, Encoding{" SBC HL,SP", "ED 72"},
                    Encoding{" POP AF", "F1"}, Encoding{" RET C", "D8"}, Encoding{" RET", "C9"},
                    Encoding{" CALL NZ,1234H", "C4 34 12"}, Encoding{" JP M,0", "FA 00 00"},
                    Encoding{" SET 7,(HL)", "CB FE"}, Encoding{" RES 0,B", "CB 80"},
                    Encoding{" SRL (IY-1)", "FD CB FF 3E"}, Encoding{" OUT (12H),A", "D3 12"},
                    Encoding{" CP 'A'", "FE 41"}, Encoding{" AND 0F0H", "E6 F0"},
                    Encoding{" EX DE,HL", "EB"}, Encoding{" LDIR", "ED B0"},
                    Encoding{" JR $", "18 FE"}, Encoding{" DJNZ $+2", "10 00"},
                    Encoding{" JR NC,$-10", "30 F4"}));

// Processor 1 enables these instructions. The register is part of the opcode: MLT adds 10H for
// each pair, from 4CH for BC to 7CH for SP.
INSTANTIATE_TEST_SUITE_P(
    HD64180, Encodings,
    testing::Values(Encoding{" MLT SP", "ED 7C", 1}, Encoding{" MLT BC", "ED 4C", 1},
                    Encoding{" IN0 A,(12H)", "ED 38 12", 1}, Encoding{" OUT0 (12H),B", "ED 01 12", 1},
                    Encoding{" TST (HL)", "ED 34", 1}, Encoding{" TSTIO 5", "ED 74 05", 1},
                    Encoding{" SLP", "ED 76", 1}, Encoding{" TST 3", "ED 64 03", 1},
                    Encoding{" OTIMR", "ED 93", 1}));

// The halves use the opcodes of H and L behind an index prefix, DD for IX and FD for IY. " LD
// IXL,IXH" is therefore DD followed by 6C, the code of LD L,H.
INSTANTIATE_TEST_SUITE_P(
    Undocumented, Encodings,
    testing::Values(Encoding{" LD IXL,IXH", "DD 6C", 0, true}, Encoding{" ADC A,IYL", "FD 8D", 0, true},
                    Encoding{" SBC A,IXH", "DD 9C", 0, true}, Encoding{" LD IYH,7", "FD 26 07", 0, true},
                    Encoding{" LD B,IXL", "DD 45", 0, true}, Encoding{" ADC A,IXH", "DD 8C", 0, true},
                    Encoding{" AND IXH", "DD A4", 0, true}, Encoding{" DEC IYL", "FD 2D", 0, true}));

// A displacement is one signed byte, -128 to 127, so 128 does not fit. It is still written as 80H,
// which the processor reads as -128, and that is reported as a warning, not an error.
TEST(Encoding, DisplacementOutOfRangeWarnsAndIsWritten) {
  const auto result = line(" LD A,(IX+128)");
  EXPECT_EQ(hex(result.code), "DD 7E 80");
  EXPECT_TRUE(result.has_warning(402));
  EXPECT_EQ(result.errors(), 0);
}

// A form can have two cycle counts, so minimum and maximum are checked apart: JR has 2 and 3. The
// options {0, true} select processor 0 with the undocumented registers, without which IYH would
// not be a register.
TEST(Encoding, CyclesComeFromTheForm) {
  const auto jr = line(" JR $");
  EXPECT_EQ(jr.min_cycles, 2);
  EXPECT_EQ(jr.max_cycles, 3);
  const auto half = line(" LD IYH,7", 0, {0, true});
  EXPECT_EQ(half.min_cycles, 11);
}

}  // namespace
