/*
 * Tells the live/dead analysis what Z80 instructions read and write, as 64-bit sets with registers
 * in bits 0 to 26 and variable bytes in bits 27 to 63. The hooks are installed into the graph
 * settings; the backward walk then asks whether a node leaves the function, next whether it is a
 * pure exchange, and otherwise for its def and use sets. The removal pass weighs the same sets
 * together with the must-keep and paired-discard hooks. A bit left out of either set can cost a
 * needed instruction: an unlisted use lets the value's producer go, and an unlisted def hides a
 * result still wanted.
 */
#include "compiler/codegen/liveness.h"

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/codegen/library_table.h"
#include "compiler/codegen/live_dead.h"
#include "compiler/codegen/reg_tracking.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/variables.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

// Masks from the library table and the graph record are cut to these 27 bits, so they cannot spill
// into the bits of variable bytes.
constexpr LiveSet kRegisterBits = 0x07FFFFFF;

// A register number outside 0 to 26 gives the empty set, so writes to such a register are
// invisible here and must_keep_P54 has to protect them.
LiveSet reg_bit(int r) {
  if (r < 0 || r > 26) return 0;
  return live_bit(r);
}
LiveSet regs(std::initializer_list<int> rs) {
  LiveSet s = 0;
  for (int r : rs) s |= reg_bit(r);
  return s;
}

// The pairs and their halves (high, low).
constexpr int kPairs[8][3] = {{R_HL, R_H, R_L},         {R_BC, R_B, R_C},         {R_DE, R_D, R_E},
                              {R_IY, R_IYH, R_IYL},     {R_IX, R_IXH, R_IXL},     {R_HL_ALT, R_H_ALT, R_L_ALT},
                              {R_BC_ALT, R_B_ALT, R_C_ALT}, {R_DE_ALT, R_D_ALT, R_E_ALT}};

// Applied to def sets. Writing HL also overwrites H and L, but writing L alone does not define HL,
// because H keeps its old value.
LiveSet add_halves(LiveSet s) {
  for (const auto& p : kPairs)
    if (s & live_bit(p[0])) s |= live_bit(p[1]) | live_bit(p[2]);
  return s;
}
// Applied to use sets. Reading L makes HL live too, so an earlier load of the pair counts as
// needed. The second loop tests the original set, so a pair is added only for a half that was
// named itself.
LiveSet add_parts(LiveSet s) {
  LiveSet out = add_halves(s);
  for (const auto& p : kPairs)
    if (s & (live_bit(p[1]) | live_bit(p[2]))) out |= live_bit(p[0]);
  return out;
}

// The variable bytes of the graph whose record satisfies `pick`.
template <typename Pick>
LiveSet var_bytes(FlowGraph* graph, Pick pick) {
  LiveSet s = 0;
  // Bits below 27 belong to registers. Slots that are empty or whose byte has no owner are passed
  // over.
  for (int b = 27; b < 64; ++b) {
    const auto* byte = static_cast<const VariableByte*>(graph->var_slots[b]);
    if (byte && byte->owner && pick(byte->owner)) s |= live_bit(b);
  }
  return s;
}
// What a callee or a pointer that names no variable may reach.
LiveSet escaping_bytes(FlowGraph* graph) {
  return var_bytes(graph, [](const VariableRec* r) { return escapes(r); });
}

// Carry has its own bit; the other conditions share the single R_SZ bit.
LiveSet cond_bit(int16_t cc) { return cc == CC_NC || cc == CC_C ? reg_bit(R_CY) : reg_bit(R_SZ); }

// Collects the def and use sets of one instruction. The sets only grow while it is decoded, and
// pairs and halves are reconciled once at the end of instruction().
struct Uses {
  FlowGraph* graph;
  LiveSet def = 0, use = 0;

