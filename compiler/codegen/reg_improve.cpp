// The improvement of one instruction by the register contents before it:
// loads and tests whose effect already holds are deleted, loads become
// register copies or INC/DEC steps, memory operands become registers.
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/peephole.h"
#include "compiler/codegen/reg_tracking.h"
#include "compiler/codegen/target_hooks.h"
#include "compiler/codegen/variables.h"
#include "compiler/encoder/front_end_output.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

GraphSettings& S() { return graph_settings_P60(); }

// A is not in this list; searches that may also use it try it separately, after these.
constexpr int kByteRegs[] = {R_B, R_C, R_D, R_E, R_H, R_L};

bool is_reg(const asm_rec& o, int r) { return o.kind == AK_REG && o.reg == r; }
bool is_wide_reg(int r) { return r == R_HL || r == R_BC || r == R_DE || r == R_IY || r == R_IX || r == R_SP; }
bool is_hl_bc_de(int r) { return r == R_HL || r == R_BC || r == R_DE; }

// Whether the register holds x exactly: a constant (cut to the register's
// width), the variable byte with offset 0, or an equal address constant.
bool holds_exactly(RegInfo* R, int reg, const asm_rec& x) {
  if (x.kind == AK_IMMEDIATE && (x.flags & VK_MASK) == VK_CONST) {
    const uint32_t w = get_reg_mask(reg);
    for (const Fact* f = R->lists[reg]; f; f = f->next)
      if (f->kind == FACT_CONST && (static_cast<uint32_t>(f->value) & w) == (static_cast<uint32_t>(x.value) & w))
        return true;
    return false;
  }
  // The search range is this one register, so any other result means that it does not hold the
  // value.
  return find_reg_holding_P62(R, reg, reg, x, 1) == reg;
}

// The offset k with which the register holds x's variable byte, if it does.
bool holds_with_offset(RegInfo* R, int reg, const asm_rec& x, int32_t& k) {
  if (!x.var_byte) return false;
  for (const Fact* f = R->lists[reg]; f; f = f->next)
    if (f->kind == FACT_MEMORY && S().hook_same_variable(f->ref, x.var_byte)) {
      // The register equals the variable plus k: with k = 2, two DECs would bring it to the
      // variable's own value.
      k = f->offset;
      return true;
    }
  return false;
}

// Returns a byte register other than dest that holds x, or -1. A dest of -1 excludes no register.
int find_byte_reg_P52(RegInfo* R, const asm_rec& x, int dest) {
  const bool index_half = dest == R_IYH || dest == R_IYL || dest == R_IXH || dest == R_IXL;
  for (int r : kByteRegs) {
    // The prefix that selects a half of IX or IY also turns H and L into index halves, so one
    // instruction cannot copy between the two kinds.
    if (index_half && (r == R_H || r == R_L)) continue;
    if (r != dest && holds_exactly(R, r, x)) return r;
  }
  if (dest != R_A && holds_exactly(R, R_A, x)) return R_A;
  return -1;
}

// Gives null when the node found is not an instruction, which ends a scan there.
FlowNode* next_instr(FlowNode* n) {
  FlowNode* m = next_code_node_P61(n->next);
  return m && m->kind == CODE_NODE ? m : nullptr;
}

// Counts the unbroken run of INC or DEC of reg right after n, positive for INC and negative for
// DEC. A change of direction ends the run: INC, INC, DEC gives 2.
int following_steps_P52(FlowNode* n, int reg) {
  int g = 0;
  int16_t opcode = -1;
  for (FlowNode* m = next_instr(n); m; m = next_instr(m)) {
    const instr_rec* r = code_info(m)->instr;
    if ((r->opcode != op::INC && r->opcode != op::DEC) || r->count != 1 || !is_reg(r->op[0], reg)) break;
    if (opcode != -1 && r->opcode != opcode) break;
    opcode = r->opcode;
    g += r->opcode == op::INC ? 1 : -1;
  }
  return g;
}

void emit(int16_t opcode, const asm_rec& a) { emit_instr_P50(opcode, &a, nullptr); }
void emit(int16_t opcode, const asm_rec& a, const asm_rec& b) { emit_instr_P50(opcode, &a, &b); }

