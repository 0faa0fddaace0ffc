/*
 * Keeps linked lists of facts about what registers hold and carries them through a function's flow
 * graph. Records and facts are recycled through free lists in shared state, and the operations
 * reach one another through the hook slots of the graph settings, so a target can replace one and
 * the others follow. build_deep_reg_info_P62 walks the graph until the records stored at labels,
 * switches and jumps stop changing. optimize_register_info_P62 then walks once more, offers the
 * code nodes to the target with the contents before them, and gives the stored records back. The
 * hooks must be installed before records are used.
 */
#include "compiler/codegen/reg_info.h"

#include <cstring>

#include "compiler/codegen/branch_passes.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/codegen/variables.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

GraphSettings& S() { return graph_settings_P60(); }

const VariableByte* byte_of(const Fact* f) { return static_cast<const VariableByte*>(f->ref); }

bool same_byte(const void* a, const void* b) { return S().hook_same_variable(a, b) != 0; }

// The fact must already be unlinked, because its next field is reused for the free list. An
// address fact owns one hold on its handle, which is given back here; the ref of a memory fact is
// borrowed and needs nothing.
void release_fact(Fact* f) {
  RegInfoState& st = reg_info_state();
#ifndef NDEBUG
  // A double release would make two facts share one record later on.
  for (const Fact* x = st.free_facts; x; x = x->next)
    if (x == f) internal_error_M30("free_reg_info_node - P62", "node freed twice", 0, 0);
#endif
  if (f->kind == FACT_ADDRESS && S().hook_release_address_constant) S().hook_release_address_constant(const_cast<void*>(f->ref));
  f->next = st.free_facts;
  st.free_facts = f;
}

// The copy is returned unlinked. An address fact takes its own hold on the handle; without it,
// releasing one of the two facts would take the handle away from the other.
Fact* copy_fact(const Fact* f) {
  Fact* c = new_fact_P62();
  c->ref = f->ref;
  c->value = f->value;
  c->offset = f->offset;
  c->kind = f->kind;
  if (c->kind == FACT_ADDRESS && S().hook_hold_address_constant) c->ref = S().hook_hold_address_constant(const_cast<void*>(c->ref));
  return c;
}

// Unlinks and releases the facts of a list that `drop` selects.
template <typename Pred>
void drop_facts(Fact** list, Pred drop) {
  // link points at the pointer that leads to the current fact, so the head and inner facts are
  // unlinked alike. Unlinking must come before release_fact, which overwrites next. drop may also
  // change the fact it is shown, as store_op_P62 does with offsets.
  for (Fact** link = list; *link;) {
    Fact* f = *link;
    if (drop(f)) {
      *link = f->next;
      release_fact(f);
    } else {
      link = &f->next;
    }
  }
}

bool is_const_imm(const asm_rec& o) { return o.kind == AK_IMMEDIATE && (o.flags & VK_MASK) == VK_CONST; }
bool is_reloc_imm(const asm_rec& o) { return o.kind == AK_IMMEDIATE && (o.flags & VK_MASK) == VK_RELOC; }

}  // namespace

RegInfoState& reg_info_state() { return codegen_state().reg_info; }

// --- records and facts -----------------------------------------------------------------

RegInfo* new_reg_info_P62() {
  RegInfoState& st = reg_info_state();
  RegInfo* r = st.free_records;
  if (r)
    st.free_records = r->link;
  else
    r = static_cast<RegInfo*>(front_end().allocate(sizeof(RegInfo)));
  std::memset(static_cast<void*>(r), 0, sizeof(RegInfo));
  return r;
}

// The lists must have been emptied before: reuse zeroes the record, and facts still hanging on it
// would not get back to the free list.
void free_reg_info_P62(RegInfo* record) {
  if (!record) return;
  record->link = reg_info_state().free_records;
  reg_info_state().free_records = record;
}

Fact* new_fact_P62() {
  RegInfoState& st = reg_info_state();
  Fact* f = st.free_facts;
  if (f)
    st.free_facts = f->next;
  else
    f = static_cast<Fact*>(front_end().allocate(sizeof(Fact)));
  std::memset(static_cast<void*>(f), 0, sizeof(Fact));
  return f;
}

void free_fact_list_P62(Fact* list) {
  while (list) {
    Fact* next = list->next;
    release_fact(list);
    list = next;
  }
}

