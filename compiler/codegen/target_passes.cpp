#include "compiler/codegen/target_passes.h"

#include <vector>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/codegen/library_table.h"
#include "compiler/codegen/live_dead.h"
#include "compiler/codegen/liveness.h"
#include "compiler/codegen/variables.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/front_end_output.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

GraphSettings& S() { return graph_settings_P60(); }

instr_rec* instr_of(FlowNode* n) { return code_info(n)->instr; }
bool is_reg(const asm_rec& o, int r) { return o.kind == AK_REG && o.reg == r; }
bool is_alt(int r) { return r >= R_HL_ALT && r <= R_L_ALT; }
bool is_alt_op(const asm_rec& o) { return o.kind == AK_REG && is_alt(o.reg); }
bool is_index(int r) { return r == R_IX || r == R_IY; }
bool is_pair(int r) { return r == R_HL || r == R_BC || r == R_DE; }
bool is_indexed(const asm_rec& o) { return o.kind == AK_INDIRECT && is_index(o.reg); }

FlowNode* next_instr(FlowNode* n) {
  FlowNode* m = next_code_node_P61(n->next);
  return m && m->kind == CODE_NODE ? m : nullptr;
}

FlowNode* emit(int16_t opcode, const asm_rec* a = nullptr, const asm_rec* b = nullptr) {
  return emit_instr_P50(opcode, a, b);
}

// New instructions go after (before) `at` while the object lives.
struct Patch {
  FlowGraph* graph;
  Patch(FlowGraph* g, FlowNode* at, bool before) : graph(g) {
    codegen_state().current_graph = g;
    start_patch_P61(g, at, before);
  }
  ~Patch() { end_patch_P61(graph); }
};

void erase(FlowGraph* graph, FlowNode* n) { discard_node_P61(graph, n, true); }

}  // namespace

// --- pushed constants ------------------------------------------------------------------

int fold_pushed_constants_P51(FlowGraph* graph) {
  if (!(S().pass_flags & PF_LIVE_DEAD)) return 0;
  int changed = 0;
  for (FlowNode* n = graph->head.next; n != &graph->head; n = n->next) {
    if (n->kind != CODE_NODE) continue;
    const instr_rec* r = instr_of(n);
    if (r->opcode != op::LD || r->count != 2 || r->op[0].kind != AK_REG || !is_pair(r->op[0].reg) ||
        r->op[1].kind != AK_IMMEDIATE)
      continue;
    FlowNode* push = next_instr(n);
    if (!push) continue;
    const instr_rec* p = instr_of(push);
    if (p->opcode != op::PUSH || p->count != 1 || !is_reg(p->op[0], r->op[0].reg) || p->op[0].value == 0) continue;
    const int32_t k = p->op[0].value;
    FlowNode* pop = nullptr;
    for (FlowNode* m = push->next; m != &graph->head && !pop; m = m->next)
      if (m->kind == CODE_NODE && instr_of(m)->opcode == op::POP && instr_of(m)->count == 1 &&
          instr_of(m)->op[0].value == k)
        pop = m;
    if (!pop) internal_error_M30("rearrange_code_P51", "corresponding pop not found", k, 0);
    const asm_rec target = instr_of(pop)->op[0];
    const asm_rec value = r->op[1];
    {
      Patch patch(graph, pop, false);
      asm_rec x = target;
      x.value = 0;
      emit(op::LD, &x, &value);
    }
    adjust_sp_offsets_P51(push, pop, -2);
    erase(graph, push);
    erase(graph, pop);
    changed = 1;
  }
  if (changed) build_flow_P61(graph);
  return changed;
}

// --- extended forms --------------------------------------------------------------------

