/*
 * Rewrites short instruction sequences in a function's flow graph, one call of peephole_P55 being
 * one pass. Calls first bring two-operand AND, OR and XOR forms on A to one operand, one
 * instruction per call, because several patterns match only that form. After that, a pass walks
 * the nodes from last to first, and apply_pattern picks the patterns by opcode. A pattern either
 * edits a record in place and resizes its node, or inserts new code through a patch and erases the
 * old nodes. Apart from carry_dead_after, which scans ahead for one rewrite, the patterns look
 * only at neighbouring nodes.
 */
#include "compiler/codegen/peephole.h"

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/codegen/library_table.h"
#include "compiler/codegen/live_dead.h"
#include "compiler/codegen/liveness.h"
#include "compiler/codegen/registers.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

// Set in the graph record once a scan finds no two-operand form left; from then on normalise_one
// is not run again for that graph.
constexpr uint32_t GR_NORMALISED = 0x2;

// The node list is a ring through this head, so reaching it in either direction means the end of
// the code.
FlowNode* root(FlowGraph* graph) { return &graph->head; }
instr_rec* instr_of(FlowNode* n) { return code_info(n)->instr; }

bool is_reg(const asm_rec& o, int16_t r) { return o.kind == AK_REG && o.reg == r; }
// A relocatable immediate is refused because its final value is not known here.
bool is_const_imm(const asm_rec& o) { return o.kind == AK_IMMEDIATE && (o.flags & VK_MASK) == VK_CONST; }
bool is_pair(int16_t r) { return r == R_HL || r == R_BC || r == R_DE; }
bool is_16bit_reg(const asm_rec& o) { return o.kind == AK_REG && o.reg < R_NONE && sizeof_reg_P20(o.reg) == 16; }
bool is_alternate(int16_t r) { return r >= R_HL_ALT && r <= R_L_ALT; }
// Accepts null, so the result of next_instr or following can be passed in unchecked.
bool is_op(FlowNode* n, int16_t opcode, int count) {
  return n && n->kind == CODE_NODE && instr_of(n)->opcode == opcode && instr_of(n)->count == count;
}

// The next (previous) instruction, when no label or other node stands between.
FlowNode* next_instr(FlowNode* n) {
  FlowNode* m = next_code_node_P61(n->next);
  return m && m->kind == CODE_NODE ? m : nullptr;
}
FlowNode* prev_instr(FlowNode* n) {
  FlowNode* m = prev_code_node_P61(n->prev);
  return m && m->kind == CODE_NODE ? m : nullptr;
}
// Unlike next_instr, this gives the very next node whatever its kind, so a label or CVM mark in
// between is seen by the pattern. Null at the end of the graph.
FlowNode* following(FlowGraph* graph, FlowNode* n) { return n->next == root(graph) ? nullptr : n->next; }

// Has to follow each in-place edit, since the node stores its length: AND 0FFh takes two bytes,
// AND A one.
void resize(FlowNode* n) { code_info(n)->bytes = static_cast<int16_t>(get_byte_count_P61(n)); }
// A record shared by many nodes is never changed in place.
instr_rec* writable(FlowNode* n, const char* function) {
  // A shared record is reported as an internal error, not copied, so call this only once the
  // pattern has matched.
  instr_rec* r = instr_of(n);
  if (is_shared_instr(r)) internal_error_M30(function, "static instruction", r->opcode, 0);
  return r;
}
void erase(FlowGraph* graph, FlowNode* n) { discard_node_P61(graph, n, true); }

// The sign of steps picks the instruction and its size the count: -2 emits two DEC, 0 emits
// nothing.
void emit_steps(FlowGraph* graph, FlowNode* at, bool before, const asm_rec& reg, int steps) {
  start_patch_P61(graph, at, before);
  for (int k = 0; k < (steps < 0 ? -steps : steps); ++k) emit_instr_P50(steps > 0 ? op::INC : op::DEC, &reg, nullptr);
  end_patch_P61(graph);
}

// --- the carry after ADD HL,HL ---------------------------------------------------------

enum class Carry { kReads, kSets, kKeeps, kUnknown };