Fact* copy_fact_list_P62(const Fact* list) {
  Fact* out = nullptr;
  for (const Fact* f = list; f; f = f->next) {
    Fact* c = copy_fact(f);
    // Prepending reverses the order, so facts A, B come out as B, A. reg_info_equal_P62 and
    // join_reg_info_P62 search whole lists and do not depend on it.
    c->next = out;
    out = c;
  }
  return out;
}

RegInfo* copy_reg_info_P62(const RegInfo* record) {
  RegInfo* r = S().hook_new_reg_info();
  r->flag_mask = record->flag_mask;
  r->exact = record->exact;
  r->alternate = record->alternate;
  for (int i = 0; i < kFactRegs; ++i) r->lists[i] = S().hook_copy_item_list(record->lists[i]);
  return r;
}

void forget_reg_P62(RegInfo* record, int reg) {
  free_fact_list_P62(record->lists[reg]);
  record->lists[reg] = nullptr;
}

void clear_reg_info_P62(RegInfo* record) {
  for (int i = 0; i < kFactRegs; ++i) S().hook_forget_reg(record, i);
}

// Facts match by kind and then by content: equal constants, the same byte at the same offset, or
// handles the hook calls the same. A fact v + 2 therefore does not match a plain v.
int reg_info_member(const Fact* fact, const Fact* list) {
  for (const Fact* f = list; f; f = f->next) {
    if (f->kind != fact->kind) continue;
    switch (f->kind) {
      case FACT_CONST:
        if (f->value == fact->value) return 1;
        break;
      case FACT_MEMORY:
        if (same_byte(f->ref, fact->ref) && f->offset == fact->offset) return 1;
        break;
      case FACT_ADDRESS:
        if (S().hook_same_address_constant(f->ref, fact->ref)) return 1;
        break;
      default: internal_error_M30("reg_info_member - P62", "illegal type", f->kind, 0);
    }
  }
  return 0;
}

// The result is the intersection, since where two paths meet a fact holds only if both bring it.
// If record knows A as 5 and as v while other knows it as v, the constant is dropped and v stays.
// other is left alone.
RegInfo* join_reg_info_P62(RegInfo* record, const RegInfo* other) {
  if (record == other) return record;
  for (int i = 0; i < kFactRegs; ++i) {
    const Fact* theirs = other->lists[i];
    drop_facts(&record->lists[i], [&](const Fact* f) { return !reg_info_member(f, theirs); });
  }
  return record;
}

// Equal counts plus membership in one direction are enough as long as a list holds no duplicate
// facts. Order is ignored, which matters because copying a list reverses it.
int reg_info_equal_P62(const RegInfo* a, const RegInfo* b) {
  if (a == b) return 1;
  if (!a || !b) return 0;
  for (int i = 0; i < kFactRegs; ++i) {
    if (count_facts_P62(a, i) != count_facts_P62(b, i)) return 0;
    for (const Fact* f = a->lists[i]; f; f = f->next)
      if (!reg_info_member(f, b->lists[i])) return 0;
  }
  return 1;
}

int reg_info_covered_P62(const RegInfo* a, const RegInfo* b) {
  for (int i = 0; i < kFactRegs; ++i) {
    if (!a->lists[i]) continue;
    if (!b->lists[i] || !reg_info_member(a->lists[i], b->lists[i])) return 0;
  }
  return 1;
}

int count_facts_P62(const RegInfo* record, int reg) {
  if (!record) return 0;
  int n = 0;
  for (const Fact* f = record->lists[reg]; f; f = f->next) ++n;
  return n;
}

Fact* first_constant_fact_P62(RegInfo* record, int reg) {
  for (Fact* f = record->lists[reg]; f; f = f->next)
    if (f->kind == FACT_CONST) return f;
  return nullptr;
}

Fact* first_address_fact_P62(RegInfo* record, int reg) {
  for (Fact* f = record->lists[reg]; f; f = f->next)
    if (f->kind == FACT_ADDRESS) return f;
  return nullptr;
}

int holds_operand_P62(const RegInfo* record, int reg, const asm_rec& operand, int exact) {
  if (is_const_imm(operand) || is_reloc_imm(operand)) return 0;
  if (!operand.var_byte) return 0;
  for (const Fact* f = record->lists[reg]; f; f = f->next)
    if (f->kind == FACT_MEMORY && same_byte(f->ref, operand.var_byte) && (!exact || f->offset == 0)) return 1;
  return 0;
}

