// The encoder's tables: mnemonics, the fixed encodings of instructions
// without operands, the register and condition codes of each operand form,
// and the opcode bases of the operation groups. Data only; encoder.cpp walks
// them.
#pragma once

#include <array>
#include <cstdint>

#include "compiler/encoder/instr_rec.h"

namespace codegen::tables {

struct MnemonicRow {
  const char* text;
  uint8_t fixed_row;  // row of kFixed for the form without operands; kNeedsOperands when none
};
constexpr uint8_t kNeedsOperands = 0xDE;
constexpr uint8_t kLastFixedRow = 50;
constexpr uint8_t kHd64180FixedRows = 5;  // rows 0-4 exist only on the HD64180

inline constexpr std::array<MnemonicRow, op::kMnemonics> kMnemonicRows = {{
    {"ADC", kNeedsOperands}, {"ADD", kNeedsOperands}, {"AND", kNeedsOperands}, {"BIT", kNeedsOperands},
    {"CALL", kNeedsOperands}, {"CCF", 5}, {"CP", kNeedsOperands}, {"CPD", 6}, {"CPDR", 7}, {"CPI", 8},
    {"CPIR", 9}, {"CPL", 10}, {"DAA", 11}, {"DEC", kNeedsOperands}, {"DI", 12}, {"DJNZ", kNeedsOperands},
    {"EI", 13}, {"EX", kNeedsOperands}, {"EXX", 14}, {"HALT", 15}, {"IM\t0", 38}, {"IM\t1", 39},
    {"IM\t2", 40}, {"IN", kNeedsOperands}, {"INC", kNeedsOperands}, {"IND", 16}, {"INDR", 17},
    {"INI", 18}, {"INIR", 19}, {"JP", kNeedsOperands}, {"JR", kNeedsOperands}, {"LD", kNeedsOperands},
    {"LDD", 20}, {"LDDR", 21}, {"LDI", 22}, {"LDIR", 23}, {"NEG", 24}, {"NOP", 25},
    {"OR", kNeedsOperands}, {"OTDR", 49}, {"OTIR", 50}, {"OUT", kNeedsOperands}, {"OUTD", 26},
    {"OUTI", 27}, {"POP", kNeedsOperands}, {"PUSH", kNeedsOperands}, {"RES", kNeedsOperands},
    {"RET", 28}, {"RETI", 29}, {"RETN", 30}, {"RL", kNeedsOperands}, {"RLA", 31},
    {"RLC", kNeedsOperands}, {"RLCA", 32}, {"RLD", 33}, {"RR", kNeedsOperands}, {"RRA", 34},
    {"RRC", kNeedsOperands}, {"RRCA", 35}, {"RRD", 36}, {"RST\t0H", 41}, {"RST\t8H", 42},
    {"RST\t10H", 43}, {"RST\t18H", 44}, {"RST\t20H", 45}, {"RST\t28H", 46}, {"RST\t30H", 47},
    {"RST\t38H", 48}, {"SBC", kNeedsOperands}, {"SCF", 37}, {"SET", kNeedsOperands},
    {"SLA", kNeedsOperands}, {"SRA", kNeedsOperands}, {"SRL", kNeedsOperands}, {"SUB", kNeedsOperands},
    {"XOR", kNeedsOperands}, {"IN0", kNeedsOperands}, {"MLT", kNeedsOperands}, {"OTDM", 0},
    {"OTDMR", 1}, {"OTIM", 2}, {"OTIMR", 3}, {"OUT0", kNeedsOperands}, {"SLP", 4},
    {"TSTIO", kNeedsOperands}, {"TST", kNeedsOperands},
}};

struct FixedRow {
  uint8_t count;
  uint8_t bytes[4];
};

inline constexpr std::array<FixedRow, 51> kFixed = {{
    {2, {0xED, 0x8B}}, {2, {0xED, 0x9B}}, {2, {0xED, 0x83}}, {2, {0xED, 0x93}}, {2, {0xED, 0x76}},
    {1, {0x3F}},       {2, {0xED, 0xA9}}, {2, {0xED, 0xB9}}, {2, {0xED, 0xA1}}, {2, {0xED, 0xB1}},
    {1, {0x2F}},       {1, {0x27}},       {1, {0xF3}},       {1, {0xFB}},       {1, {0xD9}},
    {1, {0x76}},       {2, {0xED, 0xAA}}, {2, {0xED, 0xBA}}, {2, {0xED, 0xA2}}, {2, {0xED, 0xB2}},
    {2, {0xED, 0xA8}}, {2, {0xED, 0xB8}}, {2, {0xED, 0xA0}}, {2, {0xED, 0xB0}}, {2, {0xED, 0x44}},
    {1, {0x00}},       {2, {0xED, 0xAB}}, {2, {0xED, 0xA3}}, {1, {0xC9}},       {2, {0xED, 0x4D}},
    {2, {0xED, 0x45}}, {1, {0x17}},       {1, {0x07}},       {2, {0xED, 0x6F}}, {1, {0x1F}},
    {1, {0x0F}},       {2, {0xED, 0x67}}, {1, {0x37}},       {2, {0xED, 0x46}}, {2, {0xED, 0x56}},
    {2, {0xED, 0x5E}}, {1, {0xC7}},       {1, {0xCF}},       {1, {0xD7}},       {1, {0xDF}},
    {1, {0xE7}},       {1, {0xEF}},       {1, {0xF7}},       {1, {0xFF}},       {2, {0xED, 0xBB}},
    {2, {0xED, 0xB3}},
}};

// Register code tables, indexed by register number 0-31. 0xFF: not accepted
// by the form. Bit 0x80: an undocumented index half; bit 0x40 then selects
// IX (prefix DD) rather than IY (FD); the low 6 bits are the code.
using RegTable = std::array<uint8_t, 32>;
constexpr uint8_t X = 0xFF;
constexpr uint8_t kUndocumented = 0x80, kHalfOfIX = 0x40, kCodeBits = 0x3F;

//                                   HL  BC  DE  B  C  D  E  H  L  IY  IX  IYH   IYL   IXH   IXL   A
inline constexpr RegTable kR = {{X, X, X, 0, 1, 2, 3, 4, 5, X, X, 0x84, 0x85, 0xC4, 0xC5, 7,
                                 X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X}};
inline constexpr RegTable kRDocumented = {{X, X, X, 0, 1, 2, 3, 4, 5, X, X, X, X, X, X, 7,
                                           X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X}};
inline constexpr RegTable kRShifted = {{X, X, X, 0, 8, 16, 24, 32, 40, X, X, 0xA0, 0xA8, 0xE0, 0xE8, 56,
                                        X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X}};
inline constexpr RegTable kRShiftedDocumented = {{X, X, X, 0, 8, 16, 24, 32, 40, X, X, X, X, X, X, 56,
                                                  X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X}};
//                                    HL    BC    DE                              IY    IX                          SP
inline constexpr RegTable kRR = {{0x20, 0x00, 0x10, X, X, X, X, X, X, X, X, X, X, X, X, X,
                                  X, X, X, X, X, X, X, X, X, X, X, 0x30, X, X, X, X}};
inline constexpr RegTable kRRAddIY = {{X, 0x00, 0x10, X, X, X, X, X, X, 0x20, X, X, X, X, X, X,
                                       X, X, X, X, X, X, X, X, X, X, X, 0x30, X, X, X, X}};
inline constexpr RegTable kRRAddIX = {{X, 0x00, 0x10, X, X, X, X, X, X, X, 0x20, X, X, X, X, X,
                                       X, X, X, X, X, X, X, X, X, X, X, 0x30, X, X, X, X}};
//                                                                                                  AF
inline constexpr RegTable kQQ = {{0x20, 0x00, 0x10, X, X, X, X, X, X, X, X, X, X, X, X, X,
                                  X, X, X, X, X, X, X, X, X, X, X, X, X, X, 0x30, X}};
// Memory bases (HL), (IY+d), (IX+d): accepted or not; the prefix follows from the register.
inline constexpr RegTable kMemoryBase = {{0, X, X, X, X, X, X, X, X, 0, 0, X, X, X, X, X,
                                          X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X}};
// First operands of ADC and SBC (HL, A) and of ADD (HL, IY, IX, A).
inline constexpr RegTable kAccumulatorAdcSbc = {{0, X, X, X, X, X, X, X, X, X, X, X, X, X, X, 7,
                                                 X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X}};
inline constexpr RegTable kAccumulatorAdd = {{0, X, X, X, X, X, X, X, X, 0, 0, X, X, X, X, 7,
                                              X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X}};

// Conditions: JP, CALL and RET take all eight; JR only NZ, Z, NC and C.
using CondTable = std::array<uint8_t, 8>;
inline constexpr CondTable kCC = {{0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38}};
inline constexpr CondTable kCCJR = {{0x00, 0x08, 0x10, 0x18, X, X, X, X}};

// AND, OR, XOR, CP, SUB.
struct LogicRow {
  int16_t opcode;
  uint8_t reg, imm, ind;
};
inline constexpr std::array<LogicRow, 5> kLogic = {{
    {op::AND, 0xA0, 0xE6, 0xA6}, {op::OR, 0xB0, 0xF6, 0xB6}, {op::XOR, 0xA8, 0xEE, 0xAE},
    {op::CP, 0xB8, 0xFE, 0xBE}, {op::SUB, 0x90, 0xD6, 0x96},
}};

// ADC, SBC, ADD: A,r; HL,rr (prefix first when there is one); A,n; A,(HL).
struct ArithRow {
  int16_t opcode;
  uint8_t a_reg, hl_prefix, hl_rr, a_imm, a_ind;
  const RegTable* accumulator;
};
inline constexpr std::array<ArithRow, 3> kArith = {{
    {op::ADC, 0x88, 0xED, 0x4A, 0xCE, 0x8E, &kAccumulatorAdcSbc},
    {op::SBC, 0x98, 0xED, 0x42, 0xDE, 0x9E, &kAccumulatorAdcSbc},
    {op::ADD, 0x80, 0x00, 0x09, 0xC6, 0x86, &kAccumulatorAdd},
}};

// BIT, SET, RES (after CB; bit number times 8 added).
struct BitRow {
  int16_t opcode;
  uint8_t reg, ind;
};
inline constexpr std::array<BitRow, 3> kBits = {{
    {op::BIT, 0x40, 0x46}, {op::SET, 0xC0, 0xC6}, {op::RES, 0x80, 0x86},
}};

// Rotates and shifts (after CB).
inline constexpr std::array<BitRow, 7> kShifts = {{
    {op::RLC, 0x00, 0x06}, {op::RL, 0x10, 0x16}, {op::RRC, 0x08, 0x0E}, {op::RR, 0x18, 0x1E},
    {op::SLA, 0x20, 0x26}, {op::SRA, 0x28, 0x2E}, {op::SRL, 0x38, 0x3E},
}};

// INC, DEC.
struct IncDecRow {
  int16_t opcode;
  uint8_t r, rr, ind, index;
};
inline constexpr std::array<IncDecRow, 2> kIncDec = {{
    {op::DEC, 0x05, 0x0B, 0x35, 0x2B}, {op::INC, 0x04, 0x03, 0x34, 0x23},
}};

// Names for the assembler text.
inline constexpr std::array<const char*, 32> kRegisterNames = {{
    "HL", "BC", "DE", "B", "C", "D", "E", "H", "L", "IY", "IX", "IYH", "IYL", "IXH", "IXL", "A",
    "CY", "SZ", "HL'", "BC'", "DE'", "B'", "C'", "D'", "E'", "H'", "L'", "SP", "I", "R", "AF", "AF'",
}};
inline constexpr std::array<const char*, 8> kConditionNames = {{"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"}};
inline constexpr std::array<const char*, 4> kDataDirectives = {{"DEFB", "DEFW", nullptr, "DEFD"}};

}  // namespace codegen::tables
