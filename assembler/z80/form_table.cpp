// The instruction-form table in search order. A mnemonic's forms are
// consecutive rows; the first form that fits a statement's operands wins,
// so the order of the rows is part of the language.
#include <array>

#include "assembler/operand_record.h"
#include "assembler/z80/encoders.h"
#include "assembler/z80/forms.h"
#include "assembler/z80/registers.h"

namespace assembler::z80 {
namespace {

inline constexpr std::uint32_t kRead = 0x800;
inline constexpr std::uint32_t kWrite = 0x1000;

struct Op {
  std::uint16_t cls = 0;
  std::uint32_t mask = 0;
  std::uint16_t size = 0;
  std::uint32_t access = 0;
};

constexpr Op reg(std::uint32_t mask) { return {kRegister, mask, 0, 0}; }
constexpr Op ind(std::uint32_t mask) { return {kRegisterIndirect, mask, 0, 0}; }
constexpr Op val(std::uint32_t access = 0) { return {kValue, 0, 0, access}; }
constexpr Op idx() { return {kIndexed, sets::x, 0, 0}; }
constexpr Op bitno() { return {kBitNumber, 0, 0, 0}; }
constexpr Op mem(std::uint16_t size, std::uint32_t access) { return {kDirectMemory, 0, size, access}; }
constexpr Op cond() { return {kCondition, 0, 0, 0}; }
constexpr Op none() { return {}; }

constexpr InstructionForm row(std::uint8_t mnemonic, std::uint16_t opcode, std::uint16_t second,
                              std::uint16_t flags, std::uint16_t size, std::int32_t min_cycles,
                              std::int32_t max_cycles, FormEncoder encoder, Op a = none(),
                              Op b = none(), SizeHook hook = nullptr) {
  InstructionForm f{};
  f.opcode = opcode;
  f.second = second;
  f.flags = flags;
  f.operand_count = static_cast<std::uint16_t>((a.cls != 0) + (b.cls != 0));
  f.sizes[0] = a.size;
  f.sizes[1] = b.size;
  f.classes[0] = a.cls;
  f.classes[1] = b.cls;
  f.hook = hook;
  f.encoder = encoder;
  f.size = size;
  f.min_cycles = min_cycles;
  f.max_cycles = max_cycles;
  f.access[0] = a.access;
  f.access[1] = b.access;
  f.masks[0] = a.mask;
  f.masks[1] = b.mask;
  f.mnemonic = mnemonic;
  return f;
}

// Forms without operands.
constexpr InstructionForm fixed(std::uint8_t mnemonic, std::uint16_t opcode, std::uint16_t second,
                                std::uint16_t size, std::int32_t min_cycles,
                                std::int32_t max_cycles) {
  return row(mnemonic, opcode, second, 0, size, min_cycles, max_cycles, fixed_B02);
}

constexpr std::uint16_t NB = kNoByte;
constexpr std::uint32_t A = bit(kA);
constexpr std::uint32_t HL = bit(kHL);

constexpr std::array kRows = {
    // ADC
    row(kADC, 0x88, NB, 0, 1, 1, 1, singel_reg_B02, reg(A), reg(sets::r)),
    row(kADC, 0x54, 0x55, 0, 2, 8, 8, index_spec_B02, reg(A), reg(sets::h)),
    row(kADC, 0x88, NB, 0, 1, 2, 2, singel_reg_B02, reg(A), ind(HL)),
    row(kADC, 0xED, 0x4A, 0, 2, 4, 4, register_pair_B02, reg(HL), reg(sets::ss)),
    row(kADC, 0xCE, NB, 0, 2, 2, 2, imm_B02, reg(A), val()),
    row(kADC, 0x8E, NB, 0, 3, 5, 5, indexed_B02, reg(A), idx()),
    // ADD
    row(kADD, 0x80, NB, 0, 1, 1, 1, singel_reg_B02, reg(A), reg(sets::r)),
    row(kADD, 0x4C, 0x4D, 0, 2, 8, 8, index_spec_B02, reg(A), reg(sets::h)),
    row(kADD, 0x80, NB, 0, 1, 2, 2, singel_reg_B02, reg(A), ind(HL)),
    row(kADD, NB, 0x09, 0, 1, 4, 4, register_pair_B02, reg(HL), reg(sets::ss)),
    row(kADD, NB, 0x09, 0, 2, 4, 4, register_pair_B02, reg(bit(kIX)), reg(sets::pp)),
    row(kADD, NB, 0x09, 0, 2, 4, 4, register_pair_B02, reg(bit(kIY)), reg(sets::rr)),
    row(kADD, 0xC6, NB, 0, 2, 2, 2, imm_B02, reg(A), val()),
    row(kADD, 0x86, NB, 0, 3, 5, 5, indexed_B02, reg(A), idx()),
    // AND
    row(kAND, 0xA0, NB, 0, 1, 1, 1, singel_reg_B02, reg(sets::r)),
    row(kAND, 0xA4, 0xA5, kRegisterFirst, 2, 8, 8, index_spec_B02, reg(sets::h)),
    row(kAND, 0xA0, NB, 0, 1, 2, 2, singel_reg_B02, ind(HL)),
    row(kAND, 0xE6, NB, 0, 2, 2, 2, imm_B02, val()),
    row(kAND, 0xA6, NB, 0, 3, 5, 5, indexed_B02, idx()),
    // BIT
    row(kBIT, 0x40, NB, 0, 2, 2, 2, bit_B02, bitno(), reg(sets::r)),
    row(kBIT, 0x40, NB, 0, 2, 3, 3, bit_B02, bitno(), ind(HL)),
    row(kBIT, 0x46, NB, 0, 4, 5, 5, bit_B02, bitno(), idx()),
    // CALL
    row(kCALL, 0xCD, NB, kWordValue, 3, 5, 5, imm_B02, val(), none(), rel_jump_B05),
    row(kCALL, 0xC4, NB, kWordValue, 3, 3, 5, condition_B02, cond(), val(), rel_jump_B05),
    fixed(kCCF, 0x3F, NB, 1, 1, 1),
    // CP
    row(kCP, 0xB8, NB, 0, 1, 1, 1, singel_reg_B02, reg(sets::r)),
    row(kCP, 0xBC, 0xBD, kRegisterFirst, 2, 8, 8, index_spec_B02, reg(sets::h)),
    row(kCP, 0xB8, NB, 0, 1, 2, 2, singel_reg_B02, ind(HL)),
    row(kCP, 0xFE, NB, 0, 2, 2, 2, imm_B02, val()),
    row(kCP, 0xBE, NB, 0, 3, 5, 5, indexed_B02, idx()),
    fixed(kCPD, 0xED, 0xA9, 2, 4, 4),
    fixed(kCPDR, 0xED, 0xB9, 2, 4, 5),
    fixed(kCPI, 0xED, 0xA1, 2, 4, 4),
    fixed(kCPIR, 0xED, 0xB1, 2, 4, 5),
    fixed(kCPL, 0x2F, NB, 1, 1, 1),
    fixed(kDAA, 0x27, NB, 1, 1, 1),
    // DEC
    row(kDEC, 0x05, NB, kFieldInBits3, 1, 1, 1, singel_reg_B02, reg(sets::r)),
    row(kDEC, 0x25, 0x2D, kRegisterFirst, 2, 8, 8, index_spec_B02, reg(sets::h)),
    row(kDEC, 0x05, NB, kFieldInBits3, 1, 3, 3, singel_reg_B02, ind(HL)),
    row(kDEC, NB, 0x0B, 0, 1, 1, 1, register_pair_B02, reg(sets::ss)),
    row(kDEC, NB, 0x0B, 0, 2, 2, 2, register_pair_B02, reg(sets::x)),
    row(kDEC, 0x35, NB, 0, 3, 6, 6, indexed_B02, idx()),
    fixed(kDI, 0xF3, NB, 1, 1, 1),
    row(kDJNZ, 0x10, NB, 0, 2, 2, 3, relative_jump_B02, val(), none(), rel_jump_B05),
    fixed(kEI, 0xFB, NB, 1, 1, 1),
    // EX
    row(kEX, NB, NB, 0, 1, 5, 5, exchange_B02, ind(bit(kSP)), reg(HL)),
    row(kEX, NB, NB, 0, 2, 6, 6, exchange_B02, ind(bit(kSP)), reg(sets::x)),
    row(kEX, NB, NB, 0, 1, 1, 1, exchange_B02, reg(bit(kAF)), reg(sets::af_pair)),
    row(kEX, NB, NB, 0, 1, 1, 1, exchange_B02, reg(bit(kDE)), reg(HL)),
    fixed(kEXX, 0xD9, NB, 1, 1, 1),
    fixed(kHALT, 0x76, NB, 1, 1, 1),
    row(kIM, NB, NB, 0, 2, 2, 2, im_B02, val()),
    // IN
    row(kIN, 0xED, 0x40, kRegisterFirst | kFieldInBits3, 2, 3, 3, singel_reg_B02, reg(sets::r),
        ind(bit(kC))),
    row(kIN, 0xDB, NB, 0, 2, 3, 3, imm_B02, reg(A), val()),
    row(kIN, 0xED, 0x70, 0, 2, 3, 3, fixed_B02, ind(bit(kC))),
    // INC
    row(kINC, 0x04, NB, kFieldInBits3, 1, 1, 1, singel_reg_B02, reg(sets::r)),
    row(kINC, 0x24, 0x2C, kRegisterFirst, 2, 8, 8, index_spec_B02, reg(sets::h)),
    row(kINC, 0x04, NB, kFieldInBits3, 1, 3, 3, singel_reg_B02, ind(HL)),
    row(kINC, NB, 0x03, 0, 1, 1, 1, register_pair_B02, reg(sets::ss)),
    row(kINC, NB, 0x03, 0, 2, 2, 2, register_pair_B02, reg(sets::x)),
    row(kINC, 0x34, NB, 0, 3, 6, 6, indexed_B02, idx()),
    fixed(kIND, 0xED, 0xAA, 2, 4, 4),
    fixed(kINDR, 0xED, 0xBA, 2, 4, 5),
    fixed(kINI, 0xED, 0xA2, 2, 4, 4),
    fixed(kINIR, 0xED, 0xB2, 2, 4, 5),
    // JP: the jump optimisation reaches JP nn and JP cc,nn as the third
    // and fourth forms.
    row(kJP, 0xE9, NB, 0, 1, 1, 1, jump_reg_ind_B02, ind(HL)),
    row(kJP, 0xE9, NB, 0, 2, 2, 2, jump_reg_ind_B02, ind(sets::x)),
    row(kJP, 0xC3, NB, kWordValue, 3, 3, 3, jump_address_B02, val(), none(), rel_jump_B05),
    row(kJP, 0xC2, NB, kWordValue, 3, 3, 3, condition_B02, cond(), val(), rel_jump_B05),
    // JR
    row(kJR, 0x18, NB, 0, 2, 2, 3, relative_jump_B02, val(), none(), rel_jump_B05),
    row(kJR, 0x20, NB, kConditionFirst | kWordValue, 2, 3, 3, relative_jump_B02, cond(), val(),
        rel_jump_B05),
    // LD: the encoders choose every byte.
    row(kLD, NB, NB, 0, 1, 1, 1, LD_reg_to_reg_B02, reg(sets::r), reg(sets::r)),
    row(kLD, 0x60, 0x68, kRegisterFirst, 2, 8, 8, index_spec_B02, reg(sets::h),
        reg(sets::a_to_e | sets::h)),
    row(kLD, 0x44, 0x45, 0, 2, 8, 8, index_spec_B02, reg(sets::a_to_e), reg(sets::h)),
    row(kLD, 0x26, 0x2E, kRegisterFirst, 3, 11, 11, index_spec_B02, reg(sets::h), val()),
    row(kLD, NB, NB, 0, 2, 2, 2, LD_reg_to_reg_B02, reg(sets::air), reg(sets::air)),
    row(kLD, NB, NB, 0, 2, 2, 2, LD_reg_to_reg_B02, reg(bit(kSP)), reg(sets::x)),
    row(kLD, NB, NB, 0, 1, 1, 1, LD_reg_to_reg_B02, reg(bit(kSP)), reg(HL)),
    row(kLD, NB, NB, 0, 1, 2, 2, LD_reg_to_reg_B02, reg(sets::r), ind(HL)),
    row(kLD, NB, NB, 0, 1, 2, 2, LD_reg_to_reg_B02, reg(A), ind(sets::bc_de_hl)),
    row(kLD, NB, NB, 0, 1, 2, 2, LD_reg_to_reg_B02, ind(HL), reg(sets::r)),
    row(kLD, NB, NB, 0, 1, 2, 2, LD_reg_to_reg_B02, ind(sets::bc_de_hl), reg(A)),
    row(kLD, NB, NB, 0, 3, 5, 5, LD_index_to_reg_B02, reg(sets::r), idx()),
    row(kLD, NB, NB, 0, 2, 2, 2, LD_imm_B02, reg(sets::r), val()),
    row(kLD, NB, NB, 0, 3, 3, 3, LD_imm_B02, reg(sets::ss), val()),
    row(kLD, NB, NB, 0, 4, 4, 4, LD_imm_B02, reg(sets::x), val()),
    row(kLD, NB, NB, 0, 3, 5, 5, LD_reg_to_index_B02, idx(), reg(sets::r)),
    row(kLD, NB, NB, 0, 3, 4, 4, LD_reg_to_addr_B02, mem(1, kWrite), reg(A)),
    row(kLD, NB, NB, 0, 3, 5, 5, LD_reg_to_addr_B02, mem(2, kWrite), reg(HL)),
    row(kLD, NB, NB, 0, 4, 6, 6, LD_reg_to_addr_B02, mem(2, kWrite), reg(sets::m)),
    row(kLD, NB, NB, 0, 4, 5, 5, LD_imm_to_index_B02, idx(), val()),
    row(kLD, NB, NB, 0, 3, 4, 4, LD_addr_to_reg_B02, reg(A), mem(1, kRead)),
    row(kLD, NB, NB, 0, 3, 5, 5, LD_addr_to_reg_B02, reg(HL), mem(2, kRead)),
    row(kLD, NB, NB, 0, 4, 6, 6, LD_addr_to_reg_B02, reg(sets::m), mem(2, kRead)),
    row(kLD, NB, NB, 0, 2, 3, 3, LD_imm_to_reg_ind_B02, ind(HL), val()),
    fixed(kLDD, 0xED, 0xA8, 2, 4, 4),
    fixed(kLDDR, 0xED, 0xB8, 2, 4, 5),
    fixed(kLDI, 0xED, 0xA0, 2, 4, 4),
    fixed(kLDIR, 0xED, 0xB0, 2, 4, 5),
    fixed(kNEG, 0xED, 0x44, 2, 2, 2),
    fixed(kNOP, 0x00, NB, 1, 1, 1),
    // OR
    row(kOR, 0xB0, NB, 0, 1, 1, 1, singel_reg_B02, reg(sets::r)),
    row(kOR, 0xB4, 0xB5, kRegisterFirst, 2, 8, 8, index_spec_B02, reg(sets::h)),
    row(kOR, 0xB0, NB, 0, 1, 2, 2, singel_reg_B02, ind(HL)),
    row(kOR, 0xF6, NB, 0, 2, 2, 2, imm_B02, val()),
    row(kOR, 0xB6, NB, 0, 3, 5, 5, indexed_B02, idx()),
    fixed(kOTDR, 0xED, 0xBB, 2, 4, 5),
    fixed(kOTIR, 0xED, 0xB3, 2, 4, 5),
    // OUT
    row(kOUT, 0xED, 0x41, kFieldInBits3, 2, 3, 3, singel_reg_B02, ind(bit(kC)), reg(sets::r)),
    row(kOUT, 0xD3, NB, 0, 2, 3, 3, imm_B02, val(), reg(A)),
    fixed(kOUTD, 0xED, 0xAB, 2, 4, 4),
    fixed(kOUTI, 0xED, 0xA3, 2, 4, 4),
    row(kPOP, NB, 0xC1, 0, 1, 3, 3, register_pair_B02, reg(sets::qq)),
    row(kPOP, NB, 0xC1, 0, 2, 4, 4, register_pair_B02, reg(sets::x)),
    row(kPUSH, NB, 0xC5, 0, 1, 3, 3, register_pair_B02, reg(sets::qq)),
    row(kPUSH, NB, 0xC5, 0, 2, 4, 4, register_pair_B02, reg(sets::x)),
    // RES
    row(kRES, 0x80, NB, 0, 2, 4, 4, bit_B02, bitno(), reg(sets::r)),
    row(kRES, 0x80, NB, 0, 2, 4, 4, bit_B02, bitno(), ind(HL)),
    row(kRES, 0x86, NB, 0, 4, 6, 6, bit_B02, bitno(), idx()),
    // RET
    row(kRET, 0xC9, NB, 0, 1, 3, 3, fixed_B02),
    row(kRET, 0xC0, NB, 0, 1, 1, 3, condition_B02, cond()),
    fixed(kRETI, 0xED, 0x4D, 2, 4, 4),
    fixed(kRETN, 0xED, 0x45, 2, 4, 4),
    // Rotates and shifts: CB s, CB s + 6 after the displacement.
    row(kRL, 0xCB, 0x10, 0, 2, 2, 2, singel_reg_B02, reg(sets::r)),
    row(kRL, 0xCB, 0x10, 0, 2, 4, 4, singel_reg_B02, ind(HL)),
    row(kRL, 0xCB, 0x16, 0, 4, 6, 6, indexed_B02, idx()),
    row(kRLC, 0xCB, 0x00, 0, 2, 2, 2, singel_reg_B02, reg(sets::r)),
    row(kRLC, 0xCB, 0x00, 0, 2, 4, 4, singel_reg_B02, ind(HL)),
    row(kRLC, 0xCB, 0x06, 0, 4, 6, 6, indexed_B02, idx()),
    row(kRR, 0xCB, 0x18, 0, 2, 2, 2, singel_reg_B02, reg(sets::r)),
    row(kRR, 0xCB, 0x18, 0, 2, 4, 4, singel_reg_B02, ind(HL)),
    row(kRR, 0xCB, 0x1E, 0, 4, 6, 6, indexed_B02, idx()),
    row(kRRC, 0xCB, 0x08, 0, 2, 2, 2, singel_reg_B02, reg(sets::r)),
    row(kRRC, 0xCB, 0x08, 0, 2, 4, 4, singel_reg_B02, ind(HL)),
    row(kRRC, 0xCB, 0x0E, 0, 4, 6, 6, indexed_B02, idx()),
    row(kSLA, 0xCB, 0x20, 0, 2, 2, 2, singel_reg_B02, reg(sets::r)),
    row(kSLA, 0xCB, 0x20, 0, 2, 4, 4, singel_reg_B02, ind(HL)),
    row(kSLA, 0xCB, 0x26, 0, 4, 6, 6, indexed_B02, idx()),
    row(kSRA, 0xCB, 0x28, 0, 2, 2, 2, singel_reg_B02, reg(sets::r)),
    row(kSRA, 0xCB, 0x28, 0, 2, 4, 4, singel_reg_B02, ind(HL)),
    row(kSRA, 0xCB, 0x2E, 0, 4, 6, 6, indexed_B02, idx()),
    row(kSRL, 0xCB, 0x38, 0, 2, 2, 2, singel_reg_B02, reg(sets::r)),
    row(kSRL, 0xCB, 0x38, 0, 2, 4, 4, singel_reg_B02, ind(HL)),
    row(kSRL, 0xCB, 0x3E, 0, 4, 6, 6, indexed_B02, idx()),
    fixed(kRLA, 0x17, NB, 1, 1, 1),
    fixed(kRLCA, 0x07, NB, 1, 1, 1),
    fixed(kRRA, 0x1F, NB, 1, 1, 1),
    fixed(kRRCA, 0x0F, NB, 1, 1, 1),
    fixed(kRLD, 0xED, 0x6F, 2, 5, 5),
    fixed(kRRD, 0xED, 0x67, 2, 5, 5),
    row(kRST, 0xC7, NB, 0, 1, 3, 3, rst_B02, val()),
    // SBC
    row(kSBC, 0x98, NB, 0, 1, 1, 1, singel_reg_B02, reg(A), reg(sets::r)),
    row(kSBC, 0x9C, 0x9D, kHalfOpcodeFinal, 2, 8, 8, index_spec_B02, reg(A), reg(sets::h)),
    row(kSBC, 0x98, NB, 0, 1, 2, 2, singel_reg_B02, reg(A), ind(HL)),
    row(kSBC, 0xED, 0x42, 0, 2, 4, 4, register_pair_B02, reg(HL), reg(sets::ss)),
    row(kSBC, 0xDE, NB, 0, 2, 2, 2, imm_B02, reg(A), val()),
    row(kSBC, 0x9E, NB, 0, 3, 5, 5, indexed_B02, reg(A), idx()),
    fixed(kSCF, 0x37, NB, 1, 1, 1),
    // SET
    row(kSET, 0xC0, NB, 0, 2, 2, 2, bit_B02, bitno(), reg(sets::r)),
    row(kSET, 0xC0, NB, 0, 2, 4, 4, bit_B02, bitno(), ind(HL)),
    row(kSET, 0xC6, NB, 0, 4, 6, 6, bit_B02, bitno(), idx()),
    // SUB
    row(kSUB, 0x90, NB, 0, 1, 1, 1, singel_reg_B02, reg(sets::r)),
    row(kSUB, 0x94, 0x95, kRegisterFirst, 2, 8, 8, index_spec_B02, reg(sets::h)),
    row(kSUB, 0x90, NB, 0, 1, 2, 2, singel_reg_B02, ind(HL)),
    row(kSUB, 0xD6, NB, 0, 2, 2, 2, imm_B02, val()),
    row(kSUB, 0x96, NB, 0, 3, 5, 5, indexed_B02, idx()),
    // XOR
    row(kXOR, 0xA8, NB, 0, 1, 1, 1, singel_reg_B02, reg(sets::r)),
    row(kXOR, 0xAC, 0xAD, kRegisterFirst, 2, 8, 8, index_spec_B02, reg(sets::h)),
    row(kXOR, 0xAE, NB, 0, 1, 2, 2, singel_reg_B02, ind(HL)),
    row(kXOR, 0xEE, NB, 0, 2, 2, 2, imm_B02, val()),
    row(kXOR, 0xAE, NB, 0, 3, 5, 5, indexed_B02, idx()),
    // HD64180
    fixed(kSLP, 0xED, 0x76, 2, 2, 2),
    row(kMLT, 0xED, NB, 0, 2, 13, 13, mlt_B02, reg(sets::ss)),
    row(kIN0, 0xED, 0x00, 0, 3, 4, 4, in0_out0_B02, reg(sets::r), val(kRead)),
    row(kIN0, 0xED, 0x30, 0, 3, 4, 4, imm_B02, val()),
    row(kOUT0, 0xED, 0x40, 0, 3, 5, 5, in0_out0_B02, val(kWrite), reg(sets::r)),
    fixed(kOTIM, 0xED, 0x83, 2, 6, 6),
    fixed(kOTIMR, 0xED, 0x93, 2, 6, 8),
    fixed(kOTDM, 0xED, 0x8B, 2, 6, 6),
    fixed(kOTDMR, 0xED, 0x9B, 2, 6, 8),
    row(kTSTIO, 0xED, 0x74, 0, 3, 4, 4, imm_B02, val()),
    row(kTST, 0xED, 0x04, kFieldInBits3, 2, 3, 3, singel_reg_B02, reg(sets::r)),
    row(kTST, 0xED, 0x04, kFieldInBits3, 2, 4, 4, singel_reg_B02, ind(HL)),
    row(kTST, 0xED, 0x64, 0, 3, 3, 3, imm_B02, val()),
};

// The last form of each mnemonic carries the flag that ends its search.
constexpr auto mark_last_forms(std::array<InstructionForm, kRows.size()> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i + 1 == rows.size() || rows[i + 1].mnemonic != rows[i].mnemonic)
      rows[i].flags = static_cast<std::uint16_t>(rows[i].flags | kLastForm);
  }
  return rows;
}