// Turns an operand into an unlinked fact that the caller owns. Null means the contents cannot be
// described: no hook for address constants, no variable byte, an end marker, or an owner without
// VR_TRACKABLE. Loading such an operand leaves the register with an empty list.
Fact* get_reg_info_node_P62(const asm_rec& operand) {
  if (is_const_imm(operand)) {
    Fact* f = new_fact_P62();
    f->kind = FACT_CONST;
    f->value = operand.value;
    return f;
  }
  if (is_reloc_imm(operand)) {
    if (!S().hook_make_address_constant) return nullptr;
    Fact* f = new_fact_P62();
    f->kind = FACT_ADDRESS;
    f->ref = S().hook_make_address_constant(operand);
    return f;
  }
  const auto* b = static_cast<const VariableByte*>(operand.var_byte);
  if (!b || (b->flags & VB_END_MARKER) || !b->owner || !(b->owner->flags & VR_TRACKABLE)) return nullptr;
  Fact* f = new_fact_P62();
  f->kind = FACT_MEMORY;
  f->ref = b;
  return f;
}

Fact* set_constant_P62(RegInfo* record, int reg, int32_t value) {
  Fact* c = S().hook_constant_item(record, reg);
  if (c && c->value == value) return c;
  S().hook_forget_reg(record, reg);
  Fact* f = new_fact_P62();
  f->kind = FACT_CONST;
  f->value = value;
  record->lists[reg] = f;
  return f;
}

// Rewrites the head fact in place and leaves the rest of the list, so it suits a register with at
// most one fact, such as the carry. constant_of_P62 reads the same head. An address handle is
// released first because ref is overwritten below.
void put_constant_P62(RegInfo* record, int reg, int32_t value) {
  Fact* f = record->lists[reg];
  if (!f) {
    f = new_fact_P62();
    record->lists[reg] = f;
  } else if (f->kind == FACT_ADDRESS && S().hook_release_address_constant) {
    S().hook_release_address_constant(const_cast<void*>(f->ref));
  }
  f->kind = FACT_CONST;
  f->value = value;
  f->ref = nullptr;
  f->offset = 0;
}

int32_t constant_of_P62(const RegInfo* record, int reg) {
  const Fact* f = record->lists[reg];
  return f ? f->value : -1;
}

// Loading what the register already holds, a variable at offset 0 or the same constant, keeps its
// other facts too. Otherwise the old list goes, and the new fact, or null for an operand that
// cannot be described, becomes the list.
void load_reg_P62(RegInfo* record, int reg, const asm_rec& operand) {
  if (S().hook_holds_variable(record, reg, operand, 1)) return;
  Fact* f = S().hook_operand_item(operand);
  if (f && f->kind == FACT_CONST) {
    const Fact* c = S().hook_constant_item(record, reg);
    if (c && c->value == f->value) {
      release_fact(f);
      return;
    }
  }
  S().hook_forget_reg(record, reg);
  record->lists[reg] = f;
}

void kill_operand_P62(RegInfo* record, const asm_rec& operand, int except_reg) {
  if (is_const_imm(operand) || !operand.var_byte) return;
  for (int i = 0; i < kFactRegs; ++i) {
    if (i == except_reg) continue;
    drop_facts(&record->lists[i],
               [&](const Fact* f) { return f->kind == FACT_MEMORY && same_byte(f->ref, operand.var_byte); });
  }
}

// Records that reg was written to operand. The stale facts on the memory are removed or rebased
// first, and the fresh fact is linked last so that this removal cannot take it away.
void store_op_P62(RegInfo* record, int reg, const asm_rec& operand) {
  Fact* fresh = S().hook_operand_item(operand);
  if (fresh && fresh->kind == FACT_CONST) internal_error_M30("store_op_P62", "store to imm?", reg, 0);
  // Rebasing needs reg to hold the operand's old value plus some c. With HL known as v + 3,
  // storing HL into v makes the new v the old one plus 3; a DE that was v + 5 is then the new v +
  // 2.
  if (reg_info_state().offset_facts_enabled && operand.var_byte && find_reg_holding_P62(record, reg, reg, operand, 0) != R_NONE) {
    const int32_t c = remove_operand_facts_P62(record, reg, operand.var_byte);
    if (c > kMaxFactOffset || c < -kMaxFactOffset) {
      S().hook_kill_stored(record, operand, R_NONE);
    } else {
      // The memory now holds the old value plus c: every register that held
      // the old value plus k holds the new one plus k - c.
      for (int i = 0; i < kFactRegs; ++i)
        drop_facts(&record->lists[i], [&](Fact* f) {
          if (f->kind != FACT_MEMORY || !same_byte(f->ref, operand.var_byte)) return false;
          f->offset -= c;
          return f->offset > kMaxFactOffset || f->offset < -kMaxFactOffset;
        });
    }
  } else {
    S().hook_kill_stored(record, operand, R_NONE);
  }
  if (fresh) {
    fresh->next = record->lists[reg];
    record->lists[reg] = fresh;
  }
}