// Makes d hold the value that q holds with offset k, taking into account the g steps that already
// follow the node. Steps in the direction of k cancel against it: with k = 3 and g = 2, both
// following INCs are discarded and a single DEC is emitted. With opposite signs nothing cancels,
// and the following steps stay.
void emit_reg_steps_P52(FlowGraph* graph, FlowNode* node, int d, int q, int32_t k, int g) {
  FlowNode* m = next_instr(node);
  while ((g > 0 && k > 0) || (g < 0 && k < 0)) {
    // The successor is fetched before m is discarded, as m can no longer lead to it afterwards.
    FlowNode* following = next_instr(m);
    friendly_discard_node_P51(graph, m);
    m = following;
    if (g > 0) --g, --k;
    else ++g, ++k;
  }
  const asm_rec dr = static_reg(static_cast<int16_t>(d));
  if (q != d) emit(op::LD, dr, static_reg(static_cast<int16_t>(q)));
  for (int32_t i = 0; i < (k > 0 ? k : -k); ++i) emit(k > 0 ? op::DEC : op::INC, dr);
}

// One attempt at one instruction. R describes the registers before the node. A result of 1 means
// that the instruction itself is no longer needed, because its effect already holds or a
// replacement was emitted; 0 leaves it alone.
struct Improve {
  FlowGraph* graph;
  FlowNode* node;
  RegInfo* R;
  const instr_rec* in;

  // A result of -1 stands for an unknown value.
  int32_t known(int reg) { return get_imm_data(R, static_reg(static_cast<int16_t>(reg))); }
  bool in_mask(int reg) { return reg_in_flag_mask_P52(R, reg) != 0; }
  int cls(const asm_rec& o) { return get_op_type(graph, R, o, nullptr); }

  int run();
  int load();
  int load_constant(int d, const asm_rec& n);
};

