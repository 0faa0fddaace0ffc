// Encoders of the arithmetic, bit, jump, exchange and port forms.
#include "assembler/z80/encoder_support.h"

namespace assembler::z80 {
namespace {

constexpr int kOperandMustBeAbsolute = 423;
constexpr int kOnlyIndexRegisters = 424;
constexpr int kArgumentNotModeNumber = 430;
constexpr int kWrongRestartAddress = 431;
constexpr int kBitValueRange = 432;

// The 8-bit register field of an operand: registers and (HL).
int field_of(const OperandRecord& op) {
  // Code 6 in the register field means (HL) on this processor; -1 tells callers that the operand
  // has no such field.
  if (op.operand_class == kRegisterIndirect && op.code == kHL) return 6;
  if (op.operand_class != kRegister) return -1;
  return register_field(op.code);
}

void emit_value(StatementRecord* s, ExpressionNode* e, bool word) { dump_expr(s, e, word ? 16 : 8); }

}  // namespace

int fixed_B02(StatementRecord* s) {
  const InstructionForm& f = form_of(s);
  emit(f.opcode);
  if (f.size == 2) emit(f.second);
  return 1;
}

int singel_reg_B02(StatementRecord* s) {
  const InstructionForm& f = form_of(s);
  // With two operands the register is the second unless kRegisterFirst is set.
  const int which = (f.operand_count == 1 || (f.flags & kRegisterFirst)) ? 0 : 1;
  int field = field_of(operand(s, which));
  if (field < 0) return illegal_register("singel_reg_B02", operand(s, which).code);
  // Some forms hold the register in bits 3 to 5, so field 1 becomes 0x08.
  if (f.flags & kFieldInBits3) field <<= 3;
  if (f.size == 2) {
    emit(f.opcode);
    emit(f.second | field);
  } else {
    emit(f.opcode | field);
  }
  return 1;
}

int bit_B02(StatementRecord* s) {
  const InstructionForm& f = form_of(s);
  OperandRecord& target = operand(s, 1);
  int field = 0;
  const int prefix = target.operand_class == kIndexed ? index_prefix(target.code) : 0;
  if (prefix != 0) {
    field = 6;
    emit(prefix);
  } else {
    field = field_of(target);
    if (field < 0) return illegal_register("bit_B02", target.code);
  }
  emit(0xCB);
  // The processor expects the displacement between 0xCB and the final byte, so it is written
  // before the bit number is looked at.
  if (prefix != 0) dump_expr(s, target.expression, -8);
  ExpressionNode* number = operand(s, 0).expression;
  const int base = f.opcode | field;
  if (absolute_constant(number)) {
    if (number->value < 0 || number->value > 7) {
      report_error_pass2(s, kBitValueRange);
      return 0;
    }
    // With base 0x46 and bit 3 this gives 0x46 | 0x18 = 0x5E.
    emit(base | (number->value << 3));
    return 1;
  }
  // The linker shifts the bit number into place and merges it.
  dump_expression_A23(number);
  // The check for 0 to 7 precedes the shift, as its limits apply to the bare bit number; base is
  // merged last and the result popped as one byte.
  dump_byte_A23(kTagCheck);
  put_object_long_A23(0);
  put_object_long_A23(7);
  dump_byte_A23(kTagLsl);
  put_object_long_A23(3);
  dump_byte_A23(kTagPushAbs);
  put_object_long_A23(base);
  dump_byte_A23(kTagIor);
  dump_pop_8_A23();
  return 1;
}

int imm_B02(StatementRecord* s) {
  const InstructionForm& f = form_of(s);
  int which = -1;
  // The first operand of class kValue is taken; classes[1] counts only when the form has more than
  // one operand.
  if (f.classes[0] == kValue)
    which = 0;
  else if (f.operand_count > 1 && f.classes[1] == kValue)
    which = 1;
  if (which < 0) {
    internal_error_AI00("imm_B02", "immediate ea not found", 0, 0);
    return 0;
  }
  emit(f.opcode);
  if (has_second(f)) emit(f.second);
  emit_value(s, operand(s, which).expression, (f.flags & kWordValue) != 0);
  return 1;
}

int indexed_B02(StatementRecord* s) {
  const InstructionForm& f = form_of(s);
  OperandRecord& op = operand(s, f.operand_count == 1 ? 0 : 1);
  const int prefix = index_prefix(op.code);
  if (prefix == 0) return illegal_register("indexed_B02", op.code);
  emit(prefix);
  emit(f.opcode);
  // The displacement sits between the opcode and any second byte, so this order is fixed.
  dump_expr(s, op.expression, -8);
  if (has_second(f)) emit(f.second);
  return 1;
}

int register_pair_B02(StatementRecord* s) {
  const InstructionForm& f = form_of(s);
  const OperandRecord& pair = operand(s, f.operand_count == 2 ? 1 : 0);
  const std::uint16_t first = operand(s, 0).code;
  // Here opcode is an optional prefix and second the base that takes the pair bits; an index
  // register as first operand overrides the prefix.
  int prefix = f.opcode == kNoByte ? 0 : f.opcode;
  if (first == kIX || first == kIY) prefix = index_prefix(first);
  const int bits = pair_bits(pair.code);
  if (bits < 0) return illegal_register("register_pair_B02", pair.code);
  // One prefix replaces HL throughout the instruction, so an index register as second operand must
  // match the first: ADD IX,IX passes, ADD IX,IY and ADD HL,IX do not.
  if (f.operand_count == 2 && (pair.code == kIX || pair.code == kIY) && pair.code != first) {
    report_error_pass2(s, kOnlyIndexRegisters);
    return 0;
  }
  if (prefix != 0) emit(prefix);
  emit(f.second | bits);
  return 1;
}

int relative_jump_B02(StatementRecord* s) {
  const InstructionForm& f = form_of(s);
  if (f.flags & kConditionFirst) {
    // Condition codes go in from bit 3 upwards: opcode 0x20 with code 3 gives 0x38.
    emit(f.opcode | (operand(s, 0).code << 3));
    relative_displacement(s, operand(s, 1).expression);
  } else {
    emit(f.opcode);
    relative_displacement(s, operand(s, 0).expression);
  }
  return 1;
}

int exchange_B02(StatementRecord* s) {
  const std::uint16_t first = operand(s, 0).code;
  const std::uint16_t second = operand(s, 1).code;
  switch (first) {
    case kAF: emit(0x08); return 1;
    case kDE: emit(0xEB); return 1;
    case kSP:
      // EX (SP),HL needs no prefix; IX or IY puts its own before the same 0xE3.
      if (index_prefix(second) != 0) emit(index_prefix(second));
      emit(0xE3);
      return 1;
    default: return illegal_register("exchange_B02", first);
  }
}

int im_B02(StatementRecord* s) {
  ExpressionNode* mode = operand(s, 0).expression;
  // Both tests come before the first emit, so a refused mode writes no code. Mode 1 gives 0xED
  // 0x56.
  if (!absolute_constant(mode)) {
    report_error_pass2(s, kOperandMustBeAbsolute);
    return 0;
  }
  static constexpr int kModeBytes[] = {0x46, 0x56, 0x5E};
  if (mode->value < 0 || mode->value > 2) {
    report_error_pass2(s, kArgumentNotModeNumber);
    return 0;
  }
  emit(0xED);
  emit(kModeBytes[mode->value]);
  return 1;
}

int jump_reg_ind_B02(StatementRecord* s) {
  const std::uint16_t reg = operand(s, 0).code;
  if (reg != kHL && reg != kIX && reg != kIY) return illegal_register("jump_reg_ind_B02", reg);
  if (index_prefix(reg) != 0) emit(index_prefix(reg));
  emit(0xE9);
  return 1;
}

int jump_address_B02(StatementRecord* s) {
  emit(0xC3);
  emit_value(s, operand(s, 0).expression, true);
  return 1;
}

int condition_B02(StatementRecord* s) {
  const InstructionForm& f = form_of(s);
  emit(f.opcode | (operand(s, 0).code << 3));
  // Forms without kWordValue end after the one byte, and their second operand is not read.
  if (f.flags & kWordValue) emit_value(s, operand(s, 1).expression, true);
  return 1;
}

int rst_B02(StatementRecord* s) {
  ExpressionNode* p = operand(s, 0).expression;
  if (p->state == kAbsolute) {
    // Only the low 16 bits name the restart address.
    const int address = p->value & 0xFFFF;
    // Just bits 3 to 5 may be set, that is 0 to 0x38 in steps of 8: 0x18 becomes 0xDF, 0x1C is
    // refused.
    if ((address & ~0x38) != 0) {
      report_error_pass2(s, kWrongRestartAddress);
      return 0;
    }
    emit(0xC7 | address);
    return 1;
  }
  dump_expression_A23(p);
  // For an address left to the linker, the shift right brings it to 0 to 7 for the check, so 0x40
  // turns into 8 and fails; the shift left puts it back before 0xC7 is merged.
  dump_byte_A23(kTagLsr);
  put_object_long_A23(3);
  dump_byte_A23(kTagCheck);
  put_object_long_A23(0);
  put_object_long_A23(7);
  dump_byte_A23(kTagLsl);
  put_object_long_A23(3);
  dump_byte_A23(kTagPushAbs);
  put_object_long_A23(0xC7);
  dump_byte_A23(kTagIor);
  dump_byte_A23(kTagCheck);
  put_object_long_A23(-128);
  put_object_long_A23(255);
  dump_pop_8_A23();
  return 1;
}

int mlt_B02(StatementRecord* s) {
  const int bits = pair_bits(operand(s, 0).code);
  // AF shares its pair bits with SP in the instruction set, so MLT AF would come out as MLT SP if
  // it were let through.
  if (bits < 0 || operand(s, 0).code == kAF) return illegal_register("mlt_B02", operand(s, 0).code);
  emit(0xED);
  emit(0x4C | bits);
  return 1;
}

int in0_out0_B02(StatementRecord* s) {
  const InstructionForm& f = form_of(s);
  int port = -1;
  if (f.classes[0] == kValue)
    port = 0;
  else if (f.classes[1] == kValue)
    port = 1;
  if (port < 0) {
    internal_error_AI00("in0_out0_B02", "immediate ea not found", 0, 0);
    return 0;
  }
  const OperandRecord& reg = operand(s, 1 - port);
  const int field = register_field(reg.code);
  if (field < 0) return illegal_register("in0_out0_B02", reg.code);
  emit(0xED);
  // A port as first operand means output and sets bit 0: field 7 gives 0x39 there and 0x38 for
  // input.
  emit((field << 3) + (port == 0 ? 1 : 0));
  dump_expr(s, operand(s, port).expression, 8);
  return 1;
}

}  // namespace assembler::z80
