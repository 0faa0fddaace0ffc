/*
 * Works out how one instruction changes what is known about the registers and supplies this to the
 * propagation through hook slots. update_info_rec_P52 builds an Update, lets rule() choose the
 * handling by opcode, and then has sync_halves bring pairs and halves into line for the registers
 * marked by change(). Operands are classed by get_op_type, which maps a register that holds a
 * register variable to that variable's byte, so writing it is treated like writing memory. The
 * split and entry hooks add what conditional jumps and register parameters reveal.
 */
#include "compiler/codegen/reg_tracking.h"

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/library_table.h"
#include "compiler/codegen/variables.h"
#include "compiler/encoder/front_end_output.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

GraphSettings& S() { return graph_settings_P60(); }

constexpr uint32_t rbit(int r) { return uint32_t{1} << r; }

bool overlap_on = true;  // off only while the halves of a pair are loaded
// Forgetting a register normally takes its overlapping registers with it. While this object lives
// that is suspended, so sync_halves can rewrite halves without wiping the pair. The destructor
// turns the overlap on unconditionally, so two of these must not be nested.
struct OverlapOff {
  OverlapOff() { overlap_on = false; }
  ~OverlapOff() { overlap_on = true; }
};

bool is_wide(int r) {
  switch (r) {
    case R_HL: case R_BC: case R_DE: case R_IY: case R_IX: case R_HL_ALT: case R_BC_ALT: case R_DE_ALT: case R_SP:
      return true;
    default: return false;
  }
}

// The halves of a pair (high, low), or -1.
struct Halves {
  int high, low;
};
Halves halves_of(int r) {
  switch (r) {
    case R_HL: return {R_H, R_L};
    case R_BC: return {R_B, R_C};
    case R_DE: return {R_D, R_E};
    case R_IY: return {R_IYH, R_IYL};
    case R_IX: return {R_IXH, R_IXL};
    case R_HL_ALT: return {R_H_ALT, R_L_ALT};
    case R_BC_ALT: return {R_B_ALT, R_C_ALT};
    case R_DE_ALT: return {R_D_ALT, R_E_ALT};
    default: return {-1, -1};
  }
}
int pair_of(int r) {
  switch (r) {
    case R_H: case R_L: return R_HL;
    case R_B: case R_C: return R_BC;
    case R_D: case R_E: return R_DE;
    case R_IYH: case R_IYL: return R_IY;
    case R_IXH: case R_IXL: return R_IX;
    case R_H_ALT: case R_L_ALT: return R_HL_ALT;
    case R_B_ALT: case R_C_ALT: return R_BC_ALT;
    case R_D_ALT: case R_E_ALT: return R_DE_ALT;
    default: return -1;
  }
}

bool is_const_imm(const asm_rec& o) { return o.kind == AK_IMMEDIATE && (o.flags & VK_MASK) == VK_CONST; }

GraphRecord* record_of(FlowGraph* graph) { return graph ? graph->graph_record : nullptr; }

// b must be the first byte of a two-byte variable; the result is its second byte, the one a high
// register half holds. Null passes through, for a register without a variable.
const VariableByte* upper_var_half(const VariableByte* b) {
  if (!b) return nullptr;
  if (!b->owner || b->owner->size != 2 || &b->owner->bytes[0] != b)
    internal_error_M30("upper_var_half - P52", "bad regvar descriptor", 0, 0);
  return &b->owner->bytes[1];
}

// The pseudo-byte of a register that holds a register variable, or null.
// Pseudo-variables 0-4 stand for DE, IY, IX, BC' and DE'.
const VariableByte* regvar_byte(int reg, uint32_t mask, bool alt) {
  const VariableByte* de = register_pseudo_byte(0);
  const VariableByte* iy = register_pseudo_byte(1);
  const VariableByte* ix = register_pseudo_byte(2);
  const VariableByte* bc_alt = register_pseudo_byte(3);
  const VariableByte* de_alt = register_pseudo_byte(4);
  const auto has = [&](std::initializer_list<int> rs) {
    for (int r : rs)
      if (mask & rbit(r)) return true;
    return false;
  };
  // A pair or its low half gives the variable's first byte, a high half the second. With just the
  // bit for D in mask, D maps to the second byte of the DE variable, DE to the first, and E to
  // null. When alt is set, the main names mean the alternate registers, and DE and BC are answered
  // without asking mask.
  switch (reg) {
    case R_DE: return alt ? de_alt : has({R_DE, R_D, R_E}) ? de : nullptr;
    case R_D: return alt ? upper_var_half(de_alt) : has({R_DE, R_D}) ? upper_var_half(de) : nullptr;
    case R_E: return alt ? de_alt : has({R_DE, R_E}) ? de : nullptr;
    case R_BC: case R_C: return alt ? bc_alt : nullptr;
    case R_B: return alt ? upper_var_half(bc_alt) : nullptr;
    case R_IY: return has({R_IY, R_IYH, R_IYL}) ? iy : nullptr;
    case R_IYH: return has({R_IY, R_IYH}) ? upper_var_half(iy) : nullptr;
    case R_IYL: return has({R_IY, R_IYL}) ? iy : nullptr;
    case R_IX: return has({R_IX, R_IXH, R_IXL}) ? ix : nullptr;
    case R_IXH: return has({R_IX, R_IXH}) ? upper_var_half(ix) : nullptr;
    case R_IXL: return has({R_IX, R_IXL}) ? ix : nullptr;
    case R_BC_ALT: case R_C_ALT: return bc_alt;
    case R_B_ALT: return upper_var_half(bc_alt);
    case R_DE_ALT: case R_E_ALT: return de_alt;
    case R_D_ALT: return upper_var_half(de_alt);
    default: return nullptr;
  }
}

}  // namespace

uint32_t get_reg_mask(int reg) {
  if (reg == R_CY || reg == R_SZ || reg < 0 || reg > R_SP) internal_error_M30("get_reg_mask - P52", "Invalid register", reg, 0);
  return is_wide(reg) ? 0xFFFF : 0xFF;
}

// Sorts an operand into the class on which the rules branch. out receives a copy; for SP and for a
// register that holds a register variable, its var_byte is filled in, so the rules can hand it to
// the kill, load and store hooks as if it were memory.
int get_op_type(FlowGraph* graph, const RegInfo* record, const asm_rec& operand, asm_rec* out) {
  if (out) *out = operand;
  switch (operand.kind) {
    case AK_DIRECT:
    case AK_INDIRECT: {
      const auto* b = static_cast<const VariableByte*>(operand.var_byte);
      if (!b) return operand.kind == AK_DIRECT ? OC_OTHER : OC_POINTER;
      return (b->flags & VB_END_MARKER) ? OC_WILD : OC_VARIABLE;
    }
    case AK_IMMEDIATE: return is_const_imm(operand) ? OC_CONST : OC_ADDRESS;
    case AK_REG: break;
    default: internal_error_M30("get_op_type - P52", "Invalid EA", operand.kind, operand.reg);
  }
  const int r = operand.reg;
  if (r == R_I || r == R_R || r == R_AF || r == R_AF_ALT) return OC_OTHER;
  if (r == R_CY || r == R_SZ) internal_error_M30("get_op_type - P52", "Invalid reg", operand.kind, r);
  if ((r == R_HL_ALT || r == R_H_ALT || r == R_L_ALT) && !(encoder_state().z80_ext_flags & EXT_ALTERNATE))
    internal_error_M30("get_op_type - P52", "Alternative reg", operand.kind, r);
  // SP counts as a variable named by the frame pseudo-byte. That lets HL be known as SP plus an
  // offset after ADD HL,SP.
  if (r == R_SP) {
    if (out) out->var_byte = frame_pseudo_byte();
    return OC_VARIABLE;
  }
  const GraphRecord* g = record_of(graph);
  const VariableByte* b = regvar_byte(r, g ? g->function_flags : 0, record && record->alternate);
  if (!b) return OC_REGISTER;
  if (out) out->var_byte = b;
  return OC_VARIABLE;
}

