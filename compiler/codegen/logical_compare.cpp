/*
 * Tests a 16- or 32-bit value for equality with a constant by logical instructions on A, leaving
 * the zero flag set just when they are equal. It suits constants with enough 0x00 or 0xFF bytes:
 * XOR cancels the byte that differs from these, OR gathers bytes that must be 0x00, and AND
 * gathers bytes that must be 0xFF. logical_compare_possible_P08 tells in advance whether a
 * constant fits; logical_compare_P08 emits the code, or returns 0 with nothing emitted. One
 * ByteWalk serves a whole comparison, so bytes must be asked for in the order the code reads them.
 */
#include "compiler/codegen/logical_compare.h"

#include <array>
#include <cstddef>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

uint8_t byte_of(int32_t constant, int n) { return static_cast<uint8_t>(static_cast<uint32_t>(constant) >> (8 * n)); }

// The operand of byte `pos`. A pointer operand moves from the byte it
// addresses now, so a walk that goes back steps the pointer back.
class ByteWalk {
 public:
  ByteWalk(asm_rec& low, const asm_rec& high, void** slot) : low_(low), high_(high), slot_(slot) {}
  asm_rec at(int pos) {
    const bool pointer =
        low_.kind == AK_INDIRECT && (low_.reg == R_HL || low_.reg == R_BC || low_.reg == R_DE);
    if (!pointer) return get_byte_asm_rec_P50(low_, high_, pos, slot_, 0, nullptr);
    // The step counts from the byte asked for last: from byte 3 to byte 1 it is -2. now_ starts at
    // 0, so the pointer must address the low byte at first.
    const int step = pos - now_;
    now_ = pos;
    return get_byte_asm_rec_P50(low_, high_, step, slot_, 3, nullptr);
  }

 private:
  asm_rec& low_;
  const asm_rec& high_;
  void** slot_;
  int now_ = 0;
};

struct Step {
  int16_t opcode;
  int pos;
};

// LD A,first; then each step on A; INC A after an AND chain turns 0xFF into
// zero.
void emit_sequence(ByteWalk& walk, const asm_rec& first, const Step* steps, int n, bool and_chain) {
  RegRef* a = nullptr;
  get_reg_P20(R_A, &a, nullptr);
  emit_instr_P50(op::LD, &kOpA, &first);
  for (int i = 0; i < n; ++i) {
    const asm_rec b = walk.at(steps[i].pos);
    emit_instr_P50(steps[i].opcode, &kOpA, &b);
  }
  if (and_chain) emit_instr_P50(op::INC, &kOpA, nullptr);
  release_reg_P20(&a);
}

int compare16(ByteWalk& walk, int32_t constant) {
  const uint8_t lo = byte_of(constant, 0), hi = byte_of(constant, 1);
  if (lo == 0 && hi == 0) {
    const asm_rec b0 = walk.at(0);
    const Step s[] = {{op::OR, 1}};
    emit_sequence(walk, b0, s, 1, false);
  } else if (lo == 0xFF && hi == 0xFF) {
    const asm_rec b0 = walk.at(0);
    const Step s[] = {{op::AND, 1}};
    emit_sequence(walk, b0, s, 1, true);
  } else if (hi == 0) {
    const Step s[] = {{op::XOR, 0}, {op::OR, 1}};
    emit_sequence(walk, const_op_P50(lo, 8), s, 2, false);
  } else if (lo == 0) {
    const Step s[] = {{op::XOR, 1}, {op::OR, 0}};
    emit_sequence(walk, const_op_P50(hi, 8), s, 2, false);
  } else if (hi == 0xFF) {
    // For 0xFF41, A starts as 0xBE; XOR with a low byte of 0x41 gives 0xFF, AND with a high byte
    // of 0xFF keeps it, and INC makes it zero.
    const Step s[] = {{op::XOR, 0}, {op::AND, 1}};
    emit_sequence(walk, const_op_P50(static_cast<uint8_t>(~lo), 8), s, 2, true);
  } else if (lo == 0xFF) {
    const Step s[] = {{op::XOR, 1}, {op::AND, 0}};
    emit_sequence(walk, const_op_P50(static_cast<uint8_t>(~hi), 8), s, 2, true);
  } else {
    return 0;
  }
  return 1;
}

// From the odd byte's position, the order of the other three: a pointer
// moves at most two bytes at a time.
constexpr std::array<std::array<int, 3>, 4> kOthers = {{{1, 2, 3}, {0, 2, 3}, {3, 1, 0}, {2, 1, 0}}};

int compare32(ByteWalk& walk, int32_t constant) {
  int zeros = 0, ones = 0;
  for (int n = 0; n < 4; ++n) {
    zeros += byte_of(constant, n) == 0x00;
    ones += byte_of(constant, n) == 0xFF;
  }
  if (zeros < 3 && ones < 3) return 0;
  const bool and_chain = zeros < 3;
  const int16_t chain = and_chain ? op::AND : op::OR;
  if (zeros == 4 || ones == 4) {
    const asm_rec b0 = walk.at(0);
    const Step s[] = {{chain, 1}, {chain, 2}, {chain, 3}};
    emit_sequence(walk, b0, s, 3, and_chain);
    return 1;
  }
  const uint8_t usual = and_chain ? 0xFF : 0x00;
  // The loop below ends because constants with four equal bytes have already returned. For
  // 0xFFFF12FF, k is 1 and A starts as 0xED, which XOR with 0x12 turns into 0xFF.
  int k = 0;
  while (byte_of(constant, k) == usual) ++k;
  const uint8_t v = byte_of(constant, k);
  const auto& o = kOthers[static_cast<size_t>(k)];
  const Step s[] = {{op::XOR, k}, {chain, o[0]}, {chain, o[1]}, {chain, o[2]}};
  emit_sequence(walk, const_op_P50(and_chain ? static_cast<uint8_t>(~v) : v, 8), s, 4, and_chain);
  return 1;
}

// For other parsts only the low two bytes of the constant are looked at.
bool is_32bit(int16_t parst) { return parst == 5 || parst == 6 || parst == 8; }

}  // namespace

// Must accept the same constants as compare16 and compare32; otherwise a caller relying on the
// answer gets 0 and no code.
int logical_compare_possible_P08(int32_t constant, int16_t parst) {
  if (is_32bit(parst)) {
    int zeros = 0, ones = 0;
    for (int n = 0; n < 4; ++n) {
      zeros += byte_of(constant, n) == 0x00;
      ones += byte_of(constant, n) == 0xFF;
    }
    return zeros >= 3 || ones >= 3;
  }
  const uint8_t lo = byte_of(constant, 0), hi = byte_of(constant, 1);
  return lo == 0 || lo == 0xFF || hi == 0 || hi == 0xFF;
}

int logical_compare_P08(asm_rec& low, const asm_rec& high, int32_t constant, int16_t parst, void** voper_slot) {
  ByteWalk walk(low, high, voper_slot);
  return is_32bit(parst) ? compare32(walk, constant) : compare16(walk, constant);
}

}  // namespace codegen