namespace {

asm_rec reg(int r) { return static_reg(static_cast<int16_t>(r)); }

// The operand one byte on: (IX+d+1) with the next variable byte.
asm_rec next_byte(const asm_rec& o) {
  asm_rec n = o;
  n.value += 1;
  if (o.var_byte) n.var_byte = get_variable_byte_P04(const_cast<VariableByte*>(static_cast<const VariableByte*>(o.var_byte)), 1);
  return n;
}

bool is_accumulator_op(int16_t opcode) {
  return opcode == op::AND || opcode == op::CP || opcode == op::OR || opcode == op::SUB || opcode == op::XOR;
}

// The instructions that stand for the record, emitted; false when the
// record is left alone.
bool expand_form(FlowGraph* graph, FlowNode* n) {
  instr_rec* r = instr_of(n);
  const int16_t opcode = r->opcode;
  const asm_rec& a = r->op[0];
  const asm_rec& b = r->op[1];
  const auto replace = [&](auto body) {
    {
      Patch patch(graph, n, false);
      body();
    }
    erase(graph, n);
    return true;
  };
  if (opcode == op::ADD && r->count == 2 && a.kind == AK_REG && is_index(a.reg) && is_alt_op(b)) {
    const asm_rec d = a, s = unprim_P50(b);
    return replace([&] { emit(op::EXX), emit(op::ADD, &d, &s), emit(op::EXX); });
  }
  if (is_accumulator_op(opcode) && r->count == 2 && is_reg(a, R_A)) {
    const asm_rec x = b;
    modify_code_node_P61(n, make_instr_rec_P51(opcode, &x, nullptr));
    return expand_form(graph, n) || true;
  }
  if (is_accumulator_op(opcode) && r->count == 1 && is_alt_op(a)) {
    const asm_rec x = unprim_P50(a);
    return replace([&] { emit(op::EXX), emit(opcode, &x), emit(op::EXX); });
  }
  if (opcode == op::BIT && r->count == 2 && is_alt_op(b)) {
    const asm_rec bitno = a, x = unprim_P50(b);
    return replace([&] { emit(op::EXX), emit(op::BIT, &bitno, &x), emit(op::EXX); });
  }
  if (opcode == op::TEST && r->count == 1 && is_reg(a, R_A)) {
    asm_rec x = a;
    x.var_byte = nullptr;
    modify_code_node_P61(n, make_instr_rec_P51(op::OR, &x, nullptr));
    return false;
  }
  if (opcode == op::CLEAR_CARRY) {
    modify_code_node_P61(n, make_instr_rec_P51(op::AND, &kOpA, nullptr));
    return false;
  }
  if (opcode != op::LD || r->count != 2) return false;
  const bool a_reg = a.kind == AK_REG, b_reg = b.kind == AK_REG;
  if (a_reg && is_pair(a.reg) && is_indexed(b)) {
    const asm_rec lo = reg(low_P50(a.reg)), hi = reg(high_P50(a.reg)), m0 = b, m1 = next_byte(b);
    modify_code_node_P61(n, make_instr_rec_P51(op::LD, &lo, &m0));
    Patch patch(graph, n, false);
    emit(op::LD, &hi, &m1);
    return false;
  }
  if (b_reg && is_pair(b.reg) && is_indexed(a)) {
    const asm_rec lo = reg(low_P50(b.reg)), hi = reg(high_P50(b.reg)), m0 = a, m1 = next_byte(a);
    modify_code_node_P61(n, make_instr_rec_P51(op::LD, &m0, &lo));
    Patch patch(graph, n, false);
    emit(op::LD, &m1, &hi);
    return false;
  }
  if (a_reg && b_reg && is_pair(a.reg) && is_pair(b.reg) && a.reg != b.reg) {
    const asm_rec dl = reg(low_P50(a.reg)), dh = reg(high_P50(a.reg));
    const asm_rec sl = reg(low_P50(b.reg)), sh = reg(high_P50(b.reg));
    modify_code_node_P61(n, make_instr_rec_P51(op::LD, &dl, &sl));
    Patch patch(graph, n, false);
    emit(op::LD, &dh, &sh);
    return false;
  }
  if (!a_reg || !b_reg) return false;
  const bool a_alt = is_alt(a.reg), b_alt = is_alt(b.reg);
  const bool wide_a = a.reg == R_HL_ALT || a.reg == R_BC_ALT || a.reg == R_DE_ALT;
  const bool wide_b = b.reg == R_HL_ALT || b.reg == R_BC_ALT || b.reg == R_DE_ALT;
  if ((is_index(a.reg) && wide_b) || (wide_a && is_index(b.reg)) || (wide_a && wide_b)) {
    const asm_rec s = b_alt ? unprim_P50(b) : b, d = a_alt ? unprim_P50(a) : a;
    return replace([&] { emit(op::EXX), emit(op::PUSH, &s), emit(op::POP, &d), emit(op::EXX); });
  }
  if (is_pair(a.reg) && wide_b) {
    const asm_rec s = unprim_P50(b), d = a;
    return replace([&] { emit(op::EXX), emit(op::PUSH, &s), emit(op::EXX), emit(op::POP, &d); });
  }
  if (wide_a && is_pair(b.reg)) {
    const asm_rec s = b, d = unprim_P50(a);
    return replace([&] { emit(op::PUSH, &s), emit(op::EXX), emit(op::POP, &d), emit(op::EXX); });
  }
  if (is_reg(a, R_A) && b_alt) {
    const asm_rec s = unprim_P50(b);
    return replace([&] { emit(op::EXX), emit(op::LD, &kOpA, &s), emit(op::EXX); });
  }
  if (a_alt && is_reg(b, R_A)) {
    const asm_rec d = unprim_P50(a);
    return replace([&] { emit(op::EXX), emit(op::LD, &d, &kOpA), emit(op::EXX); });
  }
  return false;
}

}  // namespace