// Returns the known value as an unsigned number of the operand's width, or -1 for unknown. The
// mask keeps the two apart: a 16-bit register whose stored constant is -1 reads as 65535.
int32_t get_imm_data(RegInfo* record, const asm_rec& operand) {
  if (operand.kind == AK_REG) {
    if (operand.reg > R_SP || operand.reg == R_CY || operand.reg == R_SZ) return -1;
    if (operand.reg == R_SP) return -1;
    const Fact* c = S().hook_constant_item(record, operand.reg);
    return c ? static_cast<int32_t>(static_cast<uint32_t>(c->value) & get_reg_mask(operand.reg)) : -1;
  }
  if (operand.kind == AK_IMMEDIATE) {
    if (operand.flags == 0x10000) return operand.value & 0xFF;
    if (operand.flags == 0x10100) return operand.value & 0xFFFF;
    return -1;
  }
  internal_error_M30("get_imm_data - P52", "Invalid EA", operand.kind, operand.reg);
}

// --- record hooks ----------------------------------------------------------------------

void blow_reg_P52(RegInfo* record, int reg) {
  if (reg < 0 || reg >= kFactRegs) internal_error_M30("blow_reg_P52", "bad reg", reg, 0);
  forget_reg_P62(record, reg);
  record->flag_mask &= ~rbit(reg);
  if (!overlap_on) return;
  const Halves h = halves_of(reg);
  const int p = pair_of(reg);
  for (int o : {h.high, h.low, p}) {
    if (o < 0) continue;
    forget_reg_P62(record, o);
    record->flag_mask &= ~rbit(o);
  }
}

void clear_reg_info_P51(RegInfo* record) {
  record->flag_mask = 0;
  record->alternate = 0;
  clear_reg_info_P62(record);
}

// The flags reflect a register after the join only if they did on both incoming paths, so the
// masks are intersected, and exact likewise.
RegInfo* join_reg_info_P52(RegInfo* record, const RegInfo* other) {
  join_reg_info_P62(record, other);
  record->flag_mask &= other->flag_mask;
  record->exact &= other->exact;
  return record;
}

int reg_info_equal_P52(const RegInfo* a, const RegInfo* b) {
  if (a == b) return 1;
  if (!a || !b) return 0;
  if (a->alternate != b->alternate || a->exact != b->exact || a->flag_mask != b->flag_mask) return 0;
  return reg_info_equal_P62(a, b);
}

int reg_info_covered_P52(const RegInfo* a, const RegInfo* b) {
  if (a->alternate != b->alternate || a->exact != b->exact || (a->flag_mask & ~b->flag_mask)) return 0;
  return reg_info_covered_P62(a, b);
}

void kill_stored_P52(RegInfo* record, const asm_rec& operand, int except_reg) {
  const auto* b = static_cast<const VariableByte*>(operand.var_byte);
  // A 16-bit register may hold the word that ends in the written byte,
  // whatever the byte's index: a structure's words need not be aligned.
  if (b && !(b->flags & VB_END_MARKER) && b->index > 0) {
    // Byte 3 may be the upper half of a word that HL loaded from byte 2, so a write to byte 3
    // removes facts on byte 2 from the 16-bit registers. An 8-bit register holding byte 2 keeps
    // its fact.
    const VariableByte* before = &b->owner->bytes[b->index - 1];
    for (int r : {R_HL, R_BC, R_DE, R_IY, R_IX, R_HL_ALT, R_BC_ALT, R_DE_ALT})
      if (r != except_reg) remove_operand_facts_P62(record, r, before);
  }
  kill_operand_P62(record, operand, except_reg);
}

namespace {

// --- the terms of the rules ------------------------------------------------------------

struct Update {
  RegInfo* R;
  FlowGraph* graph;
  FlowNode* node;
  const instr_rec* in;
  uint32_t changed = 0;

  void forget(int r) { S().hook_forget_reg(R, r); }
  // A register that a call may change: what it held is forgotten, and when
  // it holds a register variable so is what is known of the variable (both
  // bytes of a pair).
  void forget_written(int r) {
    if (r < R_CY) {
      asm_rec o;
      if (cls(static_reg(static_cast<int16_t>(r)), &o) == OC_VARIABLE) kill_wide(o, is_wide(r));
    }
    forget(r);
  }
  void set_cy(int v) { S().hook_put_constant(R, R_CY, v); }
  int32_t cy() { return S().hook_constant_of(R, R_CY); }
  void forget_cy() { forget(R_CY); }
  int32_t known(const asm_rec& o) { return get_imm_data(R, o); }
  int32_t known_reg(int r) { return get_imm_data(R, static_reg(static_cast<int16_t>(r))); }
  int cls(const asm_rec& o, asm_rec* out = nullptr) {
    const int c = get_op_type(graph, R, o, out);
    if (c > OC_ADDRESS) internal_error_M30("update_info_rec_P52", "Invalid op type", in->opcode, 0);
    return c;
  }
  void mask_only(int r) { R->flag_mask = rbit(r); }
  void mask_minus(int r) { R->flag_mask &= ~rbit(r); }
  void mask_empty() { R->flag_mask = 0; }
  void inexact() { R->exact = 0; }
  // Marks a register whose pair or halves sync_halves must derive again. It is needed because some
  // rules edit facts in place: without the mark, H and L would keep their old values after INC HL.
  void change(int r) {
    if (r >= 0 && r < 25) changed |= rbit(r);
  }

  // The register's value steps from old to new: memory facts move by the
  // difference, address facts go, the constant becomes new.
  void step(int r, int32_t old_value, int32_t new_value) {
    const uint32_t w = get_reg_mask(r);
    new_value = static_cast<int32_t>(static_cast<uint32_t>(new_value) & w);
    old_value = static_cast<int32_t>(static_cast<uint32_t>(old_value) & w);
    if (new_value != old_value) {
      // The difference is taken modulo the register's width and read as signed. An 8-bit step from
      // 0xFF to 0x00 gives -255, which becomes 1, so a memory fact v turns into v + 1 and not v -
      // 255.
      int32_t diff = new_value - old_value;
      diff = w == 0xFFFF ? static_cast<int16_t>(diff) : static_cast<int8_t>(diff);
      S().hook_shift_variable_items(R, r, diff);
      drop_address_facts_P62(R, r);
    }
    if (!S().hook_constant_item(R, r)) set_constant_zero_P62(R, r);
    S().hook_constant_item(R, r)->value = new_value;
  }

