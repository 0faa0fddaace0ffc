/*
 * Builds Z80 operands and splits 16- and 32-bit ones into the bytes that 8-bit instructions work
 * on. Constructors start from a blank operand and fill in what their kind needs; the selectors
 * copy an operand and change its register, value or displacement. Indirect operands through HL, BC
 * or DE differ: reaching a further byte emits real INC instructions, so the order of calls
 * matters. The last such step made by high_op_P50 stays in the encoder state until undo_op_inc_P50
 * reverses it or another selection forgets it.
 */
#include "compiler/encoder/operands.h"

#include <algorithm>

#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

PreparePointerFn prepare_pointer = nullptr;

asm_rec blank(uint16_t kind) { return {kind, R_NONE, 0, 0, nullptr, nullptr, 0, 0}; }

bool is_index(int reg) { return reg == R_IX || reg == R_IY; }
bool is_byte_reg(int reg) {
  return (reg >= R_B && reg <= R_L) || (reg >= R_IYH && reg <= R_A) || (reg >= R_B_ALT && reg <= R_L_ALT);
}
bool is_pointer_pair(int reg) { return reg == R_HL || reg == R_BC || reg == R_DE; }

// Moves the variable byte along with the address. With no step hook bound the result is null, so
// the operand names no byte rather than a stale one.
const void* step_var_byte(const void* var_byte, int n) {
  if (!var_byte || n == 0) return var_byte;
  const StepVarByteFn step = encoder_state().step_var_byte;
  return step ? step(var_byte, n) : nullptr;
}

void emit(int16_t opcode, const asm_rec& operand) {
  if (EmitInstrFn e = encoder_state().emit_instr) e(opcode, &operand, nullptr);
}

void forget_step() { encoder_state().step_remembered = false; }

}  // namespace

asm_rec const_op_P50(int32_t value, int size) {
  asm_rec r = blank(AK_IMMEDIATE);
  r.value = value;
  switch (size) {
    case 8: r.flags = VK_CONST | SIZE_8; break;
    case 16: r.flags = VK_CONST | SIZE_16; break;
    case 32: r.flags = VK_CONST | SIZE_32; break;
    case kSizeSpOffset:
    case kSizeSpFrame8:
    case kSizeSpFrame10:
    case kSizeSpFrame18:
      r.flags = VK_CONST | SIZE_16;
      // The low bits of the stack sizes survive in flags2 with bit 0 set: 0x4200 gives 1, 0x4210
      // gives 0x11.
      r.flags2 = static_cast<uint32_t>((size & 0x18) | 1);
      break;
    default: internal_error_M30("const_op_P50", "illegal size", size, 0);
  }
  return r;
}

asm_rec reg_op_P50(int reg) {
  asm_rec r = blank(AK_REG);
  r.reg = static_cast<int16_t>(reg);
  return r;
}

// Relies on the alternate registers being numbered in the same order as the main ones: R_C_ALT is
// 22, less 18 gives 4, R_C. Other registers pass through unchanged.
int16_t unprim_reg_P20(int reg) {
  return static_cast<int16_t>(reg >= R_HL_ALT && reg <= R_L_ALT ? reg - R_HL_ALT : reg);
}

asm_rec unprim_P50(const asm_rec& operand) {
  if (operand.kind != AK_REG)
    internal_error_M30("unprim_P50", "not a register", operand.kind, static_cast<int32_t>(operand.flags2));
  asm_rec r = operand;
  r.reg = unprim_reg_P20(operand.reg);
  r.value = 0;
  return r;
}

asm_rec label_op_P50(const void* label_am) {
  asm_rec r = blank(AK_DIRECT);
  r.reg = 0;
  r.flags = 0x21100;
  r.expr = label_am;
  return r;
}