// An instruction that both reads and sets the carry, such as ADC or RL, counts as reading it. An
// opcode not listed is kUnknown, which carry_dead_after treats like a read, so a new opcode blocks
// the rewrite until it is classified here.
Carry carry_effect(const instr_rec* r) {
  switch (r->opcode) {
    case op::ADC: case op::SBC: case op::RL: case op::RLA: case op::RR: case op::RRA: case op::CCF: case op::DAA:
      return Carry::kReads;
    case op::ADD: case op::SUB: case op::CP: case op::AND: case op::OR: case op::XOR: case op::NEG: case op::SCF:
    case op::RLC: case op::RRC: case op::RLCA: case op::RRCA: case op::SLA: case op::SRA: case op::SRL:
    case op::TST: case op::CLEAR_CARRY:
      return Carry::kSets;
    case op::PUSH: return r->count == 1 && r->op[0].reg == R_AF ? Carry::kReads : Carry::kKeeps;
    case op::POP: return r->count == 1 && r->op[0].reg == R_AF ? Carry::kSets : Carry::kKeeps;
    // EX AF,AF' puts the carry away in the alternate set, where a later exchange can bring it back
    // to be read.
    case op::EX:
      return r->count == 2 && (r->op[0].reg == R_AF || r->op[1].reg == R_AF) ? Carry::kUnknown : Carry::kKeeps;
    case op::LD: case op::INC: case op::DEC: case op::BIT: case op::SET: case op::RES: case op::NOP: case op::CPL: case op::EXX:
    case op::DI: case op::EI:
      return Carry::kKeeps;
    default: return Carry::kUnknown;
  }
}

}  // namespace

// No caller takes a result in the carry, so a return leaves it unread. A
// call of a C function or of a run-time routine reads and changes the
// carry as the liveness model says: a C function neither takes nor keeps
// it, a routine by its masks.
bool carry_dead_after(FlowGraph* graph, FlowNode* n) {
  FlowNode* m = n->next;
  // The limit of 64 steps also ends the walk when unconditional jumps form a loop. Running out of
  // steps, or off the end of the graph, proves nothing and gives false.
  for (int steps = 0; steps < 64 && m && m != root(graph); ++steps) {
    if (m->kind == LABEL_NODE || m->kind == CVM_NODE) {
      m = m->next;
      continue;
    }
    if (m->kind != CODE_NODE) return false;
    // A return made by JP is not accepted here; it goes on to the tests below.
    if (fcn_return_P53(m, true) && instr_of(m)->opcode != op::JP) return true;
    if (is_local_jump(m)) {
      m = find_label_P61(graph, destination_P53(instr_of(m)));
      continue;
    }
    // Only one path is followed, so a conditional transfer or a way out of the graph ends the
    // search with false.
    if (is_local_transfer(m) || (code_info(m)->code_flags & CF_LEAVES_GRAPH)) return false;
    if (is_call_P53(instr_of(m))) {
      const instr_rec* r = instr_of(m);
      // The target is the last operand, after the condition if there is one. With extra at -1, reg
      // has to be a library code from 1 to kLastLibraryCode before the liveness masks are
      // consulted.
      const asm_rec& target = r->op[r->count - 1];
      // A conditional call changes nothing on the path that skips it.
      if (r->count != 1 || (target.extra == -1 && (target.reg <= 0 || target.reg > kLastLibraryCode))) return false;
      LiveSet def = 0, use = 0;
      create_use_P54(graph, m, &def, &use);
      // The use is tested before the definition: a call that reads the carry and then changes it
      // still needs the old value.
      if (use & live_bit(R_CY)) return false;
      if (def & live_bit(R_CY)) return true;
      m = m->next;
      continue;
    }
    switch (carry_effect(instr_of(m))) {
      case Carry::kSets: return true;
      case Carry::kKeeps: m = m->next; continue;
      default: return false;
    }
  }
  return false;
}