  void kill(const asm_rec& x) { S().hook_kill_stored(R, x, R_NONE); }
  // Kills x, and the byte after it when the instruction's first operand is
  // a 16-bit register or the value written is 16 bits wide.
  void kill_wide(const asm_rec& x, bool wide) {
    kill(x);
    if (!wide || !x.var_byte) return;
    asm_rec next = x;
    next.var_byte = get_variable_byte_P04(const_cast<VariableByte*>(static_cast<const VariableByte*>(x.var_byte)), 1);
    if (next.var_byte && next.var_byte != x.var_byte) kill(next);
  }
  bool first_is_wide() const { return in->count > 0 && in->op[0].kind == AK_REG && is_wide(in->op[0].reg); }

  // An end marker names an object but not the byte that is written, so the facts on each of its
  // bytes are killed.
  void wild_store(const asm_rec& x) {
    const auto* b = static_cast<const VariableByte*>(x.var_byte);
    if (!b || !(b->flags & VB_END_MARKER)) internal_error_M30("flush_out_wild_var - P52", "not wild", 0, 0);
    for (int32_t i = 0; i < b->owner->size; ++i) {
      asm_rec o = x;
      o.kind = AK_DIRECT;
      o.flags = 0x10100;
      o.var_byte = &b->owner->bytes[i];
      kill_stored_P52(R, o, R_NONE);
    }
  }

  // What a callee, or a store through a pointer that names no variable,
  // may change: the facts on every object that escapes the function.
  void forget_escaping() {
    for (int i = 0; i < kFactRegs; ++i) {
      for (Fact** link = &R->lists[i]; *link;) {
        Fact* f = *link;
        const auto* b = static_cast<const VariableByte*>(f->ref);
        // The kind is tested before b is used, since the ref of an address fact is a handle and
        // not a variable byte. The fact is cut off from its successors before the release because
        // free_fact_list_P62 frees the whole chain it is given.
        if (f->kind == FACT_MEMORY && b && b->owner && escapes(b->owner)) {
          *link = f->next;
          f->next = nullptr;
          free_fact_list_P62(f);
        } else {
          link = &f->next;
        }
      }
    }
  }
  void forget_unnamed_store() {
    S().hook_forget_marked_items(R);
    forget_escaping();
  }

  // amount is the number of bytes SP moved down. A register known as SP + 4 is SP + 6 after a
  // PUSH, since its value stayed while SP fell by 2; POP passes -2.
  void shift_sp(int32_t amount) {
    const VariableByte* frame = frame_pseudo_byte();
    if (!frame) return;
    for (int r : {R_HL, R_BC, R_DE, R_IY, R_IX, R_HL_ALT, R_BC_ALT, R_DE_ALT})
      for (Fact* f = R->lists[r]; f; f = f->next)
        if (f->kind == FACT_MEMORY && S().hook_same_variable(f->ref, frame)) f->offset += amount;
  }