// Returns the offset of the last fact removed, or 0 when none matched, so 0 alone does not tell
// whether something was removed.
int32_t remove_operand_facts_P62(RegInfo* record, int reg, const void* var_byte) {
  int32_t last = 0;
  drop_facts(&record->lists[reg], [&](const Fact* f) {
    if (f->kind != FACT_MEMORY || !same_byte(f->ref, var_byte)) return false;
    last = f->offset;
    return true;
  });
  return last;
}

// Called when the register's value moves by delta, so that v becomes v + delta. A memory fact
// survives only if offset facts are enabled, delta is not zero and the new offset is within the
// limit: 3998 moved by 5 gives 4003, and the fact is released.
void shift_memory_facts_P62(RegInfo* record, int reg, int32_t delta) {
  const bool offsets = reg_info_state().offset_facts_enabled;
  for (Fact** link = &record->lists[reg]; *link;) {
    Fact* f = *link;
    if (f->kind != FACT_MEMORY) {
      link = &f->next;
      continue;
    }
    for (int i = 0; i < kFactRegs; ++i)
      if (i != reg) remove_operand_facts_P62(record, i, f->ref);
    const int32_t moved = f->offset + delta;
    if (offsets && delta != 0 && moved >= -kMaxFactOffset && moved <= kMaxFactOffset) {
      f->offset = moved;
      link = &f->next;
    } else {
      *link = f->next;
      release_fact(f);
    }
  }
}

void drop_marked_facts_P62(Fact** list) {
  drop_facts(list, [](const Fact* f) {
    return f->kind == FACT_MEMORY && byte_of(f)->owner && (byte_of(f)->owner->flags & VR_AGGREGATE);
  });
}

void forget_marked_facts_P62(RegInfo* record) {
  for (int i = 0; i < kFactRegs; ++i)
    if (record->lists[i]) S().hook_drop_marked_items(&record->lists[i]);
}

Fact* get_variable_info_node_P62(RegInfo* record, int reg, const asm_rec& operand, int must) {
  for (Fact* f = record->lists[reg]; f; f = f->next)
    if (f->kind == FACT_MEMORY && operand.var_byte && same_byte(f->ref, operand.var_byte)) return f;
  if (must) internal_error_M30("get_variable_info_node_P62", "not found", reg, 0);
  return nullptr;
}

// Searches from first to last, both inclusive, and returns the first register that holds the
// operand, or R_NONE. For an immediate, the first fact of the matching kind in a list decides for
// that register.
int find_reg_holding_P62(const RegInfo* record, int first, int last, const asm_rec& operand, int exact) {
  if (last > kFactRegs - 1) last = kFactRegs - 1;
  void* handle = nullptr;
  // One handle serves the whole search as the value to compare with and is given back after the
  // loop, so the loop must not return early.
  if (is_reloc_imm(operand) && S().hook_make_address_constant) handle = S().hook_make_address_constant(operand);
  int found = R_NONE;
  for (int r = first; r <= last && found == R_NONE; ++r) {
    const Fact* head = record->lists[r];
    if (is_const_imm(operand)) {
      for (const Fact* f = head; f; f = f->next)
        if (f->kind == FACT_CONST) {
          if (f->value == operand.value) found = r;
          break;
        }
    } else if (is_reloc_imm(operand)) {
      for (const Fact* f = head; f && handle; f = f->next)
        if (f->kind == FACT_ADDRESS) {
          if (S().hook_same_address_constant(f->ref, handle)) found = r;
          break;
        }
    } else if (S().hook_holds_variable(record, r, operand, exact)) {
      found = r;
    }
  }
  if (handle && S().hook_release_address_constant) S().hook_release_address_constant(handle);
  return found;
}