namespace {

// --- the patterns ----------------------------------------------------------------------

bool add_hl_hl(FlowGraph* graph, FlowNode* n) {
  const instr_rec* r = instr_of(n);
  if (r->count != 2 || !is_reg(r->op[0], R_HL) || !is_reg(r->op[1], R_HL)) return false;
  // Rewrites 2x + 3 as 2(x + 1) + 1, one INC fewer. The sum is the same modulo 65536 but the carry
  // may not be: with HL = 7FFFh the old ADD gives FFFEh and no carry, the new one doubles 8000h to
  // 0000h and sets it. Both end at 0001h.
  FlowNode* inc[3];
  FlowNode* m = n;
  for (FlowNode*& i : inc) {
    i = m = next_instr(m);
    if (!is_op(i, op::INC, 1) || !is_reg(instr_of(i)->op[0], R_HL)) return false;
  }
  // INC HL leaves the flags alone, so the carry of the ADD is still live here and the search
  // starts after the third INC.
  if (!carry_dead_after(graph, inc[2])) return false;
  emit_steps(graph, n, true, kOpHL, 1);
  erase(graph, inc[2]);
  erase(graph, inc[1]);
  return true;
}

bool and_or_constant(FlowNode* n) {
  instr_rec* r = instr_of(n);
  if (r->count != 1 || !is_const_imm(r->op[0])) return false;
  // Only the low byte counts, so a constant stored as -1 is taken as FFh. AND FFh and OR 0 leave A
  // as it is and become AND A; AND 0 clears it and becomes XOR A. S, Z, P/V and the carry come out
  // as before.
  const int low = r->op[0].value & 0xFF;
  int16_t opcode;
  if (r->opcode == op::AND && low == 0xFF) opcode = op::AND;
  else if (r->opcode == op::AND && low == 0) opcode = op::XOR;
  else if (r->opcode == op::OR && low == 0) opcode = op::AND;
  else return false;
  r = writable(n, "peephole_P55");
  r->opcode = opcode;
  r->op[0] = kOpA;
  resize(n);
  return true;
}

bool step_and_back(FlowGraph* graph, FlowNode* n, int16_t back) {
  const instr_rec* r = instr_of(n);
  // Limited to 16-bit registers because their INC and DEC leave the flags untouched; the 8-bit
  // forms set flags that later code may test.
  if (r->count != 1 || !is_16bit_reg(r->op[0])) return false;
  FlowNode* m = next_instr(n);
  if (!is_op(m, back, 1) || !is_reg(instr_of(m)->op[0], r->op[0].reg)) return false;
  erase(graph, m);
  erase(graph, n);
  return true;
}

bool ex_twice(FlowGraph* graph, FlowNode* n) {
  FlowNode* m = next_instr(n);
  if (!m || instr_of(m)->opcode != op::EX) return false;
  // The two exchanges have to be the same instruction, operands included; only then does the
  // second undo the first.
  if (!is_same_instr_P51(graph, graph, n, m, instr_of(n), instr_of(m))) return false;
  erase(graph, m);
  erase(graph, n);
  return true;
}

bool load_patterns(FlowGraph* graph, FlowNode* n) {
  const instr_rec* r = instr_of(n);
  if (r->count != 2) return false;
  const asm_rec& d = r->op[0];
  const asm_rec& s = r->op[1];
  if (d.kind == AK_REG && s.kind == AK_REG && d.reg == s.reg) {
    erase(graph, n);
    return true;
  }
  if (d.kind == AK_REG && s.kind == AK_REG && !is_ld_i_or_r_P50(d.reg) && !is_ld_i_or_r_P50(s.reg)) {
    FlowNode* m = next_plain_successor_P61(n);
    if (is_op(m, op::LD, 2) && is_reg(instr_of(m)->op[0], s.reg) && is_reg(instr_of(m)->op[1], d.reg)) {
      erase(graph, m);
      return true;
    }
  }
  // LD d,A; LD A,n; XOR d becomes LD d,A; XOR n, since A still holds the value that was copied to
  // d. With A = 5 and n = 3 the old code computes 3 xor 5 = 6 and the new one 5 xor 3 = 6. Using
  // following ensures that nothing stands between the three.
  if (d.kind == AK_REG && is_reg(s, R_A)) {
    FlowNode* load = following(graph, n);
    FlowNode* x = load ? following(graph, load) : nullptr;
    if (is_op(load, op::LD, 2) && is_reg(instr_of(load)->op[0], R_A) && is_const_imm(instr_of(load)->op[1]) &&
        is_op(x, op::XOR, 1) && is_reg(instr_of(x)->op[0], d.reg)) {
      instr_rec* xr = writable(x, "peephole_P55");
      // The constant is copied out before the load that owns it is erased.
      xr->op[0] = instr_of(load)->op[1];
      xr->op[0].var_byte = nullptr;
      resize(x);
      erase(graph, load);
      return true;
    }
  }
  // LD rr,s+a; PUSH rr; LD rr,s+b: the second load becomes steps. Only
  // loads of one kind, size and part compare, so a part selector is never
  // read as a byte offset.
  if (d.kind == AK_REG && is_pair(d.reg) && s.kind == AK_IMMEDIATE && (s.flags & VK_MASK) == VK_RELOC) {
    FlowNode* push = next_instr(n);
    if (!is_op(push, op::PUSH, 1) || !is_reg(instr_of(push)->op[0], d.reg)) return false;
    FlowNode* again = next_instr(push);
    if (!is_op(again, op::LD, 2) || !is_reg(instr_of(again)->op[0], d.reg)) return false;
    const asm_rec& s2 = instr_of(again)->op[1];
    if (s2.kind != AK_IMMEDIATE || s2.expr != s.expr || s2.flags != s.flags) return false;
    // Subtracted in 64 bits so that distant values cannot overflow into the accepted range. Two
    // steps are the limit because each takes one byte and the load three: s+4 then s+6 gives a
    // delta of 2 and two INC after the PUSH. A delta of 0 just drops the load.
    const int64_t delta = static_cast<int64_t>(s2.value) - s.value;
    if (delta < -2 || delta > 2) return false;
    const asm_rec reg = d;
    erase(graph, again);
    emit_steps(graph, push, false, reg, static_cast<int>(delta));
    return true;
  }
  return false;
}

// PUSH BC; PUSH DE; a CVM mark; LD HL,x not relative to SP: the mark goes,
// so that the load follows the pushes directly. The load itself stays
// once: a second copy of it would only lengthen the code and read a
// memory operand twice.
bool pushes_before_mark_and_load(FlowGraph* graph, FlowNode* n) {
  if (!is_reg(instr_of(n)->op[0], R_BC)) return false;
  FlowNode* push = following(graph, n);
  FlowNode* mark = push ? following(graph, push) : nullptr;
  FlowNode* load = mark ? following(graph, mark) : nullptr;
  if (!is_op(push, op::PUSH, 1) || !is_reg(instr_of(push)->op[0], R_DE) || !mark || mark->kind != CVM_NODE)
    return false;
  if (!is_op(load, op::LD, 2) || !is_reg(instr_of(load)->op[0], R_HL) || (instr_of(load)->op[1].flags2 & 0x1))
    return false;
  erase(graph, mark);
  return true;
}

bool push_patterns(FlowGraph* graph, FlowNode* n) {
  const instr_rec* r = instr_of(n);
  if (r->count != 1 || r->op[0].kind != AK_REG) return false;
  if (pushes_before_mark_and_load(graph, n)) return true;
  const int16_t rr = r->op[0].reg;
  FlowNode* m = next_instr(n);
  if (is_op(m, op::POP, 1) && is_reg(instr_of(m)->op[0], rr)) {
    // An operand's value here is the number of its push; a POP that directly follows has to carry
    // the same number.
    if (instr_of(m)->op[0].value != r->op[0].value)
      internal_error_M30("peephole_P55", "bad push no", r->op[0].value, instr_of(m)->op[0].value);
    erase(graph, m);
    erase(graph, n);
    return true;
  }
  FlowNode* p1 = prev_instr(n);
  if (!is_op(p1, op::LD, 2)) return false;
  const instr_rec* l1 = instr_of(p1);
  // LD rr,ss; PUSH rr pushes ss directly. The load stays, because rr may still be read later and
  // this pass does not know. PUSH cannot name a register of the alternate set.
  if (is_reg(l1->op[0], rr) && l1->op[1].kind == AK_REG && l1->op[1].reg != rr && !is_alternate(l1->op[1].reg) &&
      sizeof_reg_P20(l1->op[1].reg) == 16) {
    // Only the register changes; the push number in value stays, so the matching POP still agrees
    // with it.
    writable(n, "peephole_P55")->op[0].reg = l1->op[1].reg;
    resize(n);
    return true;
  }
  FlowNode* p2 = prev_instr(p1);
  if (!is_op(p2, op::LD, 2)) return false;
  const instr_rec* l2 = instr_of(p2);
  if (l1->op[0].kind != AK_REG || l1->op[1].kind != AK_REG || l2->op[0].kind != AK_REG || l2->op[1].kind != AK_REG)
    return false;
  const int16_t r1 = l1->op[0].reg, s1 = l1->op[1].reg, r2 = l2->op[0].reg, s2 = l2->op[1].reg;
  const auto high = [](int16_t x) { return x == R_B || x == R_D || x == R_H; };
  const auto low = [](int16_t x) { return x == R_C || x == R_E || x == R_L; };
  const auto same_half = [&](int16_t a, int16_t b) { return (high(a) && high(b)) || (low(a) && low(b)); };
  // The same idea with a pair copied by halves: LD B,H; LD C,L; PUSH BC becomes PUSH HL. High has
  // to go to high and low to low, or the pushed word would have its bytes swapped.
  if (!same_half(r1, s1) || !same_half(r2, s2)) return false;
  // All four registers have to differ, so that neither load overwrites a half that the other one
  // reads or writes.
  if (r1 == s1 || r1 == r2 || r1 == s2 || s1 == r2 || s1 == s2 || r2 == s2) return false;
  const int16_t pair = reg_parent_P20(r1);
  const int16_t source = reg_parent_P20(s1);
  if (pair != reg_parent_P20(r2) || pair != rr || source != reg_parent_P20(s2) || source == rr) return false;
  writable(n, "peephole_P55")->op[0].reg = source;
  resize(n);
  return true;
}

// JP cc,L1; LD rr,k1; JP L2; L1: LD rr,k2; L2: with k1 within two of k2.
bool branch_over_load(FlowGraph* graph, FlowNode* n) {
  const instr_rec* r = instr_of(n);
  if (r->count != 2 || !is_local_branch(n)) return false;
  // Becomes LD rr,k2; JP cc,L2; then INC or DEC up to L2. The load can move ahead of the branch
  // because LD rr,nn leaves the flags alone. A taken branch arrives with k2, and the other path
  // steps on to k1.
  FlowNode* nodes[5];
  FlowNode* m = n;
  for (FlowNode*& x : nodes) {
    x = m = following(graph, m);
    if (!x) return false;
  }
  FlowNode *ld1 = nodes[0], *jp = nodes[1], *l1 = nodes[2], *ld2 = nodes[3], *l2 = nodes[4];
  if (!is_op(ld1, op::LD, 2) || !is_op(ld2, op::LD, 2) || !is_op(jp, op::JP, 1) || !is_local_jump(jp)) return false;
  if (l1->kind != LABEL_NODE || l2->kind != LABEL_NODE) return false;
  if (label_info_of(l1)->am != destination_P53(r) || label_info_of(l2)->am != destination_P53(instr_of(jp)))
    return false;
  const instr_rec* a = instr_of(ld1);
  const instr_rec* b = instr_of(ld2);
  if (!is_16bit_reg(a->op[0]) || !is_reg(b->op[0], a->op[0].reg) || !is_const_imm(a->op[1]) || !is_const_imm(b->op[1]))
    return false;
  // Taken modulo 65536, as the register wraps: k1 = 0 and k2 = FFFFh give a delta of 1, and one
  // INC turns FFFFh into 0.
  int delta = static_cast<int16_t>(static_cast<uint16_t>(a->op[1].value - b->op[1].value));
  if (delta < -2 || delta > 2) return false;
  // The predecessor lists are rebuilt before they are read. L1 is erased with its code, so this
  // branch has to be the only way to reach it.
  build_flow_P61(graph);
  if (l1->pred_count != 1 || l1->pred[0] != n) return false;
  start_patch_P61(graph, n, true);
  // The operands come from nodes that are erased only after the patch is complete.
  emit_instr_P50(op::LD, &b->op[0], &b->op[1]);
  emit_instr_P50(op::JP, &r->op[0], &instr_of(jp)->op[0]);
  for (int k = 0; k < (delta < 0 ? -delta : delta); ++k) emit_instr_P50(delta > 0 ? op::INC : op::DEC, &a->op[0], nullptr);
  end_patch_P61(graph);
  for (FlowNode* x : {n, ld1, jp, l1, ld2}) erase(graph, x);
  return true;
}

// After XOR A; INC A the zero flag is known clear.
bool known_nonzero(FlowNode* n) {
  FlowNode* inc = prev_instr(n);
  if (!is_op(inc, op::INC, 1) || !is_reg(instr_of(inc)->op[0], R_A)) return false;
  FlowNode* x = prev_instr(inc);
  // XOR leaves 0 and INC makes it 1. Looking at the last operand covers both XOR A and XOR A,A.
  return x && instr_of(x)->opcode == op::XOR && instr_of(x)->count >= 1 &&
         is_reg(instr_of(x)->op[instr_of(x)->count - 1], R_A);
}

bool jump_on_known_zero_flag(FlowGraph* graph, FlowNode* n) {
  instr_rec* r = instr_of(n);
  if (r->count != 2 || r->op[0].kind != AK_COND || (r->op[0].reg != CC_NZ && r->op[0].reg != CC_Z)) return false;
  if (!known_nonzero(n)) return false;
  // NZ is certain to hold, so the jump loses its condition and becomes unconditional.
  if (r->op[0].reg == CC_NZ) {
    r = writable(n, "peephole_P55");
    r->op[0] = r->op[1];
    r->op[1] = no_operand();
    r->count = 1;
    resize(n);
    return true;
  }
  if (r->op[0].extra == 0) {
    // Z cannot hold, so the jump is never taken. It is only marked here; apply_pattern removes the
    // marked node on a later call.
    writable(n, "peephole_P55")->opcode = op::DISCARDED;
    resize(n);
    return true;
  }
  // With extra not zero the jump stays in the graph, and a new unconditional jump to a label just
  // behind it passes it by. That new jump then stands between INC A and this one, so known_nonzero
  // no longer matches on later calls.
  const void* m = create_label_P61();
  start_patch_P61(graph, n, true);
  new_code_node_P61(graph, graph_settings_P60().hook_make_jump(m, 0));
  end_patch_P61(graph);
  start_patch_P61(graph, n, false);
  insert_label_P61(graph, m);
  end_patch_P61(graph);
  return true;
}

bool out0_from_copy(FlowNode* n) {
  const instr_rec* r = instr_of(n);
  if (r->count != 2 || r->op[1].kind != AK_REG) return false;
  FlowNode* p = prev_instr(n);
  if (!is_op(p, op::LD, 2)) return false;
  const instr_rec* l = instr_of(p);
  // LD r,r is left out: replacing r by itself would report a change on each call and gain nothing.
  if (!is_reg(l->op[0], r->op[1].reg) || l->op[1].kind != AK_REG || l->op[1].reg == r->op[1].reg) return false;
  // OUT0 does not take every register that LD can copy from, so the new form is checked before the
  // record is touched. The load itself stays, as r may be read later.
  if (!instr_is_legal_P50(op::OUT0, &r->op[0], &l->op[1])) return false;
  writable(n, "peephole_P55")->op[1] = l->op[1];
  resize(n);
  return true;
}

bool apply_pattern(FlowGraph* graph, FlowNode* n) {
  switch (instr_of(n)->opcode) {
    case op::ADD: return add_hl_hl(graph, n);
    case op::AND:
    case op::OR: return and_or_constant(n);
    case op::DEC: return step_and_back(graph, n, op::INC);
    case op::INC: return step_and_back(graph, n, op::DEC);
    case op::EX: return ex_twice(graph, n);
    case op::LD: return load_patterns(graph, n);
    case op::PUSH: return push_patterns(graph, n);
    // The second pattern may run only when the first gives false, because branch_over_load erases
    // n when it succeeds.
    case op::JP: return branch_over_load(graph, n) || jump_on_known_zero_flag(graph, n);
    case op::OUT0: return out0_from_copy(n);
    case op::DISCARDED: erase(graph, n); return true;
    default: return false;
  }
}

// Brings the first AND/OR/XOR A,x into its one-operand form.
bool normalise_one(FlowGraph* graph) {
  // Stops at the first rewrite, so a graph with three such instructions takes three calls before
  // any pattern is tried.
  for (FlowNode* n = graph->head.next; n != root(graph); n = n->next) {
    if (n->kind != CODE_NODE) continue;
    const instr_rec* r = instr_of(n);
    if ((r->opcode != op::AND && r->opcode != op::OR && r->opcode != op::XOR) || r->count != 2 ||
        !is_reg(r->op[0], R_A))
      continue;
    instr_rec* w = writable(n, "peephole_one - p55");
    w->op[0] = w->op[1];
    w->op[1] = no_operand();
    w->count = 1;
    resize(n);
    return true;
  }
  return false;
}

}  // namespace

int peephole_P55(FlowGraph* graph) {
  if (!(graph_settings_P60().pass_flags & PF_PEEPHOLE)) return 0;
  codegen_state().current_graph = graph;
  GraphRecord* record = graph->graph_record;
  if (!(record && (record->flags & GR_NORMALISED))) {
    if (normalise_one(graph)) return 1;
    if (record) record->flags |= GR_NORMALISED;
  }
  int changed = 0;
  for (FlowNode* n = graph->head.prev; n != root(graph);) {
    // Saved first because a pattern may erase n and nodes after it. No pattern may erase the node
    // before n, or the walk would go on from a removed node. Code inserted in front of n is
    // skipped by this walk and seen on the next call.
    FlowNode* before = n->prev;
    if (n->kind == CODE_NODE && apply_pattern(graph, n)) changed = 1;
    n = before;
  }
  return changed;
}

}  // namespace codegen