  // The bits of one operand, into `set` (def or use).
  void operand(LiveSet& set, const asm_rec& o, bool wide, bool read) {
    switch (o.kind) {
      case AK_REG:
        // AF has no bit of its own. Instructions that may name it handle it as A, CY and SZ before
        // they get here.
        if (o.reg == R_AF || o.reg == R_AF_ALT) internal_error_M30("set_cu_bits - P54", "bad register", o.reg, 0);
        set |= reg_bit(o.reg);
        return;
      case AK_DIRECT:
      case AK_INDIRECT: {
        // The address register is read even when the operand is being written, so this goes into
        // use whichever set the caller passed.
        if (o.kind == AK_INDIRECT) use |= reg_bit(o.reg);
        const auto* b = static_cast<const VariableByte*>(o.var_byte);
        if (!b) {
          // A pointer that names no variable may reach every escaping
          // object; the stack is no object.
          if (o.kind == AK_INDIRECT && o.reg != R_SP) {
            // A write through an unknown pointer also counts as a use: it may hit a different
            // object, so the earlier values of the escaping bytes must stay alive.
            use |= escaping_bytes(graph);
            if (!read) def |= escaping_bytes(graph);
          }
          return;
        }
        // Reading an end marker keeps the owner's tracked bytes alive; writing one adds no bits.
        if (b->flags & VB_END_MARKER) {
          if (read) use |= var_bytes(graph, [&](const VariableRec* r) { return r == b->owner; });
          return;
        }
        // The result is negative when the byte has no slot in this graph. It then leaves no trace
        // in the sets, which is why must_keep_P54 looks at the byte's bit itself.
        const int bit0 = var_bit_P64(graph, b);
        if (bit0 >= 0) set |= live_bit(bit0);
        if (wide) {
          const int bit1 = var_bit_P64(graph, get_variable_byte_P04(const_cast<VariableByte*>(b), 1));
          if (bit1 >= 0) set |= live_bit(bit1);
        }
        return;
      }
      default: return;
    }
  }
  void uses(const asm_rec& o, bool wide = false) { operand(use, o, wide, true); }
  void defines(const asm_rec& o, bool wide = false) { operand(def, o, wide, false); }

  void call(const asm_rec& x, FlowNode* node);
  int instruction(FlowNode* node);
};

// Registers read for a parameter place, indexed by one nibble of the type code. Place 0 is no
// parameter, and places above 10 are refused.
constexpr std::initializer_list<int> kParamUse[11] = {
    {}, {R_A}, {R_E}, {R_DE}, {R_DE, R_C}, {R_DE, R_BC}, {R_C}, {R_BC}, {R_L}, {R_HL}, {R_HL, R_DE}};
// Registers that carry a result, indexed by the top nibble of the type code; 0 is no result.
constexpr std::initializer_list<int> kResultDef[9] = {
    {}, {R_HL}, {R_A}, {R_L}, {R_HL, R_BC}, {R_HL, R_C}, {R_C}, {R_BC}, {R_BC, R_DE}};

// Joins the registers of three parameter nibbles. For type code 0x1039 the nibbles are 3, 9 and 0,
// giving DE and HL; the top nibble, 1, is the result and is not looked at here.
LiveSet param_places(uint16_t type_code, const char* function) {
  LiveSet s = 0;
  for (int shift : {4, 0, 8}) {
    const int place = (type_code >> shift) & 0xF;
    if (place > 10) internal_error_M30(function, "illegal parm no", place, 0);
    for (int r : kParamUse[place]) s |= reg_bit(r);
  }
  return s;
}