void drop_address_facts_P62(RegInfo* record, int reg) {
  drop_facts(&record->lists[reg], [](const Fact* f) { return f->kind == FACT_ADDRESS; });
}

void copy_reg_facts_P62(RegInfo* record, int from, int to) {
  if (from == to) return;
  // The copy is taken before the target is forgotten, because the forget hook may clear
  // overlapping registers. If to is a pair and from is one of its halves, from would otherwise
  // already be empty.
  Fact* copy = S().hook_copy_item_list(record->lists[from]);
  S().hook_forget_reg(record, to);
  record->lists[to] = copy;
}

// Adds the knowledge that the register is zero without losing its other facts: a register that
// holds v and is found to be zero keeps both.
void set_constant_zero_P62(RegInfo* record, int reg) {
  if (Fact* c = first_constant_fact_P62(record, reg)) {
    c->value = 0;
    return;
  }
  Fact* f = new_fact_P62();
  f->kind = FACT_CONST;
  f->next = record->lists[reg];
  record->lists[reg] = f;
}

namespace {
int same_pointer(const void* a, const void* b) { return a && b && a == b ? 1 : 0; }
int same_handle(const void* a, const void* b) { return a == b ? 1 : 0; }
}  // namespace

// Fills slots that are still null, so a target's hook set earlier stays. The slots for update,
// split, optimize, function entry and for making, holding and releasing address constants get no
// default; their users here test for null.
void install_reg_info_defaults_P62(GraphSettings& s) {
  if (!s.hook_new_reg_info) s.hook_new_reg_info = new_reg_info_P62;
  if (!s.hook_free_reg_info) s.hook_free_reg_info = free_reg_info_P62;
  if (!s.hook_copy_reg_info) s.hook_copy_reg_info = copy_reg_info_P62;
  if (!s.hook_copy_item_list) s.hook_copy_item_list = copy_fact_list_P62;
  if (!s.hook_clear_reg_info) s.hook_clear_reg_info = clear_reg_info_P62;
  if (!s.hook_forget_reg) s.hook_forget_reg = forget_reg_P62;
  if (!s.hook_join_reg_info) s.hook_join_reg_info = join_reg_info_P62;
  if (!s.hook_constant_item) s.hook_constant_item = first_constant_fact_P62;
  if (!s.hook_address_item) s.hook_address_item = first_address_fact_P62;
  if (!s.hook_holds_variable) s.hook_holds_variable = holds_operand_P62;
  if (!s.hook_operand_item) s.hook_operand_item = get_reg_info_node_P62;
  if (!s.hook_set_constant) s.hook_set_constant = set_constant_P62;
  if (!s.hook_put_constant) s.hook_put_constant = put_constant_P62;
  if (!s.hook_constant_of) s.hook_constant_of = constant_of_P62;
  if (!s.hook_load_reg) s.hook_load_reg = load_reg_P62;
  if (!s.hook_store_reg) s.hook_store_reg = store_op_P62;
  if (!s.hook_kill_stored) s.hook_kill_stored = kill_operand_P62;
  if (!s.hook_shift_variable_items) s.hook_shift_variable_items = shift_memory_facts_P62;
  if (!s.hook_forget_marked_items) s.hook_forget_marked_items = forget_marked_facts_P62;
  if (!s.hook_drop_marked_items) s.hook_drop_marked_items = drop_marked_facts_P62;
  if (!s.hook_variable_item) s.hook_variable_item = get_variable_info_node_P62;
  if (!s.hook_reg_info_equal) s.hook_reg_info_equal = reg_info_equal_P62;
  if (!s.hook_reg_info_covered) s.hook_reg_info_covered = reg_info_covered_P62;
  if (!s.hook_same_variable) s.hook_same_variable = same_pointer;
  if (!s.hook_same_address_constant) s.hook_same_address_constant = same_handle;
}

// --- propagation -------------------------------------------------------------------------