  void rule();
  void rule_arith();
  void rule_logic();
  void rule_inc_dec();
  void rule_ld();
  void rule_rotate();
  void rule_accumulator_rotate();
  void rule_block_move();
  void call_effects();
  void exchange();
  void sync_halves();
};

// Runs after the rule, when the marked registers have their final facts. A marked pair hands its
// constant down: HL = 0x1234 gives H = 0x12 and L = 0x34. A marked half rebuilds its pair if both
// halves are known constants. Where a value is unknown, the dependent registers stay forgotten.
void Update::sync_halves() {
  for (int c = 0; c < 25; ++c) {
    if (!(changed & rbit(c))) continue;
    const Halves h = halves_of(c);
    if (h.high >= 0 && c != R_HL_ALT) {
      OverlapOff off;
      forget(h.high);
      forget(h.low);
      const int32_t v = known_reg(c);
      if (v != -1) {
        S().hook_load_reg(R, h.high, const_op_P50((v >> 8) & 0xFF, 8));
        S().hook_load_reg(R, h.low, const_op_P50(v & 0xFF, 8));
      }
      continue;
    }
    const int p = pair_of(c);
    if (p < 0 || p == R_HL_ALT) continue;
    OverlapOff off;
    forget(p);
    const Halves ph = halves_of(p);
    const int32_t hi = known_reg(ph.high), lo = known_reg(ph.low);
    if (hi != -1 && lo != -1) S().hook_load_reg(R, p, const_op_P50((hi << 8) | (lo & 0xFF), 16));
  }
}

// Handles ADD, ADC and SBC, with the destination in op[0] and the source last. The destination is
// classed before the facts change; if it holds a register variable, both bytes of that variable
// are killed at the end.
void Update::rule_arith() {
  const asm_rec& x = in->op[in->count - 1];
  const int r = in->op[0].reg;
  asm_rec r_op;
  const int rc = cls(in->op[0], &r_op);
  const uint32_t w = get_reg_mask(r);
  if (in->opcode == op::ADC || in->opcode == op::SBC) {
    const int xc = cls(x);
    const int32_t c = cy(), rv = known_reg(r), xv = (xc == OC_REGISTER || xc == OC_CONST) ? known(x) : -1;
    if (c != -1 && rv != -1 && xv != -1) {
      int64_t v = in->opcode == op::ADC ? int64_t{rv} + c + xv : int64_t{rv} - c - xv;
      // Bits above the register's width mean a carry or a borrow. With HL = 0, carry 0 and a
      // source of 1, SBC gives -1, so the carry becomes 1 and HL becomes 0xFFFF.
      set_cy((static_cast<uint64_t>(v) & ~uint64_t{w}) ? 1 : 0);
      step(r, rv, static_cast<int32_t>(v & w));
    } else {
      forget(r);
      forget_cy();
    }
    mask_only(r);
  } else {  // ADD
    forget_cy();
    asm_rec x_op;
    const int xc = cls(x, &x_op);
    const int32_t rv = known_reg(r), xv = (xc == OC_REGISTER || xc == OC_CONST) ? known(x) : -1;
    // A known HL plus a variable becomes a memory fact with an offset: with HL = 4, ADD HL,SP
    // leaves HL as the frame pseudo-byte plus 4. The constant is read as signed, so 0xFFFE becomes
    // an offset of -2.
    if (xc == OC_VARIABLE && r == R_HL && rv != -1 && x_op.var_byte) {
      forget(R_HL);
      Fact* f = new_fact_P62();
      f->kind = FACT_MEMORY;
      f->ref = x_op.var_byte;
      f->offset = static_cast<int16_t>(rv);
      R->lists[R_HL] = f;
    } else if ((xc == OC_REGISTER || xc == OC_CONST) && rv != -1 && xv != -1) {
      const int64_t v = int64_t{rv} + xv;
      set_cy((static_cast<uint64_t>(v) & ~uint64_t{w}) ? 1 : 0);
      step(r, rv, static_cast<int32_t>(v & w));
    } else if ((xc == OC_REGISTER || xc == OC_CONST) && r == R_HL) {
      // One side may be constant while the other is not. The other side's memory facts then end up
      // on HL, shifted by the constant: HL = 3 and DE = v give HL = v + 3. Address facts are not
      // shifted and must be dropped.
      if (rv != -1 && xc == OC_REGISTER) {
        copy_reg_facts_P62(R, x.reg, R_HL);
        drop_address_facts_P62(R, R_HL);
        S().hook_shift_variable_items(R, R_HL, static_cast<int16_t>(rv));
      } else if (xv != -1) {
        drop_address_facts_P62(R, R_HL);
        S().hook_shift_variable_items(R, R_HL, static_cast<int16_t>(xv));
      } else {
        forget(R_HL);
      }
    } else {
      forget(r);
    }
    // An 8-bit ADD sets Z and S from A. A 16-bit ADD leaves them alone, so its destination merely
    // stops being a register they reflect.
    if (r == R_A)
      mask_only(R_A);
    else
      mask_minus(r);
  }
  change(r);
  if (rc == OC_VARIABLE) kill_wide(r_op, true);
}

void Update::rule_logic() {
  const asm_rec& x = in->op[in->count - 1];
  const int16_t opcode = in->opcode;
  const bool logic = opcode == op::AND || opcode == op::OR || opcode == op::XOR;
  if (logic) {
    set_cy(0);
    // With A as its own operand, AND and OR leave A and its facts alone, while XOR makes it 0. The
    // mask is set last because setting the constant may forget A and with it A's flag bit.
    if (x.kind == AK_REG && x.reg == R_A) {
      if (opcode == op::XOR) {
        S().hook_set_constant(R, R_A, 0);
        change(R_A);
      }
      mask_only(R_A);
      return;
    }
    asm_rec x_op;
    const int xc = cls(x, &x_op);
    // When A is 0, OR amounts to a copy of the operand, so A can take over its facts instead of
    // becoming unknown. A register operand joins the flag mask, since it has the value the flags
    // were set from.
    if (opcode == op::OR && known_reg(R_A) == 0) {
      mask_only(R_A);
      if (xc == OC_VARIABLE || xc == OC_CONST) {
        S().hook_load_reg(R, R_A, x_op);
      } else if (xc == OC_REGISTER) {
        copy_reg_facts_P62(R, x.reg, R_A);
        R->flag_mask |= rbit(x.reg);
      } else {
        forget(R_A);
      }
      change(R_A);
      return;
    }
  }
  const int xc = cls(x);
  const int32_t av = known_reg(R_A), xv = (xc == OC_REGISTER || xc == OC_CONST) ? known(x) : -1;
  if (av != -1 && xv != -1) {
    int32_t v = 0;
    switch (opcode) {
      case op::AND: v = av & xv; break;
      case op::OR: v = av | xv; break;
      case op::XOR: v = av ^ xv; break;
      default:
        // With A = 0x10 and an operand of 0x20 the difference is -16: bits outside the low byte
        // are set, so the carry becomes 1 and A becomes 0xF0.
        v = av - xv;
        set_cy((v & ~0xFF) ? 1 : 0);
        v &= 0xFF;
        break;
    }
    step(R_A, av, v);
  } else {
    forget(R_A);
    if (!logic) forget_cy();
  }
  mask_only(R_A);
  change(R_A);
}

// The carry is not touched, since INC and DEC leave it alone. The 8-bit register forms set Z and S
// from the result and the 16-bit forms do not, hence the two mask updates. For SP, offsets
// measured from it move the opposite way.
void Update::rule_inc_dec() {
  const asm_rec& x = in->op[0];
  const int delta = in->opcode == op::INC ? 1 : -1;
  if (x.kind == AK_REG && x.reg == R_SP) {
    shift_sp(-delta);
    return;
  }
  asm_rec x_op;
  const int xc = cls(x, &x_op);
  switch (xc) {
    case OC_REGISTER: {
      const int r = x.reg;
      // The constant is stepped in place and wraps at the register's width, 0xFF + 1 giving 0.
      // Memory facts move by the same delta below.
      if (Fact* c = S().hook_constant_item(R, r))
        c->value = static_cast<int32_t>(static_cast<uint32_t>(c->value + delta) & get_reg_mask(r));
      drop_address_facts_P62(R, r);
      S().hook_shift_variable_items(R, r, delta);
      if (is_wide(r))
        mask_minus(r);
      else
        mask_only(r);
      change(r);
      return;
    }
    case OC_VARIABLE:
      kill_wide(x_op, first_is_wide());
      mask_empty();
      if (x.kind == AK_REG) forget(x.reg);
      return;
    case OC_CONST: internal_error_M30("update_info_rec_P52", "Invalid op type", in->opcode, 0);
    case OC_WILD:
      wild_store(x_op);
      mask_empty();
      return;
    case OC_POINTER:
      forget_unnamed_store();
      inexact();
      mask_empty();
      return;
    default:
      inexact();
      mask_empty();
      return;
  }
}

void Update::rule_ld() {
  const asm_rec& d = in->op[0];
  const asm_rec& s = in->op[1];
  // In the first sweep, a constant load of HL with bit 0x1 in flags2 is recorded as unknown, so
  // nothing can build on that constant during the sweep.
  if (codegen_state().first_sweep && d.kind == AK_REG && d.reg == R_HL && is_const_imm(s) && (s.flags2 & 0x1)) {
    forget(R_HL);
    change(R_HL);
    return;
  }
  asm_rec d_op, s_op;
  const int dc = cls(d, &d_op);
  const int sc = cls(s, &s_op);
  switch (dc) {
    case OC_REGISTER: {
      const int r = d.reg;
      if (sc == OC_OTHER || sc == OC_WILD || sc == OC_POINTER) {
        forget(r);
        if (s.kind == AK_REG && (s.reg == R_I || s.reg == R_R)) mask_only(r);
      } else if (sc == OC_REGISTER) {
        copy_reg_facts_P62(R, s.reg, r);
        mask_minus(r);
        if (R->flag_mask & rbit(s.reg)) R->flag_mask |= rbit(r);
      } else {
        S().hook_load_reg(R, r, s_op);
        mask_minus(r);
      }
      change(r);
      return;
    }
    case OC_VARIABLE: {
      if (d.kind == AK_REG && d.reg != R_SP) forget(d.reg);
      const bool wide = s.kind == AK_REG && s.reg <= R_SP && is_wide(s.reg);
      if (sc == OC_REGISTER) {
        S().hook_store_reg(R, s.reg, d_op);
        // A word store writes the next byte as well.
        if (wide && d_op.var_byte) {
          asm_rec next = d_op;
          next.var_byte = get_variable_byte_P04(const_cast<VariableByte*>(static_cast<const VariableByte*>(d_op.var_byte)), 1);
          // s.reg is spared because it has just been given the fact for this store. Killing the
          // second byte with kill_stored_P52 also removes facts on the first byte from 16-bit
          // registers, and would otherwise erase that new fact.
          if (next.var_byte && next.var_byte != d_op.var_byte) S().hook_kill_stored(R, next, s.reg);
        }
      } else {
        kill_wide(d_op, first_is_wide() || wide);
      }
      return;
    }
    case OC_CONST: internal_error_M30("update_info_rec_P52", "Invalid op type", in->opcode, 1);
    case OC_WILD: wild_store(d_op); return;
    case OC_POINTER: forget_unnamed_store(); return;
    default: return;
  }
}

// A register with known contents is computed; RL and RR need a known carry too, as it is shifted
// in. From 0x81, RLC gives 0x03, SRA gives 0xC0 and SRL gives 0x40, each with a carry of 1, the
// bit shifted out.
void Update::rule_rotate() {
  const asm_rec& x = in->op[0];
  asm_rec x_op;
  const int xc = cls(x, &x_op);
  const int16_t opcode = in->opcode;
  if (xc == OC_REGISTER) {
    const int r = x.reg;
    const uint32_t w = get_reg_mask(r);
    const int32_t v = known_reg(r), c = cy();
    const bool needs_cy = opcode == op::RL || opcode == op::RR;
    if (v != -1 && (!needs_cy || c != -1)) {
      const uint32_t u = static_cast<uint32_t>(v) & w;
      const uint32_t top = (u >> 7) & 1, low = u & 1;
      uint32_t n = 0;
      switch (opcode) {
        case op::RL: n = ((u << 1) & w) | static_cast<uint32_t>(c); break;
        case op::RLC: n = ((u << 1) & w) | top; break;
        case op::SLA: n = (u << 1) & w; break;
        case op::RR: n = (u >> 1) | (static_cast<uint32_t>(c) << 7); break;
        case op::RRC: n = (u >> 1) | (low << 7); break;
        case op::SRA: n = (u >> 1) | (u & 0x80); break;
        default: n = u >> 1; break;  // SRL
      }
      const bool left = opcode == op::RL || opcode == op::RLC || opcode == op::SLA;
      set_cy(static_cast<int32_t>(left ? top : low));
      step(r, v, static_cast<int32_t>(n));
    } else {
      forget(r);
      forget_cy();
    }
    mask_only(r);
    change(r);
    return;
  }
  switch (xc) {
    case OC_VARIABLE:
      kill_wide(x_op, first_is_wide());
      mask_empty();
      if (x.kind == AK_REG && x.reg != R_SP) forget(x.reg);
      return;
    case OC_CONST: internal_error_M30("update_info_rec_P52", "Invalid op type", opcode, 0);
    case OC_WILD:
      wild_store(x_op);
      mask_empty();
      return;
    case OC_POINTER: forget_unnamed_store(); [[fallthrough]];
    default:
      forget_cy();
      inexact();
      mask_empty();
      return;
  }
}

// These short forms leave Z and S alone, so A drops out of the flag mask, unlike in rule_rotate,
// where the rotated register becomes the one in it. With A = 0x80 and a carry of 0, RLA gives A =
// 0 and a carry of 1.
void Update::rule_accumulator_rotate() {
  const int32_t a = known_reg(R_A), c = cy();
  const int16_t opcode = in->opcode;
  const bool needs_cy = opcode == op::RLA || opcode == op::RRA;
  if (a != -1 && (!needs_cy || c != -1)) {
    const uint32_t u = static_cast<uint32_t>(a) & 0xFF, top = (u >> 7) & 1, low = u & 1;
    uint32_t n = 0;
    switch (opcode) {
      case op::RLA: n = ((u << 1) & 0xFF) | static_cast<uint32_t>(c); break;
      case op::RLCA: n = ((u << 1) & 0xFF) | top; break;
      case op::RRA: n = (u >> 1) | (static_cast<uint32_t>(c) << 7); break;
      default: n = (u >> 1) | (low << 7); break;  // RRCA
    }
    set_cy(static_cast<int32_t>(opcode == op::RLA || opcode == op::RLCA ? top : low));
    step(R_A, a, static_cast<int32_t>(n));
  } else {
    forget(R_A);
    forget_cy();
  }
  mask_minus(R_A);
  change(R_A);
}

// The destination names no variable, so facts that an unnamed store may change go first. The
// single forms move HL and DE by one, the repeating forms by BC, which ends at 0. With HL = 0x4000
// and BC = 0x10, LDIR leaves HL = 0x4010 and LDDR leaves 0x3FF0. A BC of 0 means 65536 rounds,
// which wraps both pointers to where they began.
void Update::rule_block_move() {
  forget_unnamed_store();
  const int16_t opcode = in->opcode;
  const int32_t bc = known_reg(R_BC);
  const bool repeat = opcode == op::LDIR || opcode == op::LDDR;
  const int dir = opcode == op::LDI || opcode == op::LDIR ? 1 : -1;
  for (int r : {R_HL, R_DE}) {
    const int32_t v = known_reg(r);
    if (v == -1 || (repeat && bc == -1)) {
      forget(r);
      continue;
    }
    step(r, v, v + dir * (repeat ? bc : 1));
  }
  if (bc == -1)
    forget(R_BC);
  else
    step(R_BC, bc, repeat ? 0 : bc - 1);
  for (int r : {R_HL, R_BC, R_DE}) {
    change(r);
    mask_minus(r);
  }
}

// For EX DE,HL the facts of the pairs and their halves are swapped, not forgotten, and the flag
// bits move along. A register variable in either pair has new contents, so facts that name it are
// killed. An exchange with memory loses the register's contents, and EX AF,AF' loses A and the
// carry.
void Update::exchange() {
  const asm_rec& a = in->op[0];
  const asm_rec& b = in->op[1];
  asm_rec a_op, b_op;
  const int ac = cls(a, &a_op);
  if (ac == OC_VARIABLE || ac == OC_REGISTER) {
    if (a.kind == AK_REG && a.reg != R_SP) {
      const int bc = cls(b, &b_op);
      const int pairs[3][2] = {{R_HL, R_DE}, {R_H, R_D}, {R_L, R_E}};
      for (const auto& p : pairs) {
        std::swap(R->lists[p[0]], R->lists[p[1]]);
        const bool m0 = R->flag_mask & rbit(p[0]), m1 = R->flag_mask & rbit(p[1]);
        R->flag_mask &= ~(rbit(p[0]) | rbit(p[1]));
        if (m0) R->flag_mask |= rbit(p[1]);
        if (m1) R->flag_mask |= rbit(p[0]);
      }
      if (ac == OC_VARIABLE) kill_wide(a_op, true);
      if (bc == OC_VARIABLE) kill_wide(b_op, true);
      return;
    }
  }
  if (ac == OC_CONST || ac == OC_WILD) internal_error_M30("update_info_rec_P52", "Invalid op type", in->opcode, 1);
  const int bc = cls(b, &b_op);
  if (bc == OC_REGISTER) {
    forget(b.reg);
    change(b.reg);
    return;
  }
  if (bc == OC_VARIABLE && b.kind == AK_REG && b.reg != R_SP) {
    // EX (SP),IX with IX a register variable: the variable changes.
    forget(b.reg);
    kill_wide(b_op, true);
    return;
  }
  if (bc == OC_VARIABLE || bc == OC_CONST) internal_error_M30("update_info_rec_P52", "Invalid op type", in->opcode, 2);
  if (!(a.kind == AK_REG && a.reg == R_AF && b.kind == AK_REG && b.reg == R_AF_ALT))
    internal_error_M30("update_info_rec_P52", "Invalid reg", in->opcode, 3);
  forget(R_A);
  forget_cy();
  inexact();
  mask_empty();
  change(R_A);
}

// Registers a result kind (bits 12-15 of a function type code) or a
// parameter place (4 bits) names.
constexpr std::initializer_list<int> kResultRegs[9] = {
    {}, {R_HL}, {R_A}, {R_L, R_H}, {R_HL, R_BC}, {R_HL, R_C, R_B}, {R_C}, {R_BC}, {R_BC, R_DE}};
constexpr std::initializer_list<int> kParamRegs[11] = {
    {}, {R_A}, {R_E, R_D}, {R_DE}, {R_DE, R_C, R_B}, {R_BC, R_DE}, {R_C, R_B}, {R_BC}, {R_L}, {R_HL}, {R_HL, R_DE}};

// Applies two sources of effects, and an operand can bring both. A type code other than -1 names
// the result and parameter registers, which are treated as changed; a library code adds its row's
// register mask, its stack effect and its writes to memory.
void Update::call_effects() {
  if (!(S().pass_flags & PF_REG_INFO)) return;
  const asm_rec& x = in->op[in->count - 1];
  const int16_t type_code = x.extra;
  const int code = x.reg;
  const bool library = (x.flags2 & 0x4) || type_code == -1;
  if (type_code != -1) {
    for (int r : {R_HL, R_HL_ALT, R_A, R_CY}) forget_written(r);
    mask_empty();
    if (x.flags2 & 0x40)
      for (int r : {R_DE, R_BC, R_IY}) forget_written(r);
    const uint16_t t = static_cast<uint16_t>(type_code);
    // Bits 12 to 15 hold the result kind and the lower three groups of four bits the parameter
    // places. For 0x1031 the result is in HL, bits 0 to 3 name A, bits 4 to 7 name DE, and bits 8
    // to 11 name no register.
    const int result = (t >> 12) & 0xF;
    if (result > 8) internal_error_M30("flow_change_call - P52", "illegal return no", t & 0xF000, 0);
    for (int r : kResultRegs[result]) forget_written(r);
    for (int shift : {4, 0, 8}) {
      const int place = (t >> shift) & 0xF;
      if (place > 10) internal_error_M30("flow_change_call - P52", "illegal parm no", place, 0);
      for (int r : kParamRegs[place]) forget_written(r);
    }
    S().hook_forget_marked_items(R);
    forget_escaping();
  }
  if (!library || code <= 0 || code > kLastLibraryCode) return;
  const LibraryRow& row = get_library_info_P50(code);
  uint32_t out = row.out_mask;
  if ((code == 8 || code == 12) && encoder_state().processor == 1) out &= ~(rbit(R_CY) | rbit(R_SZ));
  // If the definition after the call says that no value is returned, the result registers are
  // taken out of the row's mask and keep their facts: A and the flags up to code 119, BC from 120
  // on.
  const bool no_value = (code >= 112 && code <= 137) && !bf_returns_val(node);
  if (no_value && code <= 119) out &= ~(rbit(R_A) | rbit(R_CY) | rbit(R_SZ));
  if (no_value && code >= 120) out &= ~rbit(R_BC);
  if (code >= 139 && code <= 145) S().hook_forget_marked_items(R);
  if ((code >= 86 && code <= 89) || code == 111 || (code >= 139 && code <= 145)) forget_escaping();
  shift_sp(lib_call_stack_effect_P50(code));
  // written is the number of bytes stored through the operand. If the operand names a variable,
  // that many bytes from it on are killed; without a name the store is handled like one through an
  // unknown pointer.
  int written = 0;
  if ((code >= 9 && code <= 12) || (code >= 112 && code <= 119)) written = 1;
  if ((code >= 22 && code <= 29) || (code >= 120 && code <= 137) || (code >= 146 && code <= 175)) written = 2;
  if ((code >= 46 && code <= 62) || (code >= 73 && code <= 79)) written = 4;
  if (written) {
    if (x.var_byte) {
      for (int i = 0; i < written; ++i) {
        asm_rec o = x;
        o.kind = AK_INDIRECT;
        o.var_byte = get_variable_byte_P04(const_cast<VariableByte*>(static_cast<const VariableByte*>(x.var_byte)), i);
        if (o.var_byte) kill(o);
      }
    } else {
      forget_unnamed_store();
    }
  }
  // The carry has a fact list like a register, so the loop includes it. R_SZ is handled through
  // the flag mask below.
  for (int r = 0; r <= R_CY; ++r)
    if (out & rbit(r)) forget_written(r);
  if (out & rbit(R_SZ)) mask_empty();
}

void Update::rule() {
  const int16_t opcode = in->opcode;
  const asm_rec& x = in->op[in->count > 0 ? in->count - 1 : 0];
  switch (opcode) {
    case op::ADC: case op::SBC: case op::ADD: rule_arith(); return;
    case op::AND: case op::OR: case op::XOR: case op::SUB: rule_logic(); return;
    case op::BIT:
      inexact();
      mask_empty();
      return;
    case op::CALL: case op::RST_CALL: call_effects(); return;
    case op::JP: case op::JR:
      // A jump whose operand has bit 0x1000 in flags2 is given the effects of a call.
      if (in->count > 0 && (in->op[0].flags2 & 0x1000)) call_effects();
      return;
    case op::CCF: {
      const int32_t c = cy();
      if (c != -1) set_cy(1 - c);
      return;
    }
    case op::CP: {
      const int xc = cls(x);
      const int32_t av = known_reg(R_A), xv = (xc == OC_REGISTER || xc == OC_CONST) ? known(x) : -1;
      if (av != -1 && xv != -1) {
        set_cy(((av - xv) & ~0xFF) ? 1 : 0);
        // The flags reflect A - x, not A, unless x is 0.
        if (xv == 0)
          mask_only(R_A);
        else
          mask_empty();
      } else {
        forget_cy();
        inexact();
        mask_empty();
      }
      return;
    }
    case op::CPD: case op::CPI: {
      const int32_t bc = known_reg(R_BC), hl = known_reg(R_HL);
      if (bc != -1) step(R_BC, bc, bc - 1); else forget(R_BC);
      if (hl != -1) step(R_HL, hl, hl + (opcode == op::CPI ? 1 : -1)); else forget(R_HL);
      forget(R_A);
      for (int r : {R_A, R_HL, R_BC}) change(r);
      inexact();
      mask_empty();
      return;
    }
    case op::CPDR: case op::CPIR:
      for (int r : {R_A, R_BC, R_HL}) forget(r), change(r);
      inexact();
      mask_empty();
      return;
    case op::CPL: {
      const int32_t a = known_reg(R_A);
      if (a != -1) step(R_A, a, ~a & 0xFF); else forget(R_A);
      mask_minus(R_A);
      change(R_A);
      return;
    }
    case op::DAA:
      forget(R_A);
      forget_cy();
      mask_only(R_A);
      change(R_A);
      return;
    case op::DEC: case op::INC: rule_inc_dec(); return;
    case op::DJNZ:
      forget(R_B);
      change(R_B);
      return;
    case op::EX: exchange(); return;
    case op::EXX: {
      // The swap happens in the processor whatever the options say.
      const int main[9] = {R_HL, R_BC, R_DE, R_B, R_C, R_D, R_E, R_H, R_L};
      const int alt[9] = {R_HL_ALT, R_BC_ALT, R_DE_ALT, R_B_ALT, R_C_ALT, R_D_ALT, R_E_ALT, R_H_ALT, R_L_ALT};
      // EXX trades whole lists, so facts follow the contents to the other set's names. Flag bits 0
      // to 8 trade places with bits 18 to 26, which needs both sets numbered in the same order in
      // these ranges. Toggling alternate tells regvar_byte which set the main names now mean.
      for (int i = 0; i < 9; ++i) std::swap(R->lists[main[i]], R->lists[alt[i]]);
      const uint32_t low = R->flag_mask & 0x1FF, high = (R->flag_mask >> 18) & 0x1FF;
      R->flag_mask = (R->flag_mask & ~(0x1FFu | (0x1FFu << 18))) | high | (low << 18);
      R->alternate ^= 1;
      return;
    }
    case op::IN: {
      const int r = in->op[0].reg;
      forget(r);
      const int xc = cls(x);
      if (xc == OC_POINTER || xc == OC_ADDRESS)
        mask_only(r);
      else if (xc != OC_OTHER && xc != OC_VARIABLE)
        internal_error_M30("update_info_rec_P52", "Invalid op type", opcode, 0);
      change(r);
      return;
    }
    case op::IND: case op::INDR: case op::INI: case op::INIR: case op::OTDR: case op::OTIR: case op::OUTD: case op::OUTI:
      forget(R_B), forget(R_HL), change(R_B), change(R_HL);
      inexact();
      mask_empty();
      return;
    case op::LD: rule_ld(); return;
    case op::LDD: case op::LDDR: case op::LDI: case op::LDIR: rule_block_move(); return;
    case op::NEG: {
      const int32_t a = known_reg(R_A);
      if (a != -1) {
        // NEG of 0 leaves a carry of 0, and other values set it: A = 1 gives -1, so the carry is 1
        // and A is 0xFF.
        const int32_t v = -(a & 0xFF);
        set_cy((v & ~0xFF) ? 1 : 0);
        step(R_A, a, v & 0xFF);
      } else {
        forget(R_A);
        forget_cy();
      }
      mask_only(R_A);
      change(R_A);
      return;
    }
    case op::POP: {
      shift_sp(-2);
      const asm_rec& r = in->op[0];
      if (r.reg == R_AF) {
        forget(R_A);
        forget_cy();
        inexact();
        mask_empty();
        change(R_A);
        return;
      }
      asm_rec r_op;
      const int rc = cls(r, &r_op);
      forget(r.reg);
      change(r.reg);
      if (rc == OC_VARIABLE) kill(r_op);
      // When a popped pair holds a register variable, the pair itself maps to the first byte
      // alone. Classing the halves yields both bytes, so the second is killed as well.
      const Halves h = halves_of(r.reg);
      for (int half : {h.high, h.low}) {
        asm_rec o;
        if (half >= 0 && cls(static_reg(static_cast<int16_t>(half)), &o) == OC_VARIABLE) kill(o);
      }
      return;
    }
    case op::PUSH: shift_sp(2); return;
    case op::RES: case op::SET: {
      asm_rec x_op;
      const int xc = cls(in->op[1], &x_op);
      if (xc == OC_REGISTER) {
        const int r = in->op[1].reg;
        const int32_t v = known_reg(r);
        // op[0] is the bit number and op[1] the target. With A = 0x05, SET 1 gives 0x07 and RES 0
        // gives 0x04. Neither sets flags, so the register drops out of the mask.
        const uint32_t b = uint32_t{1} << (in->op[0].value & 7);
        if (v != -1)
          step(r, v, static_cast<int32_t>(opcode == op::SET ? ((v & 0xFF) | b) : ((v & 0xFF) & ~b)));
        else
          forget(r);
        mask_minus(r);
        change(r);
      } else if (xc == OC_VARIABLE) {
        kill(x_op);
        if (in->op[1].kind == AK_REG && in->op[1].reg != R_SP) forget(in->op[1].reg);
      } else if (xc == OC_CONST) {
        internal_error_M30("update_info_rec_P52", "Invalid op type", opcode, 0);
      } else if (xc == OC_WILD) {
        wild_store(x_op);
      } else if (xc == OC_POINTER) {
        forget_unnamed_store();
      }
      return;
    }
    case op::RL: case op::RLC: case op::RR: case op::RRC: case op::SLA: case op::SRA: case op::SRL: rule_rotate(); return;
    case op::RLA: case op::RLCA: case op::RRA: case op::RRCA: rule_accumulator_rotate(); return;
    case op::RLD: case op::RRD: {
      forget(R_A);
      inexact();
      mask_empty();
      change(R_A);
      // Without an operand it names (HL), which names no variable.
      asm_rec m_op = kOpIndSP;
      m_op.reg = R_HL;
      const int mc = in->count > 0 ? cls(in->op[0], &m_op) : cls(m_op);
      if (mc == OC_VARIABLE)
        kill_wide(m_op, false);
      else if (mc == OC_POINTER)
        forget_unnamed_store();
      else
        internal_error_M30("update_info_rec_P52", "unexpcted RLD/RRD type", mc, 0);
      return;
    }
    case op::SCF: set_cy(1); return;
    case op::IN0: {
      const int r = in->op[0].reg;
      asm_rec r_op;
      const int rc = cls(in->op[0], &r_op);
      forget(r);
      mask_only(r);
      change(r);
      if (rc == OC_VARIABLE) kill(r_op);
      return;
    }
    case op::MLT: {
      const int r = in->op[0].reg;
      asm_rec r_op;
      const int rc = cls(in->op[0], &r_op);
      // MLT multiplies the two halves of the pair and puts the product in the pair: 0x0203 becomes
      // 0x0006.
      const int32_t v = known_reg(r);
      if (v != -1)
        step(r, v, ((v >> 8) & 0xFF) * (v & 0xFF));
      else
        forget(r);
      mask_minus(r);
      change(r);
      if (rc == OC_VARIABLE && r_op.var_byte) {
        asm_rec o = r_op;
        o.kind = AK_INDIRECT;
        kill(o);
        o.var_byte = upper_var_half(static_cast<const VariableByte*>(r_op.var_byte));
        kill(o);
      }
      return;
    }
    case op::OTDM: case op::OTDMR: case op::OTIM: case op::OTIMR:
      forget(R_HL), forget(R_BC), forget_cy();
      inexact();
      mask_empty();
      change(R_HL), change(R_BC);
      return;
    case op::TSTIO: case op::TST:
      set_cy(0);
      inexact();
      mask_empty();
      return;
    case op::CLEAN: {
      const int r = in->op[0].reg;
      if (r == R_AF) {
        forget(R_A);
        forget_cy();
        inexact();
        mask_empty();
        change(R_A);
      } else {
        forget(r);
        change(r);
      }
      return;
    }
    case op::TEST: {
      const int r = in->op[0].reg;
      if (r == R_A) forget_cy();
      mask_only(r);
      change(r);
      return;
    }
    case op::CLEAR_CARRY:
      set_cy(0);
      inexact();
      mask_empty();
      return;
    case op::LOAD_SIGN_BIT:
      // LD A,80H: A is exactly 0x80; the flags still reflect the old A.
      S().hook_set_constant(R, R_A, 0x80);
      mask_minus(R_A);
      change(R_A);
      return;
    case op::FLIP_SIGN: case op::SET_SIGN:
      set_cy(0);
      forget(R_A);
      mask_only(R_A);
      change(R_A);
      return;
    default:
      // An opcode without a case is taken to change nothing that is tracked, so a new opcode with
      // effects needs a case above. Numbers outside the range are an internal error.
      if (opcode > op::DISCARDED || opcode < 0) internal_error_M30("update_info_rec_P52", "Invalid instruction", opcode, 0);
      return;
  }
}

}  // namespace