// Takes pairs only; a byte register ends in the internal error, which is why get_byte_asm_rec_P50
// tests is_byte_reg first.
int16_t low_P50(int reg) {
  switch (reg) {
    case R_HL: return R_L;
    case R_BC: return R_C;
    case R_DE: return R_E;
    case R_IY: return R_IYL;
    case R_IX: return R_IXL;
    case R_BC_ALT: return R_C_ALT;
    case R_DE_ALT: return R_E_ALT;
    default: internal_error_M30("low_P50", "bad reg", reg, 0);
  }
}

int16_t high_P50(int reg) {
  switch (reg) {
    case R_HL: return R_H;
    case R_BC: return R_B;
    case R_DE: return R_D;
    case R_IY: return R_IYH;
    case R_IX: return R_IXH;
    case R_BC_ALT: return R_B_ALT;
    case R_DE_ALT: return R_D_ALT;
    default: internal_error_M30("low_P50", "bad reg", reg, 0);
  }
}

asm_rec low_op_P50(const asm_rec& operand, bool allow_pointer) {
  forget_step();
  asm_rec r = operand;
  switch (operand.kind) {
    case AK_REG: r.reg = low_P50(operand.reg); return r;
    case AK_IMMEDIATE:
      if ((operand.flags & SIZE_MASK) != SIZE_16) internal_error_M30("low_op_P50", "illegal size", operand.flags, 0);
      r.flags = (operand.flags & ~SIZE_MASK) | SIZE_8;
      // A constant is cut here, 0x1234 to 0x34. A relocatable value stays whole and only its flags
      // select the byte.
      if (is_pure_const(operand.flags))
        r.value = operand.value & 0xFF;
      else
        r.flags |= FLAG_LOW_BYTE;
      return r;
    // Words lie in memory low byte first, so the word's address is already that of its low byte.
    case AK_DIRECT: return r;
    case AK_INDIRECT:
      if (is_index(operand.reg) || allow_pointer) return r;
      internal_error_M30("low_op_P50", "bad indreg", operand.reg, 0);
    default: internal_error_M30("low_op_P50", "illegal ea", operand.kind, 0);
  }
}

asm_rec high_op_P50(const asm_rec& operand, bool allow_pointer) {
  forget_step();
  asm_rec r = operand;
  switch (operand.kind) {
    case AK_REG: r.reg = high_P50(operand.reg); return r;
    case AK_DIRECT: inc_op_data_P50(r, 1); return r;
    case AK_IMMEDIATE:
      if ((operand.flags & SIZE_MASK) != SIZE_16)
        internal_error_M30("high_op_P50", "illegal size", operand.flags, 0);
      r.flags = (operand.flags & ~SIZE_MASK) | SIZE_8;
      if (is_pure_const(operand.flags))
        r.value = operand.value >> 8;
      else
        r.flags = (r.flags & ~0xFFu) | 8;
      return r;
    case AK_INDIRECT:
      if (is_index(operand.reg)) {
        // An index displacement is a signed byte, so 126 is the last one whose high byte, at 127,
        // can still be reached.
        if (operand.value + 1 >= 128) internal_error_M30("low_op_P50", "ind out of range", operand.value, 0);
        inc_op_data_P50(r, 1);
        return r;
      }
      if (!allow_pointer) internal_error_M30("high_op_P50", "bad indreg", operand.reg, 0);
      // Emits INC on the pair itself, so the low byte must be accessed before this call. The
      // remembered copy lets undo_op_inc_P50 emit the matching DEC.
      inc_reg_P50(r, 1);
      encoder_state().step_remembered = true;
      encoder_state().step_operand = r;
      return r;
    default: internal_error_M30("high_op_P50", "illegal ea", operand.kind, 0);
  }
}

asm_rec high_op_ind_P50(const asm_rec& operand, bool pointer_advanced) {
  // Without an advanced pointer, a plain (HL), (BC) or (DE) operand is refused by high_op_P50,
  // because false is passed on as allow_pointer.
  if (!pointer_advanced || operand.kind != AK_INDIRECT || !is_pointer_pair(operand.reg))
    return high_op_P50(operand, pointer_advanced);
  forget_step();
  asm_rec r = operand;
  // The pair already points at the high byte, so only the variable byte moves and no INC is
  // emitted.
  r.var_byte = step_var_byte(operand.var_byte, 1);
  return r;
}