void expand_graph_forms_P51(FlowGraph* graph) {
  for (FlowNode* n = graph->head.next; n != &graph->head;) {
    FlowNode* following = n->next;
    if (n->kind == CODE_NODE && !is_shared_instr(instr_of(n))) expand_form(graph, n);
    n = following;
  }
  // Nodes were replaced and added: the arcs follow.
  build_flow_P61(graph);
}

// --- EXX pairs -------------------------------------------------------------------------

// An EXX switches HL, BC, DE and their halves with HL', BC', DE' and theirs:
// an operand naming any of them sees the other set once a pair around it goes
// (before the expansion the alternate ones are still named as such).
int depend_on_EXX(const instr_rec* r) {
  for (int i = 0; i < r->count; ++i) {
    const asm_rec& o = r->op[i];
    if ((o.kind == AK_REG || o.kind == AK_INDIRECT) &&
        ((o.reg >= R_HL && o.reg <= R_L) || (o.reg >= R_HL_ALT && o.reg <= R_L_ALT)))
      return 1;
  }
  switch (r->opcode) {
    case op::CPD: case op::CPDR: case op::CPI: case op::CPIR: case op::DJNZ: case op::IND: case op::INDR: case op::INI:
    case op::INIR: case op::LDD: case op::LDDR: case op::LDI: case op::LDIR: case op::OTDR: case op::OTIR:
    case op::OUTD: case op::OUTI: case op::RLD: case op::RRD: case op::OTDM: case op::OTDMR: case op::OTIM:
    case op::OTIMR:
      return 1;
    case op::CALL: case op::RST_CALL: break;
    default: return 0;
  }
  const asm_rec& x = r->op[r->count > 0 ? r->count - 1 : 0];
  if (x.flags2 & 0x4) {
    if (x.reg <= 0 || x.reg > kLastLibraryCode) return 1;
    const LibraryRow& row = get_library_info_P50(x.reg);
    return ((row.in_mask | row.out_mask) & 0x1FF) ? 1 : 0;
  }
  if (x.extra == -1) return 1;
  const uint16_t t = static_cast<uint16_t>(x.extra);
  const int result = (t >> 12) & 0xF, p1 = (t >> 4) & 0xF, p2 = t & 0xF, p3 = (t >> 8) & 0xF;
  if (result > 8) internal_error_M30("depend_on_EXX - P51", "retval problem", t & 0xF000, 0);
  if (p1 > 5) internal_error_M30("depend_on_EXX - P51", "parm 1 problem", p1, 0);
  if ((p2 >= 1 && p2 <= 5) || p2 > 7) internal_error_M30("depend_on_EXX - P51", "parm 2 problem", p2, 0);
  if (p3 != 0 && p3 != 6 && p3 != 7) internal_error_M30("depend_on_EXX - P51", "parm 3 problem", p3, 0);
  if (result != 0 && result != 2) return 1;
  if (p1 >= 2) return 1;
  return p2 || p3 ? 1 : 0;
}

