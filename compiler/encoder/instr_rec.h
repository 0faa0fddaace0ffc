// Instruction and operand records of the Z80/HD64180 code generator: one
// instr_rec per instruction (an opcode and up to two operands, stored by
// value), with the opcode, operand-kind, register and condition numbers that
// every stage from the CVM routines down to the encoder shares.
#pragma once

#include <cstdint>

namespace codegen {

// One operand. `expr` and `var_byte` hold pointers (the front end's am, the
// variable byte of the memory operand); `expr` also names the special
// PC-relative locations 4711-4722 by their markers (special_location_P50).
struct asm_rec {
  uint16_t kind;
  int16_t reg;
  uint32_t flags;
  int32_t value;
  const void* expr;
  const void* var_byte;
  uint32_t flags2;
  int16_t extra;
};

struct instr_rec {
  int16_t opcode;
  int16_t count;
  asm_rec op[2];
};

// Operand kinds.
enum : uint16_t {
  AK_REG = 1,
  AK_COND = 2,
  AK_DIRECT = 3,
  AK_RELATIVE = 4,
  AK_IMMEDIATE = 5,
  AK_INDIRECT = 6,
  AK_FRAME_ADDR = 8,
  AK_PORT = 9,
  AK_NONE = 255,
};

// The value kind (bits 16-27 of flags), the size code (bits 8-11), the low
// byte mark of a relocatable value (bit 28).
constexpr uint32_t VK_MASK = 0x0FFF0000;
constexpr uint32_t VK_CONST = 0x10000;
constexpr uint32_t VK_RELOC = 0x20000;
constexpr uint32_t VK_PCREL = 0x40000;
constexpr uint32_t SIZE_MASK = 0xF00;
constexpr uint32_t SIZE_8 = 0x000, SIZE_16 = 0x100, SIZE_24 = 0x200, SIZE_32 = 0x300;
constexpr uint32_t FLAG_LOW_BYTE = 0x10000000;
constexpr uint32_t FLAG2_LWRD = 0x200;
// The part selector of a relocatable value's low 16 bits: a banked code
// address is 24 bits, of which an instruction takes the address in the
// bank.
constexpr uint32_t PART_LOW_WORD = 0x20;

inline bool is_pure_const(uint32_t flags) { return (flags & VK_MASK) == VK_CONST; }

// Register numbers of operands (and of the register model).
enum : int16_t {
  R_HL = 0, R_BC, R_DE, R_B, R_C, R_D, R_E, R_H, R_L, R_IY, R_IX,
  R_IYH, R_IYL, R_IXH, R_IXL, R_A, R_CY, R_SZ, R_HL_ALT, R_BC_ALT, R_DE_ALT,
  R_B_ALT, R_C_ALT, R_D_ALT, R_E_ALT, R_H_ALT, R_L_ALT, R_SP, R_I, R_R, R_AF, R_AF_ALT,
  R_NONE = 254,
};

// Condition numbers.
enum : int16_t { CC_NZ = 0, CC_Z, CC_NC, CC_C, CC_PO, CC_PE, CC_P, CC_M };

// Opcode numbers: 0-85 the mnemonics in the encoder's table order, 86-94 the
// pseudo-instructions that the expansion turns into real ones.
namespace op {
enum : int16_t {
  ADC, ADD, AND, BIT, CALL, CCF, CP, CPD, CPDR, CPI, CPIR, CPL, DAA, DEC, DI, DJNZ, EI, EX, EXX,
  HALT, IM_0, IM_1, IM_2, IN, INC, IND, INDR, INI, INIR, JP, JR, LD, LDD, LDDR, LDI, LDIR, NEG,
  NOP, OR, OTDR, OTIR, OUT, OUTD, OUTI, POP, PUSH, RES, RET, RETI, RETN, RL, RLA, RLC, RLCA,
  RLD, RR, RRA, RRC, RRCA, RRD, RST_0H, RST_8H, RST_10H, RST_18H, RST_20H, RST_28H, RST_30H,
  RST_38H, SBC, SCF, SET, SLA, SRA, SRL, SUB, XOR, IN0, MLT, OTDM, OTDMR, OTIM, OTIMR, OUT0,
  SLP, TSTIO, TST,
  CLEAN, TEST, CLEAR_CARRY, DEFINE, RST_CALL, LOAD_SIGN_BIT, FLIP_SIGN, SET_SIGN, DISCARDED,
};
constexpr int kMnemonics = 86;
constexpr int kOpcodes = 95;
}  // namespace op

// The empty operand: what an operand slot holds when unused.
inline asm_rec no_operand() {
  asm_rec r = {AK_NONE, R_NONE, 0, 0, nullptr, nullptr, 0, 0};
  r.expr = reinterpret_cast<const void*>(~uintptr_t{0});
  return r;
}

// Static operands: ready operands the emitters pass directly.
constexpr asm_rec static_reg(int16_t reg) { return {AK_REG, reg, 0, 0, nullptr, nullptr, 0, 0}; }
constexpr asm_rec static_cond(int16_t cc) { return {AK_COND, cc, 0, 0, nullptr, nullptr, 0, 0}; }
inline constexpr asm_rec kOpHL = static_reg(R_HL), kOpDE = static_reg(R_DE), kOpBC = static_reg(R_BC),
                         kOpIX = static_reg(R_IX), kOpIY = static_reg(R_IY), kOpAF = static_reg(R_AF),
                         kOpSP = static_reg(R_SP), kOpA = static_reg(R_A), kOpB = static_reg(R_B),
                         kOpC = static_reg(R_C), kOpD = static_reg(R_D), kOpE = static_reg(R_E),
                         kOpH = static_reg(R_H), kOpL = static_reg(R_L);
inline constexpr asm_rec kOpIndSP = {AK_INDIRECT, R_SP, 0, 0, nullptr, nullptr, 0, 0};
inline constexpr asm_rec kOpNZ = static_cond(CC_NZ), kOpZ = static_cond(CC_Z), kOpNC = static_cond(CC_NC),
                         kOpCondC = static_cond(CC_C), kOpPO = static_cond(CC_PO), kOpPE = static_cond(CC_PE),
                         kOpP = static_cond(CC_P), kOpM = static_cond(CC_M);

}  // namespace codegen