// Turns record in place from the contents before instr into those after it. exact starts at 1 and
// the rules lower it where needed. sync_halves must come last, as it works from the registers the
// rule has marked.
void update_info_rec_P52(RegInfo* record, FlowGraph* graph, FlowNode* node, const instr_rec* instr) {
  record->exact = 1;
  Update u{record, graph, node, instr};
  u.rule();
  u.sync_halves();
}

// Teaches the two sides of a conditional JP what the condition implies. After JP NZ the
// fall-through side knows that Z was set, so the registers in the flag mask are zero there,
// provided exact holds; after JP Z this goes to the taken side. For JP NC the carry is 0 when
// taken and 1 otherwise, and JP C is the reverse.
void split_on_condition_P52(const instr_rec* instr, RegInfo* fall_through, RegInfo* taken) {
  if (instr->opcode != op::JP || instr->count != 2 || instr->op[0].kind != AK_COND) return;
  const auto zero_facts = [](RegInfo* r) {
    if (!r->flag_mask || !r->exact) return;
    for (int i = 0; i < kFactRegs; ++i)
      if (r->flag_mask & rbit(i)) set_constant_zero_P62(r, i);
  };
  switch (instr->op[0].reg) {
    case CC_NZ: zero_facts(fall_through); break;
    case CC_Z: zero_facts(taken); break;
    case CC_NC:
      S().hook_put_constant(fall_through, R_CY, 1);
      S().hook_put_constant(taken, R_CY, 0);
      break;
    case CC_C:
      S().hook_put_constant(fall_through, R_CY, 0);
      S().hook_put_constant(taken, R_CY, 1);
      break;
    default: break;
  }
}