void undo_op_inc_P50() {
  EncoderState& s = encoder_state();
  if (!s.step_remembered) return;
  // Cleared first, so a second call emits nothing.
  s.step_remembered = false;
  inc_reg_P50(s.step_operand, -1);
}

void inc_reg_P50(asm_rec& operand, int n) {
  if (operand.kind != AK_INDIRECT) internal_error_M30("inc_reg_P50", "not regind", operand.kind, 0);
  if (!is_pointer_pair(operand.reg)) internal_error_M30("inc_reg_P50", "want real reg", operand.reg, 0);
  if (n < -3 || n > 3) internal_error_M30("inc_reg_P50", "bad diff", n, 0);
  operand.var_byte = step_var_byte(operand.var_byte, n);
  const asm_rec pair = reg_op_P50(operand.reg);
  // One instruction per step, at most three, enough to go from byte 0 to byte 3 of a 32-bit value.
  for (int i = 0; i < n; ++i) emit(op::INC, pair);
  for (int i = 0; i < -n; ++i) emit(op::DEC, pair);
}

// Moves the address or constant inside the operand without emitting code, unlike inc_reg_P50. A
// plain pointer pair has no displacement to change and is refused.
void inc_op_data_P50(asm_rec& operand, int n) {
  const bool ok = operand.kind == AK_DIRECT || operand.kind == AK_IMMEDIATE || operand.kind == AK_FRAME_ADDR ||
                  (operand.kind == AK_INDIRECT && is_index(operand.reg));
  if (!ok) internal_error_M30("inc_op_data_P50", "failure", operand.kind, 0);
  operand.value += n;
  operand.var_byte = step_var_byte(operand.var_byte, n);
}

void set_prepare_pointer_hook(PreparePointerFn hook) { prepare_pointer = hook; }

// For a pointer pair the caller's operand is changed too, so successive calls continue from where
// the last one left it.
asm_rec get_byte_asm_rec_P50(asm_rec& operand, const asm_rec& other, int byte_no, void** voper_slot,
                             int max_step, int* out_step) {
  if (out_step) *out_step = 0;
  if (operand.kind == AK_REG) {
    asm_rec r = operand;
    switch (byte_no) {
      case 0: r.reg = is_byte_reg(operand.reg) ? operand.reg : low_P50(operand.reg); return r;
      case 1: r.reg = high_P50(operand.reg); return r;
      case 2: r = other; r.reg = is_byte_reg(other.reg) ? other.reg : low_P50(other.reg); return r;
      case 3: r = other; r.reg = high_P50(other.reg); return r;
      default: internal_error_M30("get_byte_asm_rec_P50", "bad byte_no", byte_no, 0);
    }
  }
  if (operand.kind == AK_INDIRECT && is_pointer_pair(operand.reg)) {
    if (byte_no > 0 && prepare_pointer) prepare_pointer(voper_slot);
    if (out_step) *out_step = byte_no;
    // With max_step 1, asking for bytes 0, 1, 2, 3 in turn steps the pair by 0, 1, 1, 1; with
    // max_step 3, byte 3 is reached in one call from byte 0. out_step reports byte_no, not this
    // step.
    const int step = std::min(max_step, byte_no);
    if (step != 0) inc_reg_P50(operand, step);
    return operand;
  }
  if (operand.kind == AK_INDIRECT && is_index(operand.reg)) {
    // The byte names its own byte of the variable, for the passes that
    // track memory contents.
    asm_rec r = operand;
    r.value += byte_no;
    r.var_byte = step_var_byte(operand.var_byte, byte_no);
    return r;
  }
  internal_error_M30("get_byte_asm_rec_P50", "bad ea", operand.kind, 0);
}

}  // namespace codegen