// An extra other than -1 is the type code of a C call, whose sets follow from parameters and
// result. Otherwise reg is a library code, and the table row supplies the registers.
void Uses::call(const asm_rec& x, FlowNode* node) {
  const int16_t type_code = x.extra;
  const int code = x.reg;
  if (type_code != -1) {
    // A callee may read and write every static object and every object
    // whose address was taken.
    const LiveSet reach = escaping_bytes(graph);
    // The reached bytes are in both sets, since the callee may read them and may also leave them
    // unchanged.
    use |= reach;
    // Registers not listed here or in the result, such as BC for a call returning in HL, pass
    // through: if live after the call, they are live before it.
    def |= reach | regs({R_HL, R_HL_ALT, R_A, R_CY, R_SZ});
    const uint16_t t = static_cast<uint16_t>(type_code);
    use |= param_places(t, "create_use - P54");
    const int result = (t >> 12) & 0xF;
    if (result > 8) internal_error_M30("create_use_P54", "illegal return no", t & 0xF000, 0);
    for (int r : kResultDef[result]) def |= reg_bit(r);
    // A C call made through a run-time routine (a banked call, a call
    // through a pointer) also reads the routine's own inputs: the target
    // address in HL, and A with its bank.
    if (code > 0 && code <= kLastLibraryCode) use |= get_library_info_P50(code).in_mask & kRegisterBits;
    return;
  }
  if (code <= 0 || code > kLastLibraryCode) return;
  const LibraryRow& row = get_library_info_P50(code);
  use |= row.in_mask & kRegisterBits;
  LiveSet out = row.out_mask & kRegisterBits;
  // With the flags taken out of def, flags that are live after the call remain live before it.
  if ((code == 8 || code == 12) && encoder_state().processor == 1) out &= ~regs({R_CY, R_SZ});
  // When the call yields no value, the result registers are taken out of def, so they are not
  // treated as overwritten by it.
  const bool no_value = code >= 112 && code <= 137 && !bf_returns_val(node);
  if (no_value && code <= 119) out &= ~regs({R_A, R_CY, R_SZ});
  if (no_value && code >= 120) out &= ~reg_bit(R_BC);
  def |= out;
  if ((code >= 86 && code <= 89) || code == 111 || (code >= 139 && code <= 145)) {
    use |= escaping_bytes(graph);
    def |= escaping_bytes(graph);
  }
  // The number of consecutive variable bytes, starting at the operand's byte, that the routine
  // works on. Zero means that no variable operand is considered.
  int bytes = 0;
  if ((code >= 4 && code <= 12) || (code >= 112 && code <= 119)) bytes = 1;
  if (code == 14 || code == 15 || code == 20 || (code >= 22 && code <= 29) || (code >= 120 && code <= 137) ||
      (code >= 146 && code <= 175))
    bytes = 2;
  if ((code >= 46 && code <= 62) || (code >= 73 && code <= 79)) bytes = 4;
  if (!bytes) return;
  auto* b = const_cast<VariableByte*>(static_cast<const VariableByte*>(x.var_byte));
  // Without a named variable the operand may be any escaping object, so all of those are read and
  // written.
  if (!b) {
    use |= escaping_bytes(graph);
    def |= escaping_bytes(graph);
    return;
  }
  for (int i = 0; i < bytes; ++i) {
    const int bit = var_bit_P64(graph, get_variable_byte_P04(b, i));
    // Entered as both read and written, so an earlier store to the variable stays needed.
    if (bit >= 0) use |= live_bit(bit), def |= live_bit(bit);
  }
}

bool is_pair_or_sp(const asm_rec& o) {
  return o.kind == AK_REG && (o.reg == R_HL || o.reg == R_BC || o.reg == R_DE || o.reg == R_IY || o.reg == R_IX ||
                              o.reg == R_SP);
}
bool is_reg(const asm_rec& o, int r) { return o.kind == AK_REG && o.reg == r; }