// Seeds the entry record with parameters that arrive in registers. The registers take successive
// bytes of the variable, the low half of a pair holding the lower byte. Four bytes in HL and BC
// put byte 0 on HL and L, byte 1 on H, byte 2 on BC and C, and byte 3 on B.
void function_enter_P52(RegInfo* record, FlowGraph* graph) {
  const GraphRecord* g = record_of(graph);
  if (!g) return;
  for (const RegisterParam* p = g->register_params; p; p = p->next) {
    if (!p->variable) continue;
    // An empty first place means that the remaining registers hold the variable from byte 2 on.
    int index = p->regs[0] == R_NO_REG ? 2 : 0;
    const auto fact_on = [&](int reg, int byte) {
      // A register can be wider than the parameter: for a one-byte variable in HL, H gets no fact.
      if (byte >= p->variable->size) return;
      Fact* f = new_fact_P62();
      f->kind = FACT_MEMORY;
      f->ref = &p->variable->bytes[byte];
      f->next = record->lists[reg];
      record->lists[reg] = f;
    };
    for (int16_t reg : p->regs) {
      if (reg == R_NO_REG) continue;
      const int size = reg < kFactRegs && reg != R_CY && reg != R_SZ ? (is_wide(reg) ? 16 : 8) : 0;
      if (size == 8) {
        fact_on(reg, index);
        index += 1;
      } else if (size == 16) {
        const Halves h = halves_of(reg);
        fact_on(reg, index);
        if (h.low >= 0) fact_on(h.low, index);
        if (h.high >= 0) fact_on(h.high, index + 1);
        index += 2;
      } else {
        internal_error_M30("function_enter_P52", "bad reg size", reg, 0);
      }
    }
  }
}