// Tries the replacements in turn: nothing at all, steps on an address already in HL, INC or DEC,
// CPL, a copy from another register, and last the byte halves one at a time.
int Improve::load_constant(int d, const asm_rec& n) {
  const asm_rec dr = static_reg(static_cast<int16_t>(d));
  if (holds_exactly(R, d, n)) return 1;
  const int32_t value = get_imm_data(R, n);
  if (d == R_HL) {
    FlowNode* next = node->next->kind == CODE_NODE ? node->next : nullptr;
    const instr_rec* a = next ? code_info(next)->instr : nullptr;
    // The pair LD HL,n and ADD HL,rr forms an address that HL may nearly hold already. ADD HL
    // changes the carry while 16-bit INC and DEC do not, so the carry must be dead after it.
    if (a && a->opcode == op::ADD && a->count == 2 && is_reg(a->op[0], R_HL) && a->op[1].kind == AK_REG &&
        carry_dead_after(graph, next)) {
      const int rr = a->op[1].reg;
      int32_t t = 0;
      if (rr == R_SP) {
        const VariableByte* frame = frame_pseudo_byte();
        asm_rec sp = a->op[1];
        sp.var_byte = frame;
        if (frame && value != -1 && holds_with_offset(R, R_HL, sp, t) && value - t >= -3 && value - t <= 3) {
          // With HL at frame offset 4 and a wanted offset of 6, k is 4 - 6 = -2 and two INC HL
          // replace both the load and the ADD.
          emit_reg_steps_P52(graph, node, R_HL, R_HL, t - value, 0);
          friendly_discard_node_P51(graph, next);
          return 1;
        }
      } else if (rr >= 1 && rr <= 26 && R->lists[rr] && R->lists[rr]->kind == FACT_MEMORY && value != -1) {
        const Fact* vw = R->lists[rr];
        asm_rec v = a->op[1];
        v.var_byte = vw->ref;
        if (holds_with_offset(R, R_HL, v, t)) {
          // The sum is the variable of rr plus both offsets, cut to a signed 16-bit number. If BC
          // holds v+1 and the constant is 5, c is 6; an HL at v+4 then needs two INCs.
          const int32_t c = static_cast<int16_t>((value + vw->offset) & 0xFFFF);
          if (c - t >= -3 && c - t <= 3) {
            emit_reg_steps_P52(graph, node, R_HL, R_HL, t - c, 0);
            friendly_discard_node_P51(graph, next);
            return 1;
          }
        }
      }
    }
  }
  // A constant that cannot be read (a low byte of a constant, say) is left
  // alone rather than ending the compile.
  if (value == -1) return 0;
  const uint32_t w = get_reg_mask(d);
  const int32_t dv = known(d);
  if (dv != -1 && (static_cast<uint32_t>(dv) & w) == (static_cast<uint32_t>(value) & w)) return 1;
  if (dv != -1 && is_wide_reg(d)) {
    // The difference wraps at 16 bits: from 0xFFFE to 0 it is -2, so two INCs are emitted. Only
    // wide registers are stepped, since their INC and DEC leave the flags alone, as the load does,
    // while the byte forms change them.
    const int32_t diff = static_cast<int16_t>((dv - value) & 0xFFFF);
    if (diff >= -2 && diff <= 2 && diff != 0) {
      for (int i = 0; i < (diff > 0 ? diff : -diff); ++i) emit(diff > 0 ? op::DEC : op::INC, dr);
      return 1;
    }
  }
  // With A at 0x0F and 0xF0 wanted, CPL gives the value in one byte instead of two, and it keeps
  // the carry, zero and sign flags.
  if (d == R_A && dv != -1 && dv == (~value & 0xFF)) {
    emit_instr_P50(op::CPL, nullptr, nullptr);
    return 1;
  }
  if (is_wide_reg(d)) {
    for (int r : {R_HL, R_BC, R_DE})
      if (r != d && holds_exactly(R, r, n) && (d != R_IX && d != R_IY)) {
        emit(op::LD, dr, static_reg(static_cast<int16_t>(r)));
        return 1;
      }
  } else {
    const int r = find_byte_reg_P52(R, n, d);
    if (r >= 0) {
      emit(op::LD, dr, static_reg(static_cast<int16_t>(r)));
      return 1;
    }
  }
  if (!is_hl_bc_de(d)) return 0;
  const int lo = low_P50(d), hi = high_P50(d);
  const int32_t lo_v = value & 0xFF, hi_v = (value >> 8) & 0xFF;
  // One half is already right, so only the other is loaded: for 0x1234 in DE with E at 0x34, LD
  // D,0x12 is enough.
  if (known(lo) == lo_v) {
    emit(op::LD, static_reg(static_cast<int16_t>(hi)), const_op_P50(hi_v, 8));
    return 1;
  }
  if (known(hi) == hi_v) {
    emit(op::LD, static_reg(static_cast<int16_t>(lo)), const_op_P50(lo_v, 8));
    return 1;
  }
  const int r1 = find_byte_reg_P52(R, const_op_P50(lo_v, 8), -1);
  int r2 = -1;
  // The low half is written first, so the source of the high byte must not be lo, which is
  // overwritten by then. The source of the low byte may be hi, which is still intact at that
  // point.
  for (int r : kByteRegs)
    if (r != lo && holds_exactly(R, r, const_op_P50(hi_v, 8))) {
      r2 = r;
      break;
    }
  if (r2 < 0 && lo != R_A && holds_exactly(R, R_A, const_op_P50(hi_v, 8))) r2 = R_A;
  if (r1 >= 0 && r2 >= 0) {
    emit(op::LD, static_reg(static_cast<int16_t>(lo)), static_reg(static_cast<int16_t>(r1)));
    emit(op::LD, static_reg(static_cast<int16_t>(hi)), static_reg(static_cast<int16_t>(r2)));
    return 1;
  }
  return 0;
}