int remove_exx_pairs_P51(FlowGraph* graph) {
  if (!(encoder_state().z80_ext_flags & EXT_ALTERNATE) || !(S().pass_flags & PF_EXPANSION)) return 0;
  GraphRecord* record = graph->graph_record;
  if (record && (record->flags & GR_NO_EXX)) return 0;
  FlowNode* pending = nullptr;
  bool found = false;
  int changed = 0;
  for (FlowNode* n = graph->head.next; n != &graph->head;) {
    FlowNode* following = n->next;
    if (n->kind == LABEL_NODE || n->kind == SWITCH_NODE) {
      pending = nullptr;
    } else if (n->kind == CODE_NODE) {
      const instr_rec* r = instr_of(n);
      if (is_local_transfer(n)) {
        pending = nullptr;
      } else if (r->opcode == op::EXX) {
        found = true;
        if (pending) {
          if (following == pending) following = pending->next;
          erase(graph, pending);
          erase(graph, n);
          pending = nullptr;
          changed = 1;
        } else {
          pending = n;
        }
      } else if (depend_on_EXX(r)) {
        pending = nullptr;
      }
    }
    n = following;
  }
  if (!found && record) record->flags |= GR_NO_EXX;
  if (changed) build_flow_P61(graph);
  return changed;
}

// --- rearrangement ---------------------------------------------------------------------

namespace {

LiveSet uses_and_defs(FlowGraph* graph, FlowNode* n) {
  LiveSet def = 0, use = 0;
  S().hook_create_use(graph, n, &def, &use);
  return normalize_pairs_P54(def | use);
}

bool is_memory(const asm_rec& o) { return (o.kind == AK_DIRECT || o.kind == AK_INDIRECT) && !(o.kind == AK_INDIRECT && o.reg == R_SP); }
// A memory operand whose bytes the live sets do not follow: no variable
// byte, an untracked (volatile) object, or some unknown byte of one.
bool is_untracked(FlowGraph* graph, const asm_rec& o) {
  if (!is_memory(o)) return false;
  return var_bit_P64(graph, static_cast<const VariableByte*>(o.var_byte)) < 0;
}
bool touches_memory(const instr_rec* r) {
  for (int i = 0; i < r->count; ++i)
    if (is_memory(r->op[i])) return true;
  switch (r->opcode) {
    case op::LDD: case op::LDDR: case op::LDI: case op::LDIR: case op::CPD: case op::CPDR: case op::CPI: case op::CPIR:
    case op::IND: case op::INDR: case op::INI: case op::INIR: case op::OTDR: case op::OTIR: case op::OUTD:
    case op::OUTI: case op::OTDM: case op::OTDMR: case op::OTIM: case op::OTIMR:
      return true;
    default: return false;
  }
}
bool untracked_access(FlowGraph* graph, const instr_rec* r) {
  for (int i = 0; i < r->count; ++i)
    if (is_untracked(graph, r->op[i])) return true;
  return touches_memory(r) && r->count == 0;
}

bool is_call_node(FlowNode* n) { return n->kind == CODE_NODE && is_call_P53(instr_of(n)); }

// Whether q stops the copy n from moving back over it.
bool is_barrier(FlowGraph* graph, FlowNode* q, FlowNode* n, LiveSet n_bits) {
  if (q->kind == LABEL_NODE || q->kind == SWITCH_NODE) return true;
  if (q->kind != CODE_NODE) return false;
  if (is_local_transfer(q) || is_call_node(q) || fcn_return_P53(q, false)) return true;
  if (uses_and_defs(graph, q) & n_bits) return true;
  // A store moves over no access that the live sets cannot tell apart.
  const instr_rec* r = instr_of(n);
  if (is_memory(r->op[0])) {
    const instr_rec* s = instr_of(q);
    if (untracked_access(graph, s)) return true;
    if (is_untracked(graph, r->op[0]) && touches_memory(s)) return true;
  }
  return false;
}

bool is_byte_reg(const asm_rec& o) {
  return o.kind == AK_REG && ((o.reg >= R_B && o.reg <= R_L) || (o.reg >= R_IYH && o.reg <= R_A));
}

int move_copies(FlowGraph* graph) {
  int changed = 0;
  for (FlowNode* n = graph->head.next; n != &graph->head;) {
    FlowNode* following = n->next;
    if (n->kind != CODE_NODE) {
      n = following;
      continue;
    }
    const instr_rec* r = instr_of(n);
    if (r->opcode != op::LD || r->count != 2 || !is_byte_reg(r->op[1])) {
      n = following;
      continue;
    }
    const int s = r->op[1].reg;
    const LiveSet n_bits = uses_and_defs(graph, n);
    int passed = 0;
    for (FlowNode* q = n->prev; q != &graph->head; q = q->prev) {
      if (q->kind == CODE_NODE) {
        const instr_rec* qr = instr_of(q);
        if (qr->opcode == op::LD && qr->count == 2 && is_reg(qr->op[0], s)) {
          if (passed > 0) {
            const asm_rec a = r->op[0], b = r->op[1];
            {
              Patch patch(graph, q, false);
              emit(op::LD, &a, &b);
            }
            erase(graph, n);
            changed = 1;
          }
          break;
        }
      }
      if (is_barrier(graph, q, n, n_bits)) break;
      if (q->kind == CODE_NODE) ++passed;
    }
    n = following;
  }
  if (changed) build_flow_P61(graph);
  return changed;
}

struct Steps {
  FlowGraph* graph;
  int32_t pending[2] = {0, 0};  // IX, IY
  int changed = 0;