int reg_in_flag_mask_P52(const RegInfo* record, int reg) {
  return record && reg >= 0 && reg < 32 && (record->flag_mask & rbit(reg)) ? 1 : 0;
}

// Picks the register about which less is known, so that overwriting it loses fewer facts. A tie or
// a missing record gives a.
int choose_reg_P52(FlowGraph* graph, int a, int b) {
  const auto* r = graph ? static_cast<const RegInfo*>(graph->reg_info_a) : nullptr;
  if (!r) return a;
  return count_facts_P62(r, b) < count_facts_P62(r, a) ? b : a;
}

// The code node after the call must be a DEFINE whose value carries the answer in bit 7: 0x80
// gives 1 and 0x40 gives 0. Without a call or a following node the answer is 1, which keeps the
// result registers among the changed ones.
int bf_returns_val(FlowNode* call) {
  if (!call) return 1;
  FlowNode* n = call->next ? next_code_node_P61(call->next) : nullptr;
  if (!n) return 1;
  if (n->kind != CODE_NODE) internal_error_M30("bf_returns_val - P52", "Invalid node type", n->kind, 0);
  const instr_rec* r = code_info(n)->instr;
  if (r->opcode != op::DEFINE) internal_error_M30("bf_returns_val - P52", "DEFB expected", r->opcode, 0);
  return (r->op[0].value >> 7) & 1;
}