constexpr auto kForms = mark_last_forms(kRows);
static_assert(kForms.size() == kFormCount);

constexpr std::array<std::int16_t, kMnemonicCount> first_rows() {
  std::array<std::int16_t, kMnemonicCount> first{};
  for (auto& f : first) f = -1;
  for (std::size_t i = kForms.size(); i-- > 0;) first[kForms[i].mnemonic] = static_cast<std::int16_t>(i);
  return first;
}

constexpr auto kFirstRows = first_rows();

// For each form, the most operands that it or a later form of its
// mnemonic takes.
constexpr std::array<std::uint8_t, kFormCount> largest_counts() {
  std::array<std::uint8_t, kFormCount> largest{};
  for (std::size_t i = kForms.size(); i-- > 0;) {
    const bool last = (kForms[i].flags & kLastForm) != 0;
    const int later = last ? 0 : largest[i + 1];
    largest[i] = static_cast<std::uint8_t>(kForms[i].operand_count > later ? kForms[i].operand_count : later);
  }
  return largest;
}

constexpr auto kLargestCounts = largest_counts();

// The operand classes forms name, as the digits of a shape.
constexpr int class_digit(std::uint16_t operand_class) {
  switch (operand_class) {
    case kNoClass: return 0;
    case kRegister: return 1;
    case kRegisterIndirect: return 2;
    case kValue: return 3;
    case kIndexed: return 4;
    case kBitNumber: return 5;
    case kDirectMemory: return 6;
    case kCondition: return 7;
    default: return -1;
  }
}