int Improve::load() {
  const asm_rec& d = in->op[0];
  const asm_rec& s = in->op[1];
  if (codegen_state().first_sweep && is_reg(d, R_HL) && s.kind == AK_IMMEDIATE && (s.flags & VK_MASK) == VK_CONST &&
      (s.flags2 & 0x1))
    return 0;
  // A store of a constant becomes a store of a register that holds it. The legality check is
  // needed because some addresses accept few sources: (BC) and (DE) take only A.
  if (d.kind == AK_INDIRECT && s.kind == AK_IMMEDIATE && (s.flags & VK_CONST)) {
    const int r = find_byte_reg_P52(R, s, -1);
    const asm_rec rr = static_reg(static_cast<int16_t>(r));
    if (r >= 0 && instr_is_legal_P50(op::LD, &d, &rr)) {
      emit(op::LD, d, rr);
      return 1;
    }
  }
  if (d.kind == AK_REG && is_hl_bc_de(d.reg) && s.kind == AK_DIRECT) {
    FlowNode* next = next_instr(node);
    const instr_rec* h = next ? code_info(next)->instr : nullptr;
    // The next instruction overwrites the high half with a constant, so only the low byte of this
    // load matters. With the variable's byte in C, LD HL,(v) before LD H,0 becomes LD L,C, and the
    // LD H,0 stays.
    if (h && h->opcode == op::LD && h->count == 2 && is_reg(h->op[0], high_P50(d.reg)) && h->op[1].kind == AK_IMMEDIATE) {
      const int r = find_byte_reg_P52(R, s, low_P50(d.reg));
      if (r >= 0) {
        emit(op::LD, static_reg(low_P50(d.reg)), static_reg(static_cast<int16_t>(r)));
        return 1;
      }
    }
  }
  const int dc = cls(d);
  // A store is dropped when the register is known to hold what the variable already contains.
  if (dc == OC_VARIABLE && s.kind == AK_REG && cls(s) == OC_REGISTER) {
    asm_rec m;
    get_op_type(graph, R, d, &m);
    if (holds_exactly(R, s.reg, m)) return 1;
  }
  if (dc != OC_REGISTER) return 0;
  const int dr = d.reg;
  if (dr > 15) return 0;
  const int sc = cls(s);
  if (sc == OC_VARIABLE || sc == OC_ADDRESS) {
    asm_rec so;
    get_op_type(graph, R, s, &so);
    if (holds_exactly(R, dr, so)) return 1;
    // The source is already a register, so another register as source would gain nothing.
    if (s.kind == AK_REG) return 0;
    if (is_wide_reg(dr)) {
      for (int r : {R_HL, R_BC, R_DE})
        if (r != dr && holds_exactly(R, r, so) && dr != R_IX && dr != R_IY && dr != R_SP) {
          emit(op::LD, d, static_reg(static_cast<int16_t>(r)));
          return 1;
        }
    } else {
      const int r = find_byte_reg_P52(R, so, dr);
      if (r >= 0) {
        emit(op::LD, d, static_reg(static_cast<int16_t>(r)));
        return 1;
      }
      return 0;
    }
    if (sc != OC_VARIABLE || !is_hl_bc_de(dr)) return 0;
    // From here on the load may become steps from a nearby value. The distance is k - g, since the
    // steps after the load count towards it: if HL holds p+1 and LD HL,(p) is followed by INC HL,
    // it is 0 and both instructions go.
    const int g = following_steps_P52(node, dr);
    const auto* b = static_cast<const VariableByte*>(so.var_byte);
    int32_t k = 0;
    if (b && b->owner && b->owner->size >= 1 && b->owner->size <= 3 && holds_with_offset(R, dr, so, k)) {
      // Each step is one byte, so three are no longer than LD HL,(nn), and six no longer than two
      // byte loads through (IX+d).
      const int32_t limit = s.kind == AK_DIRECT ? 3 : 6;
      if (k - g >= -limit && k - g <= limit) {
        emit_reg_steps_P52(graph, node, dr, dr, k, g);
        return 1;
      }
    }
    for (int r : {R_HL, R_BC, R_DE}) {
      if (r == dr || !holds_with_offset(R, r, so, k)) continue;
      // Copying the pair takes two one-byte loads first, which lowers the limits: 2 + 1 bytes
      // match LD HL,(nn), 2 + 2 match LD DE,(nn) and 2 + 4 match two (IX+d) loads.
      const int32_t limit = s.kind != AK_DIRECT ? 4 : dr == R_HL ? 1 : 2;
      if (k - g >= -limit && k - g <= limit) {
        emit_reg_steps_P52(graph, node, dr, r, k, g);
        return 1;
      }
      // Only the first other pair that holds the variable is considered; if it is too far away,
      // the search ends.
      break;
    }
    return 0;
  }
  if (sc == OC_REGISTER) return 0;
  if (sc == OC_CONST) return load_constant(dr, s);
  return 0;
}