// --- address constants -----------------------------------------------------------------

struct AddressConstant {
  AddressConstant* next_free;
  const void* expr;
  int32_t value;
  uint16_t size_code;
  int16_t count;
};

namespace {

AddressConstant*& free_handles() { return reg_info_state().free_address_constants; }

// The handle starts with one hold, owned by the caller, who passes it to a fact or releases it. It
// returns to the free list when the last hold is given back, so a holder must not use it after its
// own release.
void* make_address_constant_P52(const asm_rec& operand) {
  AddressConstant* h = free_handles();
  if (h)
    free_handles() = h->next_free;
  else
    h = static_cast<AddressConstant*>(front_end().allocate(sizeof(AddressConstant)));
  *h = {nullptr, operand.expr, operand.value, static_cast<uint16_t>(operand.flags & 0xFFF), 1};
  return h;
}
void* hold_address_constant_P52(void* handle) {
  ++static_cast<AddressConstant*>(handle)->count;
  return handle;
}
// Handles are compared by content, because two facts made from equal operands have separate
// handles.
int same_address_constant_P52(const void* a, const void* b) {
  const auto* x = static_cast<const AddressConstant*>(a);
  const auto* y = static_cast<const AddressConstant*>(b);
  return x && y && x->expr == y->expr && x->value == y->value && x->size_code == y->size_code ? 1 : 0;
}
void release_address_constant_P52(void* handle) {
  auto* h = static_cast<AddressConstant*>(handle);
  if (--h->count > 0) return;
  h->next_free = free_handles();
  free_handles() = h;
}
int same_variable_P52(const void* a, const void* b) { return a && b && a == b ? 1 : 0; }

}  // namespace

// Overwrites the slots without testing them, so these functions win whether the defaults are
// installed before or after. The four address-constant hooks belong together, since they share the
// handle's layout and hold count.
void install_reg_tracking_hooks_P52(GraphSettings& s) {
  s.hook_update_info_rec = update_info_rec_P52;
  s.hook_optimize_reg_info = optimize_reg_info_P52;
  s.hook_split_on_condition = split_on_condition_P52;
  s.hook_join_reg_info = join_reg_info_P52;
  s.hook_function_enter = function_enter_P52;
  s.hook_reg_info_equal = reg_info_equal_P52;
  s.hook_reg_info_covered = reg_info_covered_P52;
  s.hook_same_variable = same_variable_P52;
  s.hook_make_address_constant = make_address_constant_P52;
  s.hook_hold_address_constant = hold_address_constant_P52;
  s.hook_same_address_constant = same_address_constant_P52;
  s.hook_release_address_constant = release_address_constant_P52;
  s.hook_forget_reg = blow_reg_P52;
  s.hook_kill_stored = kill_stored_P52;
  s.hook_clear_reg_info = clear_reg_info_P51;
}

}  // namespace codegen