int Uses::instruction(FlowNode* node) {
  const instr_rec* in = code_info(node)->instr;
  const int16_t opcode = in->opcode;
  const asm_rec none = no_operand();
  const asm_rec& op1 = in->count > 0 ? in->op[0] : none;
  const asm_rec& op2 = in->count > 1 ? in->op[1] : none;
  // The last operand, which is the target in both the plain and the conditional form of a call or
  // jump.
  const asm_rec& x = in->count > 0 ? in->op[in->count - 1] : none;
  // A 16-bit instruction reads or writes two bytes of its memory operand.
  const auto width_of = [](const asm_rec& o) {
    if (o.kind != AK_REG) return 0;
    if (o.reg == R_AF || o.reg == R_AF_ALT) return 16;
    return o.reg <= 26 && o.reg != R_CY && o.reg != R_SZ ? sizeof_reg_P20(o.reg) : 8;
  };
  // The width comes from a register operand: LD (nn),HL is wide through its second operand and
  // covers two variable bytes, while LD (nn),A covers one.
  const bool wide = (in->count > 0 && width_of(in->op[0]) == 16) ||
                    (in->count > 1 && in->op[0].kind != AK_REG && width_of(in->op[1]) == 16);
  const LiveSet A = reg_bit(R_A), CY = reg_bit(R_CY), SZ = reg_bit(R_SZ);
  const LiveSet HL = reg_bit(R_HL), BC = reg_bit(R_BC), DE = reg_bit(R_DE);
  switch (opcode) {
    case op::ADC: case op::SBC:
      use |= CY, uses(op1, wide), uses(op2, wide);
      def |= CY | SZ, defines(op1, wide);
      break;
    case op::ADD:
      uses(op1, wide), uses(op2, wide);
      def |= CY, defines(op1, wide);
      // Only the form that adds to A sets sign and zero; a 16-bit ADD changes the carry but leaves
      // them alone.
      if (is_reg(op1, R_A)) def |= SZ;
      break;
    case op::AND: case op::OR: case op::XOR: case op::SUB:
      // AND A and OR A leave A as it was, so only the flags are defined and the instruction can go
      // once they are dead. XOR A gives 0 whatever A held, so A is defined without being read.
      if (opcode != op::SUB && is_reg(x, R_A)) {
        if (opcode != op::XOR) use |= A;
        def |= CY | SZ | (opcode == op::XOR ? A : 0);
      } else {
        use |= A, uses(x);
        def |= A | CY | SZ;
      }
      break;
    case op::BIT: uses(op2), def |= SZ; break;
    case op::CALL: case op::RST_CALL:
      if (in->count == 2 && op1.kind == AK_COND) use |= cond_bit(op1.reg);
      call(x, node);
      break;
    case op::CCF: use |= CY, def |= CY; break;
    case op::CP: use |= A, uses(x), def |= CY | SZ; break;
    case op::CPD: case op::CPDR: case op::CPI: case op::CPIR:
      // The carry is missing from def because the block compares preserve it.
      use |= HL | BC | A | escaping_bytes(graph);
      def |= HL | BC | SZ;
      break;
    case op::CPL: use |= A, def |= A; break;
    case op::DAA: use |= A | CY | SZ, def |= A | CY | SZ; break;
    case op::DEC: case op::INC:
      uses(op1, wide), defines(op1, wide);
      // INC and DEC of a pair or SP change no flags. The 8-bit forms set sign and zero but
      // preserve the carry, so CY is absent here.
      if (!is_pair_or_sp(op1)) def |= SZ;
      break;
    case op::DJNZ: use |= reg_bit(R_B), def |= reg_bit(R_B); break;
    case op::EX:
      if (is_reg(op1, R_AF)) break;
      // Both operands are read and written at full width. A swap of DE and HL gets a more exact
      // answer from exchange_live_P54, which the backward walk asks first.
      uses(op1, true), uses(op2, true), defines(op1, true), defines(op2, true);
      break;
    case op::EXX: {
      // Bits 0 to 8 and 18 to 26, the two banks that exchange_live_P54 swaps bit by bit.
      const LiveSet sets = 0x1FF | (LiveSet{0x1FF} << 18);
      use |= sets, def |= sets;
      break;
    }
    case op::IN:
      defines(op1);
      // The port form through C puts all of BC on the address bus and sets flags; IN A,(n) leaves
      // the flags alone.
      if (op2.kind == AK_INDIRECT && op2.reg == R_C) use |= BC, def |= SZ;
      break;
    case op::IND: case op::INDR: case op::INI: case op::INIR:
      // They write through HL, which names no variable.
      use |= HL | BC | escaping_bytes(graph);
      def |= HL | reg_bit(R_B) | SZ | escaping_bytes(graph);
      break;
    case op::OTDR: case op::OTIR: case op::OUTD: case op::OUTI:
      use |= HL | BC | escaping_bytes(graph);
      def |= HL | reg_bit(R_B) | SZ;
      break;
    case op::JP: case op::JR:
      if (in->count == 2 && op1.kind == AK_COND) use |= cond_bit(op1.reg);
      if (op1.kind == AK_REG) use |= reg_bit(op1.reg);
      // Flag 0x1000 marks a jump that stands for a call, so it also gets the callee's parameters
      // and effects.
      if (in->count > 0 && (x.flags2 & 0x1000)) call(x, node);
      break;
    case op::LD:
      uses(op2, wide), defines(op1, wide);
      if (is_reg(op2, R_I) || is_reg(op2, R_R)) def |= SZ;
      break;
    case op::LDD: case op::LDDR: case op::LDI: case op::LDIR:
      // The block's objects are not known here: every escaping byte may
      // be read and written.
      use |= HL | BC | DE | escaping_bytes(graph);
      def |= HL | BC | DE | SZ | escaping_bytes(graph);
      break;
    case op::NEG: use |= A, def |= A | CY | SZ; break;
    case op::OUT:
      uses(op2);
      if (op1.kind == AK_INDIRECT && op1.reg == R_C) use |= BC;
      break;
    case op::OUT0: uses(op2); break;
    case op::POP:
      // POP AF overwrites A and both flag bits, just as PUSH AF below reads all three.
      if (is_reg(op1, R_AF)) def |= A | CY | SZ; else defines(op1);
      break;
    case op::PUSH:
      if (is_reg(op1, R_AF)) use |= A | CY | SZ; else uses(op1);
      break;
    // The first operand is the bit number. The target is read as well as written because its other
    // seven bits survive.
    case op::RES: case op::SET: uses(op2), defines(op2); break;
    case op::RET:
      if (in->count == 1 && op1.kind == AK_COND) use |= cond_bit(op1.reg);
      break;
    // These rotate through the carry, so the old carry is an input; the next group only produces
    // one.
    case op::RL: case op::RR: use |= CY, uses(op1), def |= CY | SZ, defines(op1); break;
    case op::RLC: case op::RRC: case op::SLA: case op::SRA: case op::SRL:
      uses(op1), def |= CY | SZ, defines(op1);
      break;
    // The short accumulator rotates leave sign and zero unchanged, unlike RL A and RR A, so SZ
    // must not be in def.
    case op::RLA: case op::RRA: use |= A | CY, def |= A | CY; break;
    case op::RLCA: case op::RRCA: use |= A, def |= A | CY; break;
    case op::RLD: case op::RRD:
      use |= A | HL, def |= A | SZ;
      if (in->count > 0) {
        uses(op1), defines(op1);
      } else {
        use |= escaping_bytes(graph), def |= escaping_bytes(graph);
      }
      break;
    case op::SCF: def |= CY; break;
    case op::IN0: defines(op1), def |= SZ; break;
    case op::MLT: uses(op1), defines(op1); break;
    case op::OTDM: case op::OTDMR: case op::OTIM: case op::OTIMR:
      use |= HL | BC | escaping_bytes(graph);
      def |= HL | BC | CY | SZ;
      break;
    case op::TSTIO: use |= reg_bit(R_C), def |= CY | SZ; break;
    case op::TST: use |= A, uses(op1), def |= CY | SZ; break;
    case op::CLEAN:
      if (is_reg(op1, R_AF)) def |= A | CY | SZ; else defines(op1);
      break;
    case op::TEST:
      uses(op1), def |= SZ;
      if (is_reg(op1, R_A)) def |= CY;
      break;
    // It is AND A: the flags it leaves come from A, which the rewrite of
    // XOR A into it (A known to be 0) relies on.
    case op::CLEAR_CARRY: use |= A, def |= CY | SZ; break;
    // LD A,80H: the flags stay those of the old A.
    case op::LOAD_SIGN_BIT: def |= A; break;
    case op::FLIP_SIGN: case op::SET_SIGN: use |= A, def |= A | CY | SZ; break;
    case op::DI: case op::EI: case op::HALT: case op::IM_0: case op::IM_1: case op::IM_2: case op::NOP: case op::RETI:
    case op::RETN: case op::SLP: case op::DEFINE: case op::DISCARDED:
      break;
    default: internal_error_M30("create_use_P54", "illegal instruction", opcode, 0);
  }
  // The two sets are closed differently on purpose. LD L,5 defines L but not HL, whereas reading L
  // needs both L and HL. Widening def from a half to its pair would end the life of the other
  // half's value.
  def = add_halves(def);
  use = add_parts(use);
  return 1;
}

}  // namespace