int Improve::run() {
  const int16_t opcode = in->opcode;
  // The last operand is the source, with or without an explicit A before it.
  const asm_rec& x = in->op[in->count > 0 ? in->count - 1 : 0];
  switch (opcode) {
    case op::CP:
      if (x.kind == AK_IMMEDIATE && cls(x) == OC_CONST && x.value == 0 && in_mask(R_A)) return 1;
      break;
    case op::BIT:
      // A bit test in memory is made on a byte register with the same contents, which saves the
      // memory access.
      if (in->count == 2 && cls(x) == OC_VARIABLE && x.kind != AK_REG) {
        for (int r : kByteRegs)
          if (holds_exactly(R, r, x)) {
            emit(op::BIT, in->op[0], static_reg(static_cast<int16_t>(r)));
            return 1;
          }
      }
      return 0;
    case op::LD:
      if (in->count == 2) return load();
      return 0;
    case op::OR:
      // OR A also clears the carry: gone only when the flags already follow
      // A and the carry is clear or read by nobody.
      if (x.kind == AK_REG && x.reg == R_A)
        return in_mask(R_A) && (S().hook_constant_of(R, R_CY) == 0 || carry_dead_after(graph, node)) ? 1 : 0;
      // OR with a register known to be zero leaves A as it is, so OR A gives the same result and
      // flags without reading that register.
      if (x.kind == AK_REG && cls(x) == OC_REGISTER) {
        const int32_t v = known(x.reg);
        if (v != -1 && (v & 0xFF) == 0) {
          emit(op::OR, kOpA);
          return 1;
        }
      }
      break;
    case op::XOR:
      if (x.kind == AK_REG && x.reg == R_A) {
        const int32_t a = known(R_A);
        // A is already zero, so only the flags of XOR A are still wanted, and CLEAR_CARRY supplies
        // them.
        if (a != -1 && (a & 0xFF) == 0) {
          emit_instr_P50(op::CLEAR_CARRY, nullptr, nullptr);
          return 1;
        }
        return 0;
      }
      break;
    case op::SCF: return S().hook_constant_of(R, R_CY) == 1 ? 1 : 0;
    case op::CLEAR_CARRY:
      // It also sets the flags from A: gone only when they already are.
      return S().hook_constant_of(R, R_CY) == 0 && in_mask(R_A) ? 1 : 0;
    case op::TEST: return in->count == 1 && in->op[0].kind == AK_REG && in_mask(in->op[0].reg) ? 1 : 0;
    case op::SET_SIGN: {
      const int32_t a = known(R_A);
      // The sign bit is already set, so A does not change and only the flags are left to produce.
      // Otherwise a register holding 0x80 is looked for below.
      if (a != -1 && (a & 0x80)) {
        emit_instr_P50(op::CLEAR_CARRY, nullptr, nullptr);
        return 1;
      }
      [[fallthrough]];
    }
    case op::LOAD_SIGN_BIT:
    case op::FLIP_SIGN: {
      if (opcode == op::LOAD_SIGN_BIT && known(R_A) == 0x80) return 1;
      // A register known to hold 0x80 replaces the constant: LD A,r loads it, XOR r flips the sign
      // bit and OR r sets it.
      for (int r : kByteRegs) {
        const int32_t v = known(r);
        if (v != -1 && (v & 0xFF) == 0x80) {
          const asm_rec rr = static_reg(static_cast<int16_t>(r));
          if (opcode == op::LOAD_SIGN_BIT) emit(op::LD, kOpA, rr);
          else emit(opcode == op::FLIP_SIGN ? op::XOR : op::OR, rr);
          return 1;
        }
      }
      return 0;
    }
    default: break;
  }
  // CP, OR and XOR arrive here too when their special cases above did not apply.
  switch (opcode) {
    case op::ADC: case op::ADD: case op::AND: case op::SUB: case op::CP: case op::OR: case op::XOR: {
      // Only operations on A qualify, written with or without A as first operand; this shuts out
      // the 16-bit forms such as ADD HL,BC.
      const bool one = in->count == 1 || (in->count == 2 && is_reg(in->op[0], R_A));
      if (!one || x.kind == AK_REG || cls(x) != OC_VARIABLE) return 0;
      for (int r : kByteRegs)
        if (holds_exactly(R, r, x)) {
          const asm_rec rr = static_reg(static_cast<int16_t>(r));
          // The replacement keeps the operand count of the original instruction.
          if (in->count == 2)
            emit(opcode, kOpA, rr);
          else
            emit(opcode, rr);
          return 1;
        }
      return 0;
    }
    default: return 0;
  }
}

}  // namespace

int optimize_reg_info_P52(FlowGraph* graph, FlowNode* node, RegInfo* record) {
  // Without this pass flag the register contents are not used and every instruction stays as it
  // is.
  if (!(S().pass_flags & PF_REG_INFO)) return 0;
  Improve im{graph, node, record, code_info(node)->instr};
  return im.run();
}

}  // namespace codegen