constexpr int shape_of(int count, std::uint16_t first_class, std::uint16_t second_class) {
  if (count == 0) return 0;
  const int first = class_digit(first_class);
  if (first < 0 || count > 2) return kNoShape;
  if (count == 1) return 1 + first;
  const int second = class_digit(second_class);
  return second < 0 ? kNoShape : 1 + kClassDigits + first * kClassDigits + second;
}

constexpr std::uint8_t kNoForm = 0xFF;
static_assert(kFormCount < kNoForm);

// For each form and shape, the first form from it to the last form of its
// mnemonic whose operand count and classes are the shape's.
constexpr auto shape_starts() {
  std::array<std::array<std::uint8_t, kShapeCount>, kFormCount> next{};
  for (std::size_t i = kForms.size(); i-- > 0;) {
    const InstructionForm& f = kForms[i];
    const bool last = (f.flags & kLastForm) != 0;
    const int own = shape_of(f.operand_count, f.classes[0], f.classes[1]);
    for (int shape = 0; shape < kShapeCount; ++shape) {
      if (shape == own)
        next[i][static_cast<std::size_t>(shape)] = static_cast<std::uint8_t>(i);
      else
        next[i][static_cast<std::size_t>(shape)] = last ? kNoForm : next[i + 1][static_cast<std::size_t>(shape)];
    }
  }
  return next;
}