LiveSet all_registers_set_P54() { return kRegisterBits; }
LiveSet empty_set_P54() { return 0; }

LiveSet normalize_pairs_P54(LiveSet set) { return add_parts(set); }

int create_use_P54(FlowGraph* graph, FlowNode* node, LiveSet* def, LiveSet* use) {
  *def = *use = 0;
  // Labels and switches read and write nothing, so what is live after them passes through
  // unchanged.
  if (node->kind == LABEL_NODE || node->kind == SWITCH_NODE) return 1;
  if (node->kind != CODE_NODE) return 0;
  Uses u{graph};
  u.instruction(node);
  *def = u.def;
  *use = u.use;
  return 1;
}

// Drops a pair bit that has become stale. If HL and L are live after LD L,5 and H is not, removing
// def leaves only HL; L was just set and H is not needed, so HL is cleared as well. If H were
// live, HL would stay, as an earlier load of the pair could supply H.
void adjust_live_in_P54(LiveSet* live_in, LiveSet def, LiveSet use) {
  // A half that is also read keeps its old value in demand and so does not count as overwritten.
  const LiveSet k = def & ~use;
  if (!(k & regs({R_B, R_C, R_D, R_E, R_H, R_L}))) return;
  for (const auto& p : {kPairs[0], kPairs[1], kPairs[2]}) {
    const LiveSet hi = live_bit(p[1]), lo = live_bit(p[2]);
    const bool hi_k = k & hi, lo_k = k & lo;
    const bool hi_in = *live_in & hi, lo_in = *live_in & lo;
    if ((hi_k && !lo_k && !lo_in) || (lo_k && !hi_k && !hi_in)) *live_in &= ~live_bit(p[0]);
  }
}