namespace {

void*& seminfo_slot(FlowNode* n) {
  switch (n->kind) {
    case CODE_NODE: return code_info(n)->seminfo;
    case LABEL_NODE: return static_cast<LabelNodeInfo*>(n->payload)->seminfo;
    default: return static_cast<SwitchNodeInfo*>(n->payload)->seminfo;
  }
}
RegInfo* seminfo(FlowNode* n) { return static_cast<RegInfo*>(seminfo_slot(n)); }
// The node owns its record: the old one is cleared and freed, and r passes to the node. r must
// therefore not be the record already stored there. Null just removes the old record.
void set_seminfo(FlowNode* n, RegInfo* r) {
  if (RegInfo* old = seminfo(n)) {
    S().hook_clear_reg_info(old);
    S().hook_free_reg_info(old);
  }
  seminfo_slot(n) = r;
}
void release(RegInfo* r) {
  if (!r) return;
  S().hook_clear_reg_info(r);
  S().hook_free_reg_info(r);
}

// A JP or DJNZ to a label of the graph: its taken edge carries contents.
bool jumps_to_label(FlowNode* n) {
  if (n->kind != CODE_NODE || !is_local_transfer(n)) return false;
  const int16_t opcode = code_info(n)->instr->opcode;
  return opcode == op::JP || opcode == op::DJNZ || opcode == op::JR;
}

bool has_successor(FlowNode* n, FlowNode* s) {
  for (uint32_t i = 0; i < n->succ_count; ++i)
    if (n->succ[i] == s) return true;
  return false;
}

RegInfo* empty_copy() { return S().hook_new_reg_info(); }

// The contents that flow into label `l` from predecessor `p`: a jump's or
// a switch's own record when its edge leads to `l`, else the running one.
RegInfo* flow_info_rec(FlowNode* p, FlowNode* l, RegInfo* running, int& fall_throughs) {
  if (p->kind != CODE_NODE && p->kind != SWITCH_NODE && p->kind != LABEL_NODE)
    internal_error_M30("flow_info_rec - P63", "too many fall through", p->kind, 0);
  if (p->kind == SWITCH_NODE && seminfo(p)) return seminfo(p);
  // A conditional jump to another label also falls into `l`: that edge
  // carries the fall-through contents, not the jump's.
  if (p->kind == CODE_NODE && seminfo(p) && jumps_to_label(p) &&
      destination_P53(code_info(p)->instr) == static_cast<LabelNodeInfo*>(l->payload)->am)
    return seminfo(p);
  if (++fall_throughs > 1) internal_error_M30("flow_info_rec - P63", "too many fall through", fall_throughs, 0);
  return running;
}

bool is_local_branch_node(FlowNode* n) { return n->kind == CODE_NODE && is_local_branch(n); }

}  // namespace

// Iterates to a fixed point. Records start empty, so on the first round a jump from further down
// brings no facts to the label above it; what its edge carries is seen on the next round. The walk
// repeats until a whole round reports no change.
void build_deep_reg_info_P62(FlowGraph* graph) {
  // Without a target's tracking nothing can be learnt.
  if (!S().hook_update_info_rec) return;
  remove_dead_code_P63(graph);
  remove_jumps_to_next_P63(graph);
  FlowNode* root = &graph->head;
  for (FlowNode* n = graph->head.next; n != root; n = n->next) {
    if (n->kind == LABEL_NODE || n->kind == SWITCH_NODE || jumps_to_label(n))
      set_seminfo(n, empty_copy());
    else if (n->kind == CODE_NODE && seminfo(n))
      set_seminfo(n, nullptr);
  }
  if (!graph->reg_info_b) graph->reg_info_b = S().hook_new_reg_info();
  RegInfo* entry = static_cast<RegInfo*>(graph->reg_info_b);
  RegInfo* r = nullptr;
  uint32_t rounds = 0;
  for (bool changed = true; changed;) {
    changed = false;
    ++rounds;
    S().hook_clear_reg_info(entry);
    entry->flag_mask = entry->exact = entry->alternate = 0;
    if (S().hook_function_enter) S().hook_function_enter(entry, graph);
    release(r);
    r = S().hook_copy_reg_info(entry);
    for (FlowNode* n = graph->head.next; n != root; n = n->next) {
      switch (n->kind) {
        case USER_NODE:
        case CVM_NODE: continue;
        case CODE_NODE: {
          const instr_rec* instr = code_info(n)->instr;
          S().hook_update_info_rec(r, graph, n, instr);
          if (jumps_to_label(n)) {
            // The taken edge gets its own copy after the instruction's effect, because the split
            // may teach the two edges different things: after JP Z the taken side can learn that a
            // register is zero, while r, the fall-through side, cannot.
            RegInfo* t = S().hook_copy_reg_info(r);
            if (is_local_branch(n) && S().hook_split_on_condition) S().hook_split_on_condition(instr, r, t);
            if (!S().hook_reg_info_equal(seminfo(n), t)) changed = true;
            set_seminfo(n, t);
          }
          break;
        }
        case SWITCH_NODE:
          if (!S().hook_reg_info_equal(r, seminfo(n))) {
            changed = true;
            set_seminfo(n, S().hook_copy_reg_info(r));
          }
          break;
        case LABEL_NODE: {
          if (n->pred_count == 0) {
            S().hook_clear_reg_info(r);
            r->flag_mask = r->exact = 0;
            if (!S().hook_reg_info_equal(seminfo(n), r)) set_seminfo(n, S().hook_copy_reg_info(r));
            break;
          }
          int fall_throughs = 0;
          // When the code above does not run into the label, the running record is no valid start
          // for the intersection, so a copy of the first predecessor's record replaces it. The
          // counter is reset because the loop below visits that predecessor again.
          if (!is_fall_through_P61(graph, n)) {
            RegInfo* first = S().hook_copy_reg_info(flow_info_rec(n->pred[0], n, r, fall_throughs));
            fall_throughs = 0;
            release(r);
            r = first;
          }
          for (uint32_t i = 0; i < n->pred_count; ++i) {
            RegInfo* in = flow_info_rec(n->pred[i], n, r, fall_throughs);
            if (in != r) S().hook_join_reg_info(r, in);
          }
          if (!seminfo(n) || !S().hook_reg_info_equal(seminfo(n), r)) {
            changed = true;
            set_seminfo(n, S().hook_copy_reg_info(r));
          }
          break;
        }
        default: internal_error_M30("build_deep_reg_info_P62", "unknown node type", n->kind, 0);
      }
      // When control cannot pass from n to the next code node, as after an unconditional jump, the
      // running contents must not leak into it.
      FlowNode* following = next_code_node_P61(n->next);
      if (following && !has_successor(n, following)) {
        S().hook_clear_reg_info(r);
        r->flag_mask = r->exact = 0;
      }
    }
  }
  release(r);
  reg_info_state().propagation_rounds = rounds;
}