  static int slot(int r) { return r == R_IX ? 0 : 1; }

  LiveSet live_before(FlowNode* n) {
    // Past the last node nothing is known: everything counts as live.
    return n->kind == ROOT_NODE ? ~LiveSet{0} : live_in_P64(graph, n);
  }

  // Puts the register's pending step into the code before n.
  void flush(int x, FlowNode* n) {
    const int32_t s = pending[slot(x)];
    pending[slot(x)] = 0;
    if (s == 0) return;
    changed = 1;
    const asm_rec xr = static_reg(static_cast<int16_t>(x));
    if (s >= -2 && s <= 2) {
      Patch patch(graph, n, true);
      for (int i = 0; i < (s > 0 ? s : -s); ++i) emit(s > 0 ? op::INC : op::DEC, &xr);
      return;
    }
    // The sets of the walk's start hold: code put in before a node only
    // makes registers deader before it, so what they call free is free.
    const LiveSet live = live_before(n);
    const bool save_flags = live & live_bit(R_CY);
    const auto free = [&](int pair, int hi, int lo) {
      return !(live & (live_bit(pair) | live_bit(hi) | live_bit(lo)));
    };
    int pair = -1;
    if (free(R_BC, R_B, R_C) && (graph->graph_used_regs[0] & 0x2)) pair = R_BC;
    else if (free(R_DE, R_D, R_E) && (graph->graph_used_regs[0] & 0x4)) pair = R_DE;
    else if (free(R_HL, R_H, R_L)) pair = R_HL;
    const asm_rec step = const_op_P50(s, 16);
    Patch patch(graph, n, true);
    if (save_flags) {
      emit(op::PUSH, &kOpAF);
      if (graph->graph_record) graph->graph_record->added_stack += 2;
    }
    switch (pair) {
      case R_BC: case R_DE: {
        const asm_rec rr = static_reg(static_cast<int16_t>(pair));
        emit(op::LD, &rr, &step), emit(op::ADD, &xr, &rr);
        break;
      }
      case R_HL:
        emit(op::EX, &kOpDE, &kOpHL), emit(op::LD, &kOpDE, &step), emit(op::ADD, &xr, &kOpDE),
            emit(op::EX, &kOpDE, &kOpHL);
        break;
      case -1: {
        asm_rec de = kOpDE;
        de.value = ++codegen_state().spill.push_counter;
        emit(op::PUSH, &de), emit(op::LD, &kOpDE, &step), emit(op::ADD, &xr, &kOpDE), emit(op::POP, &de);
        if (graph->graph_record) graph->graph_record->added_stack += 2;
        break;
      }
      default: internal_error_M30("flush_out_delta_reg", "bad register", pair, 0);
    }
    if (save_flags) emit(op::POP, &kOpAF);
  }
  void flush_all(FlowNode* n) {
    flush(R_IX, n);
    flush(R_IY, n);
  }