// Gives what must be alive where the function is left: the condition's flag, the variables outside
// the frame, and the registers that the caller or the routine jumped to will read.
void mark_alive_at_leave_P54(FlowGraph* graph, FlowNode* node, LiveSet* set) {
  const instr_rec* in = code_info(node)->instr;
  LiveSet s = 0;
  if (in->count > 0 && in->op[0].kind == AK_COND) s |= cond_bit(in->op[0].reg);
  // Bytes of variables marked VR_FRAME_BASE are left out, so a last store to one of them can
  // become dead.
  s |= var_bytes(graph, [](const VariableRec* r) { return !(r->flags & VR_FRAME_BASE); });
  const asm_rec& x = in->op[in->count > 0 ? in->count - 1 : 0];
  const auto widened = [](LiveSet regs_set) {
    return static_cast<LiveSet>(affected_registers_P20(static_cast<LocMask>(regs_set & kRegisterBits))) & kRegisterBits;
  };
  const bool library = in->count > 0 && x.extra == -1 && x.reg > 0 && x.reg <= kLastLibraryCode;
  // Leaving through a C call hands over parameters, so the callee's registers count here and the
  // graph record's register_use is not added.
  if (in->count > 0 && (in->op[0].flags2 & 0x1000)) {
    if (x.extra != -1) s |= widened(param_places(static_cast<uint16_t>(x.extra), "mark_alive_at_leave_P54"));
    // A C call through a run-time routine (a banked call) also reads the
    // routine's inputs, the target in HL and its bank in A, as a call does.
    if (x.reg > 0 && x.reg <= kLastLibraryCode) s |= widened(get_library_info_P50(x.reg).in_mask);
    *set = s;
    return;
  }
  // An ordinary leave keeps the registers recorded for this function, and a library routine it
  // jumps to adds its own inputs.
  if (graph->graph_record) s |= widened(graph->graph_record->register_use);
  if ((in->opcode == op::JP || in->opcode == op::CALL || in->opcode == op::RST_CALL) && x.kind == AK_DIRECT && library)
    s |= widened(get_library_info_P50(x.reg).in_mask);
  *set = s;
}

