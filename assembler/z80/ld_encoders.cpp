// Encoders of the LD forms: the operands choose every byte.
#include "assembler/z80/encoder_support.h"

namespace assembler::z80 {
namespace {

// The operand class is tested together with the code, because a plain register such as HL and the
// indirect (HL) can carry the same register code.
bool indirect(const OperandRecord& op, std::uint16_t reg) {
  return op.operand_class == kRegisterIndirect && op.code == reg;
}

// The first byte by the destination; 0 when the destination has no row.
int destination_byte(const OperandRecord& op) {
  // 0x70 is a base that still takes the source field in its low three bits, while 0x02 and 0x12
  // are whole opcodes that must go out unchanged.
  if (indirect(op, kHL)) return 0x70;
  if (indirect(op, kBC)) return 0x02;
  if (indirect(op, kDE)) return 0x12;
  if (op.operand_class != kRegister) return 0;
  switch (op.code) {
    case kA: return 0x78;
    case kB: return 0x40;
    case kC: return 0x48;
    case kD: return 0x50;
    case kE: return 0x58;
    case kH: return 0x60;
    case kL: return 0x68;
    default: return 0;
  }
}

// Gives the three-bit source field of an opcode. (HL) takes field 6, the gap between L at 5 and A
// at 7; a negative result means that the operand has no such field.
int source_field(const OperandRecord& op) {
  if (indirect(op, kHL)) return 6;
  if (op.operand_class != kRegister) return -1;
  return register_field(op.code);
}

// Picks the opcode for a register from a table that starts with A. C has field 1 and so reads
// bytes[2], which is 0x0E in kByteLoads. There is no entry for field 6, so a code that yields 6
// must not be passed.
int register_byte(std::uint16_t code, const int (&bytes)[7]) {
  const int field = register_field(code);
  if (field < 0) return -1;
  // Fields run B C D E H L - A; the tables run A B C D E H L.
  return field == 7 ? bytes[0] : bytes[field + 1];
}

void emit_index_prefix(std::uint16_t code) { emit(index_prefix(code)); }

}  // namespace

// Tries the forms with their own opcodes before the regular grid. I, R and SP are handled first
// because destination_byte has no row for them and would report them as illegal.
int LD_reg_to_reg_B02(StatementRecord* s) {
  const OperandRecord& to = operand(s, 0);
  const OperandRecord& from = operand(s, 1);
  if (to.operand_class == kRegister) {
    switch (to.code) {
      case kI: emit(0xED); emit(0x47); return 1;
      case kR: emit(0xED); emit(0x4F); return 1;
      case kSP:
        // IX and IY share the opcode of HL and differ only by the prefix, which has to come before
        // 0xF9.
        if (index_prefix(from.code) != 0) emit_index_prefix(from.code);
        emit(0xF9);
        return 1;
      default: break;
    }
  }
  const int first = destination_byte(to);
  if (first == 0) return illegal_register("LD_reg_to_reg_B02", to.code);
  // LD (BC),A and LD (DE),A are complete in one byte, so they leave before a source field could be
  // merged in.
  if (indirect(to, kBC) || indirect(to, kDE)) {
    emit(first);
    return 1;
  }
  if (from.operand_class == kRegister && from.code == kI) { emit(0xED); emit(0x57); return 1; }
  if (from.operand_class == kRegister && from.code == kR) { emit(0xED); emit(0x5F); return 1; }
  if (indirect(from, kBC)) { emit(0x0A); return 1; }
  if (indirect(from, kDE)) { emit(0x1A); return 1; }
  const int field = source_field(from);
  if (field < 0) return illegal_register("LD_reg_to_reg_B02", from.code);
  // The base holds the destination in bits 3 to 5 and the field fills bits 0 to 2: LD D,E is 0x50
  // | 3 = 0x53.
  emit(first | field);
  return 1;
}

// Tries the byte registers first; a negative table result sends the code on to the 16-bit pairs.
// LD C,5 emits 0x0E and then the value.
int LD_imm_B02(StatementRecord* s) {
  const OperandRecord& to = operand(s, 0);
  ExpressionNode* value = operand(s, 1).expression;
  static constexpr int kByteLoads[7] = {0x3E, 0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E};
  const int byte = register_byte(to.code, kByteLoads);
  if (byte >= 0) {
    emit(byte);
    dump_expr(s, value, 8);
    return 1;
  }
  switch (to.code) {
    case kBC: emit(0x01); break;
    case kDE: emit(0x11); break;
    case kHL: emit(0x21); break;
    case kSP: emit(0x31); break;
    case kIX: case kIY: emit_index_prefix(to.code); emit(0x21); break;
    default: return illegal_register("LD_imm_B02", to.code);
  }
  dump_expr(s, value, 16);
  return 1;
}

int LD_index_to_reg_B02(StatementRecord* s) {
  static constexpr int kLoads[7] = {0x7E, 0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E};
  const OperandRecord& index = operand(s, 1);
  const int byte = register_byte(operand(s, 0).code, kLoads);
  // Both operands are checked before the first emit, so a refused statement leaves no partial code
  // behind.
  if (byte < 0 || index_prefix(index.code) == 0)
    return illegal_register("LD_index_to_reg_B02", operand(s, 0).code);
  emit_index_prefix(index.code);
  emit(byte);
  dump_expr(s, index.expression, -8);
  return 1;
}

int LD_reg_to_index_B02(StatementRecord* s) {
  // Stores keep the register in the low bits, 0x70 plus the field, so A with field 7 comes first
  // in the table as 0x77.
  static constexpr int kStores[7] = {0x77, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75};
  const OperandRecord& index = operand(s, 0);
  const int byte = register_byte(operand(s, 1).code, kStores);
  if (byte < 0 || index_prefix(index.code) == 0)
    return illegal_register("LD_reg_to_index_B02", operand(s, 1).code);
  emit_index_prefix(index.code);
  emit(byte);
  dump_expr(s, index.expression, -8);
  return 1;
}

int LD_imm_to_index_B02(StatementRecord* s) {
  const OperandRecord& index = operand(s, 0);
  if (index_prefix(index.code) == 0) return illegal_register("LD_imm_to_index_B02", index.code);
  emit_index_prefix(index.code);
  emit(0x36);
  // The displacement must precede the immediate value, as the processor reads them in that order
  // after 0x36.
  dump_expr(s, index.expression, -8);
  dump_expr(s, operand(s, 1).expression, 8);
  return 1;
}

// A and HL have short opcodes, BC, DE and SP need the 0xED page, and IX and IY reuse the HL opcode
// behind their prefix. In each case the address follows the opcode.
int LD_reg_to_addr_B02(StatementRecord* s) {
  const std::uint16_t from = operand(s, 1).code;
  switch (from) {
    case kA: emit(0x32); break;
    case kHL: emit(0x22); break;
    case kBC: emit(0xED); emit(0x43); break;
    case kDE: emit(0xED); emit(0x53); break;
    case kSP: emit(0xED); emit(0x73); break;
    case kIX: case kIY: emit_index_prefix(from); emit(0x22); break;
    default: return illegal_register("LD_reg_to_addr_B02", from);
  }
  dump_expr(s, operand(s, 0).expression, 16);
  return 1;
}

// Mirrors LD_reg_to_addr_B02 with the operands swapped; each opcode is the store opcode plus 8,
// for example 0x43 becomes 0x4B for BC.
int LD_addr_to_reg_B02(StatementRecord* s) {
  const std::uint16_t to = operand(s, 0).code;
  switch (to) {
    case kA: emit(0x3A); break;
    case kHL: emit(0x2A); break;
    case kBC: emit(0xED); emit(0x4B); break;
    case kDE: emit(0xED); emit(0x5B); break;
    case kSP: emit(0xED); emit(0x7B); break;
    case kIX: case kIY: emit_index_prefix(to); emit(0x2A); break;
    default: return illegal_register("LD_addr_to_reg_B02", to);
  }
  dump_expr(s, operand(s, 1).expression, 16);
  return 1;
}

// Encodes LD (HL),n without looking at the destination, so the choice of this form must already
// have established that it is (HL).
int LD_imm_to_reg_ind_B02(StatementRecord* s) {
  emit(0x36);
  dump_expr(s, operand(s, 1).expression, 8);
  return 1;
}

}  // namespace assembler::z80