  void node(FlowNode* n, FlowNode*& following);
};

bool ends_segment(FlowNode* n) {
  if (n->kind == LABEL_NODE || n->kind == SWITCH_NODE) return true;
  if (n->kind != CODE_NODE) return false;
  FlowNode* next = n->next;
  if (next && next->kind == SWITCH_NODE) return true;
  const instr_rec* r = instr_of(n);
  if (is_local_transfer(n) || r->opcode == op::JP || r->opcode == op::JR || fcn_return_P53(n, false)) return true;
  if (is_call_P53(r)) {
    const asm_rec& x = r->op[r->count - 1];
    if ((x.flags2 & 0x4) && x.reg >= 80 && x.reg <= 85) return true;
  }
  return r->opcode == op::RET || r->opcode == op::RETI || r->opcode == op::RETN;
}

void Steps::node(FlowNode* n, FlowNode*& following) {
  if (ends_segment(n)) {
    flush_all(n);
    return;
  }
  if (n->kind != CODE_NODE) return;
  instr_rec* r = instr_of(n);
  for (int i = 0; i < r->count; ++i) {
    asm_rec& o = r->op[i];
    if (!is_indexed(o)) continue;
    const int32_t d = o.value + pending[slot(o.reg)];
    if (pending[slot(o.reg)] != 0 && d >= -126 && d <= 126 && !is_shared_instr(r)) {
      o.value = d;
      code_info(n)->bytes = static_cast<int16_t>(get_byte_count_P61(n));
      changed = 1;
      return;
    }
    break;
  }
  if ((r->opcode == op::INC || r->opcode == op::DEC) && r->count == 1 && r->op[0].kind == AK_REG && is_index(r->op[0].reg)) {
    pending[slot(r->op[0].reg)] += r->opcode == op::INC ? 1 : -1;
    following = n->next;
    erase(graph, n);
    changed = 1;
    return;
  }
  if (r->opcode == op::ADD && r->count == 2 && r->op[0].kind == AK_REG && is_index(r->op[0].reg) &&
      r->op[1].kind == AK_REG) {
    FlowNode* p = n->prev;
    const instr_rec* l = p && p->kind == CODE_NODE ? instr_of(p) : nullptr;
    // The ADD sets the carry; folded, nothing does.
    if (l && l->opcode == op::LD && l->count == 2 && is_reg(l->op[0], r->op[1].reg) && l->op[1].kind == AK_IMMEDIATE &&
        (l->op[1].flags & VK_CONST) && !l->op[1].expr && !(live_of(n) & live_bit(R_CY))) {
      pending[slot(r->op[0].reg)] += static_cast<int16_t>(l->op[1].value);
      following = n->next;
      erase(graph, n);
      changed = 1;
      return;
    }
  }
  if (!pending[0] && !pending[1]) return;
  LiveSet def = 0, use = 0;
  S().hook_create_use(graph, n, &def, &use);
  const bool reads_ix = use & live_bit(R_IX), reads_iy = use & live_bit(R_IY);
  if (reads_ix && reads_iy && pending[0] && pending[1])
    internal_error_M30("index_force_update", "bad bit pattern", 0, 0);
  for (int x : {R_IX, R_IY}) {
    const int hi = x == R_IX ? R_IXH : R_IYH, lo = x == R_IX ? R_IXL : R_IYL;
    if (!pending[slot(x)]) continue;
    if (use & live_bit(x)) {
      flush(x, n);
    } else if ((def & live_bit(x)) && (def & live_bit(hi)) && (def & live_bit(lo)) && !(use & (live_bit(hi) | live_bit(lo)))) {
      pending[slot(x)] = 0;
    } else if (def & (live_bit(hi) | live_bit(lo))) {
      flush(x, n);
    }
  }
}

}  // namespace

int rearrange_code_P51(FlowGraph* graph) {
  const uint32_t flags = S().pass_flags;
  if (!(flags & PF_EXPANSION) || !(flags & PF_LIVE_DEAD) || !S().hook_create_use) return 0;
  codegen_state().current_graph = graph;
  int changed = move_copies(graph);
  if (front_end().words->opt_level <= 5) return changed;
  build_live_dead_P64(graph);
  Steps steps{graph};
  for (FlowNode* n = graph->head.next; n != &graph->head;) {
    FlowNode* following = n->next;
    steps.node(n, following);
    n = following;
  }
  // Steps still pending at the end of the code stay in IX and IY.
  steps.flush_all(&graph->head);
  build_flow_P61(graph);
  return changed | steps.changed;
}

}  // namespace codegen