// Walks the graph once with the propagated records. A label's stored record replaces the running
// one, and code nodes advance it, so the hook sees the contents before n. Returns 1 if something
// was replaced, and 0 also when the pass is off or a needed hook is missing.
int optimize_register_info_P62(FlowGraph* graph) {
  if (!(S().pass_flags & PF_REG_INFO) || !S().hook_optimize_reg_info || !S().hook_update_info_rec) return 0;
  codegen_state().current_graph = graph;
  build_deep_reg_info_P62(graph);
  int changed = 0;
  RegInfo* r = S().hook_copy_reg_info(static_cast<RegInfo*>(graph->reg_info_b));
  FlowNode* root = &graph->head;
  for (FlowNode* n = graph->head.next; n != root;) {
    FlowNode* after = n->next;
    if (n->kind == LABEL_NODE) {
      release(r);
      r = S().hook_copy_reg_info(seminfo(n));
    } else if (n->kind == CODE_NODE) {
      start_patch_P61(graph, n, false);
      const int replaced = S().hook_optimize_reg_info(graph, n, r);
      end_patch_P61(graph);
      if (!replaced) {
        if (seminfo(n) && is_local_branch_node(n) && S().hook_split_on_condition)
          S().hook_split_on_condition(code_info(n)->instr, r, seminfo(n));
        S().hook_update_info_rec(r, graph, n, code_info(n)->instr);
      } else {
        // The replacement nodes lie between n and after. The record is advanced over them instead
        // of over n, since they are what will run, and n is discarded afterwards.
        for (FlowNode* m = n->next; m != after; m = m->next) {
          if (m->kind != CODE_NODE) internal_error_M30("optimize_register_info_P62", "bad delete", m->kind, 0);
          S().hook_update_info_rec(r, graph, m, code_info(m)->instr);
        }
        set_seminfo(n, nullptr);
        discard_node_P61(graph, n, true);
        changed = 1;
      }
    }
    n = after;
  }
  release(r);
  for (FlowNode* n = graph->head.next; n != root; n = n->next)
    if (n->kind == LABEL_NODE || n->kind == SWITCH_NODE || n->kind == CODE_NODE) set_seminfo(n, nullptr);
  // Nodes were inserted without arcs.
  if (changed) build_flow_P61(graph);
  return changed;
}

}  // namespace codegen