// Returns 1 for an instruction that must stay even if no defined bit is live after it, because it
// has an effect the sets cannot show. Opcodes not listed are kept.
int must_keep_P54(FlowGraph*, FlowNode* node) {
  const instr_rec* in = code_info(node)->instr;
  const asm_rec none = no_operand();
  const asm_rec& op1 = in->count > 0 ? in->op[0] : none;
  const asm_rec& op2 = in->count > 1 ? in->op[1] : none;
  // True for a write through a pointer to memory without a tracked bit, where dead bits prove
  // nothing about the stored value.
  const auto no_bit = [](const asm_rec& o) {
    if (o.kind != AK_INDIRECT) return false;
    const auto* b = static_cast<const VariableByte*>(o.var_byte);
    return !b || b->bit < 0;
  };
  switch (in->opcode) {
    case op::ADC: case op::ADD: case op::AND: case op::BIT: case op::CCF: case op::CP: case op::CPL: case op::DAA:
    case op::NEG: case op::OR: case op::RLA: case op::RLCA: case op::RRA: case op::RRCA: case op::SBC: case op::SCF:
    case op::SUB: case op::XOR: case op::MLT: case op::TST: case op::TEST: case op::CLEAR_CARRY:
    case op::LOAD_SIGN_BIT: case op::FLIP_SIGN: case op::SET_SIGN: case op::DISCARDED:
      return 0;
    case op::INC: case op::DEC:
      if (is_reg(op1, R_SP)) return 1;
      return no_bit(op1) ? 1 : 0;
    case op::RL: case op::RLC: case op::RLD: case op::RR: case op::RRC: case op::RRD: case op::SLA: case op::SRA:
    case op::SRL:
      return no_bit(op1) ? 1 : 0;
    case op::RES: case op::SET: return no_bit(op2) ? 1 : 0;
    case op::LD: {
      if (is_reg(op1, R_SP) && (is_reg(op2, R_IX) || is_reg(op2, R_HL))) return 1;
      if (is_reg(op1, R_I) || is_reg(op1, R_R) || is_reg(op2, R_I) || is_reg(op2, R_R)) return 1;
      // A load from memory flagged 0x100 stays even when the loaded register is dead.
      if (op1.kind == AK_REG && (op2.kind == AK_DIRECT || op2.kind == AK_INDIRECT) && (op2.flags2 & 0x100)) return 1;
      // A register store to a directly addressed operand stays, whether or not its byte has a bit.
      if (op1.kind == AK_DIRECT && op2.kind == AK_REG) return 1;
      return no_bit(op1) ? 1 : 0;
    }
    // A POP moves the stack pointer, so it may go only together with its PUSH. That takes a
    // nonzero pair number and the first sweep.
    case op::POP: return in->op[0].value != 0 && codegen_state().first_sweep ? 0 : 1;
    default: return 1;
  }
}

namespace {

// Deletes a node of the graph, keeping the arcs and the live sets.
void delete_node(FlowGraph* graph, FlowNode* n) { bypass_node_P64(graph, n); }

bool is_numbered(const instr_rec* r, int16_t opcode) {
  return r->opcode == opcode && r->count == 1 && r->op[0].value != 0;
}

}  // namespace