constexpr auto kShapeStarts = shape_starts();

constexpr bool every_mnemonic_has_forms() {
  for (auto f : kFirstRows)
    if (f < 0) return false;
  return true;
}
static_assert(every_mnemonic_has_forms());

}  // namespace

std::span<const InstructionForm> form_table() { return kForms; }

const InstructionForm* first_form(int mnemonic) {
  if (mnemonic < 0 || mnemonic >= kMnemonicCount) return nullptr;
  return &kForms[static_cast<std::size_t>(kFirstRows[static_cast<std::size_t>(mnemonic)])];
}

std::size_t form_index(const InstructionForm* form) {
  return static_cast<std::size_t>(form - kForms.data());
}

int operand_shape(int count, std::uint16_t first_class, std::uint16_t second_class) {
  return shape_of(count, first_class, second_class);
}

const InstructionForm* form_of_shape(const InstructionForm* from, int shape) {
  if (shape < 0 || shape >= kShapeCount || from < kForms.data() || from >= kForms.data() + kForms.size())
    return nullptr;
  const std::uint8_t at = kShapeStarts[form_index(from)][static_cast<std::size_t>(shape)];
  return at == kNoForm ? nullptr : &kForms[at];
}

bool in_form_table(const InstructionForm* form) {
  return form >= kForms.data() && form < kForms.data() + kForms.size();
}

int largest_operand_count(const InstructionForm* first) {
  if (first >= kForms.data() && first < kForms.data() + kForms.size()) return kLargestCounts[form_index(first)];
  int count = 0;
  for (const InstructionForm* f = first;; ++f) {
    if (f->operand_count > count) count = f->operand_count;
    if (f->flags & kLastForm) return count;
  }
}

}  // namespace assembler::z80