// Returns 1 when the caller may delete the node. For a numbered PUSH or POP the partner is deleted
// here and the node itself is left to the caller, so both halves of the pair disappear and the
// stack stays balanced.
int discard_paired_P54(FlowGraph* graph, FlowNode* node) {
  const instr_rec* in = code_info(node)->instr;
  const bool pop = is_numbered(in, op::POP), push = is_numbered(in, op::PUSH);
  if (!pop && !push) return 1;
  if (!codegen_state().first_sweep) return 0;
  const int32_t number = in->op[0].value;
  FlowNode* partner = nullptr;
  int found = 0;
  for (FlowNode* n = graph->head.next; n != &graph->head; n = n->next) {
    if (n->kind != CODE_NODE || n == node) continue;
    if (is_numbered(code_info(n)->instr, pop ? op::PUSH : op::POP) && code_info(n)->instr->op[0].value == number) {
      partner = n;
      ++found;
    }
  }
  // A number must belong to exactly one partner; with none or several, removing the pair would
  // unbalance the stack.
  if (found != 1) internal_error_M30("discard_paired_P54", "should have found one", found, 0);
  FlowNode* first = pop ? partner : node;
  FlowNode* last = pop ? node : partner;
  // Done while both nodes are still in the graph, with first being the PUSH. The -2 stands for the
  // two bytes that are no longer pushed between them.
  adjust_sp_offsets_P51(first, last, -2);
  delete_node(graph, partner);
  return 1;
}

// For a pure exchange the live-in set is the live-out set with the names swapped. If only HL, H
// and L are live after EX DE,HL, then only DE, D and E are live before it; separate def and use
// sets would make both pairs live.
int exchange_live_P54(FlowGraph*, FlowNode* node, LiveSet live_out, LiveSet* live_in) {
  if (node->kind != CODE_NODE) return 0;
  const instr_rec* in = code_info(node)->instr;
  const auto swap = [](LiveSet s, int a, int b) {
    const bool x = s & live_bit(a), y = s & live_bit(b);
    s &= ~(live_bit(a) | live_bit(b));
    if (x) s |= live_bit(b);
    if (y) s |= live_bit(a);
    return s;
  };
  if (in->opcode == op::EX && in->count == 2 && in->op[0].kind == AK_REG && in->op[1].kind == AK_REG &&
      ((in->op[0].reg == R_HL && in->op[1].reg == R_DE) || (in->op[0].reg == R_DE && in->op[1].reg == R_HL))) {
    *live_in = swap(swap(swap(live_out, R_HL, R_DE), R_H, R_D), R_L, R_E);
    return 1;
  }
  if (in->opcode == op::EXX) {
    LiveSet s = live_out;
    // Nine bits per bank: register i trades places with register 18 + i, and bits 9 to 17 and the
    // variable bytes stay put.
    for (int i = 0; i < 9; ++i) s = swap(s, i, 18 + i);
    *live_in = s;
    return 1;
  }
  return 0;
}

// Renumbers one PUSH or POP, chosen by opcode, so that it pairs with another partner. Exactly one
// instruction may carry the old number, since discard_paired_P54 finds partners by number alone.
void reset_push_no_P54(FlowGraph* graph, int32_t old_number, int16_t opcode, int32_t new_number) {
  int count = 0;
  for (FlowNode* n = graph->head.next; n != &graph->head; n = n->next) {
    if (n->kind != CODE_NODE) continue;
    instr_rec* r = code_info(n)->instr;
    if (r->opcode == opcode && r->count == 1 && r->op[0].value == old_number) {
      r->op[0].value = new_number;
      ++count;
    }
  }
  if (count != 1) internal_error_M30("reset_push_no_P54", "illegal count", count, opcode);
}

// Must run before the liveness passes: without hook_create_use, remove_dead_instructions_P64
// deletes nothing and goes straight to hoisting.
void install_liveness_hooks_P54(GraphSettings& s) {
  s.hook_initial_live_set = all_registers_set_P54;
  s.hook_empty_slot_set = empty_set_P54;
  s.hook_create_use = create_use_P54;
  s.hook_adjust_live_in = adjust_live_in_P54;
  s.hook_mark_alive_at_leave = mark_alive_at_leave_P54;
  s.hook_must_keep = must_keep_P54;
  s.hook_discard_paired = discard_paired_P54;
  s.hook_exchange_live = exchange_live_P54;
}

}  // namespace codegen
