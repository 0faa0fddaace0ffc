/*
 * Cleans up the control flow of one function's graph, editing its nodes and arcs in place. A pass
 * first tests its bits in pass_flags, then works on succ and pred arcs that it builds itself or
 * that the caller says are current. A jump's target is held twice, as an arc and as the am in its
 * instruction or switch table, so code that redirects a jump has to change both.
 * remove_unneeded_branches_P63 merges labels, then walks the nodes once and tries each local
 * rewrite on a node in turn. Hoisting compares the two sides of a branch and needs fresh arcs
 * after each success. Jumps from other graphs are reached through the shared index of jumps by
 * target.
 */
#include "compiler/codegen/branch_passes.h"

#include <vector>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

GraphSettings& settings() { return graph_settings_P60(); }
// Needs all the given bits at once: hoisting passes PF_HOIST | PF_LIVE_DEAD and stays off when
// just one of them is set.
bool enabled(uint32_t bits) { return (settings().pass_flags & bits) == bits; }
// The node list is a ring closed by the graph's own head, so walks start at head.next and end when
// they are back here; head itself carries no code.
FlowNode* root(FlowGraph* graph) { return &graph->head; }

bool library_target(const asm_rec& target) { return (target.flags2 & (0x4 | 0x800)) != 0; }
bool leaves(FlowNode* node) { return (code_info(node)->code_flags & CF_LEAVES_GRAPH) != 0; }
bool shared_entry(FlowNode* label) { return (label_info_of(label)->label_flags & LF_SHARED_ENTRY) != 0; }
const void* am_of(FlowNode* label) { return label_info_of(label)->am; }

// A JP or DJNZ whose last operand names a label rather than a routine.
bool jumps_to_label(const instr_rec* r) {
  // The target is the last operand because a conditional JP has its condition first: JP Z,L has
  // count 2 and names L in op[1]. Testing count first keeps count - 1 from going below zero.
  return (r->opcode == op::JP || r->opcode == op::DJNZ) && r->count >= 1 && !library_target(r->op[r->count - 1]);
}

bool has_arc(FlowNode** array, uint32_t count, FlowNode* n) {
  // Callers ask this before add_flow_P61 so that two nodes are not joined twice, as when both ways
  // out of a branch come to lead to one label.
  for (uint32_t i = 0; i < count; ++i)
    if (array[i] == n) return true;
  return false;
}

// Points the node's jump at `am`; the index of jumps by target learns it.
void set_destination(FlowNode* n, const void* am) {
  // The instruction is changed before the index is told, since note_jump_target_P61 gets only the
  // node's info and must find the new target in it. The hook is called without a null test, so the
  // settings have to supply it.
  settings().hook_set_destination(code_info(n)->instr, am);
  note_jump_target_P61(code_info(n));
}

bool is_local_label(const void* am) { return front_end().label_info(am).kind == -2; }

FlowNode* target_label(FlowGraph* graph, FlowNode* transfer) {
  // Goes by the am in the instruction and not by the arcs, so it gives the jump target even for a
  // conditional jump that also falls through.
  return find_label_P61(graph, destination_P53(code_info(transfer)->instr));
}

// The first node after a run of labels, each of which must flow on to
// exactly one node.
FlowNode* past_labels(FlowNode* n, const char* function, const char* diagnostic) {
  // A null start comes back as null. The result may be a switch or other node that is not code, so
  // callers test its kind before they read code info.
  while (n && n->kind == LABEL_NODE) {
    if (n->succ_count != 1) internal_error_M30(function, diagnostic, static_cast<int32_t>(n->succ_count), 0);
    n = n->succ[0];
  }
  return n;
}

// Moves every arc into `from` over to `into` and points the jumps and
// switch entries that named `from` at `into`.
void fold_label(FlowGraph* graph, FlowNode* into, FlowNode* from) {
  const void* into_am = am_of(into);
  const void* from_am = am_of(from);
  // remove_flow_P61 takes the arc out of pred, so index 0 is a new predecessor each time and the
  // loop ends when none is left.
  while (from->pred_count) {
    FlowNode* p = from->pred[0];
    remove_flow_P61(graph, p, from);
    // This is the fall from the kept label into the folded one; moved over, it would make `into`
    // its own successor.
    if (p == into) continue;
    add_flow_P61(graph, p, into);
    if (p->kind == CODE_NODE) {
      // The old target needs no check here: `into` stands directly before `from`, so another code
      // node with an arc to `from` has it by jumping, not by falling in.
      if (jumps_to_label(code_info(p)->instr)) set_destination(p, into_am);
    } else if (p->kind == SWITCH_NODE) {
      auto* s = static_cast<SwitchNodeInfo*>(p->payload);
      bool found = false;
      // The switch has one arc to the label but may name it in several entries, so the loop goes
      // on after the first match.
      for (uint32_t i = 0; i < s->count; ++i)
        if (s->targets[i] == from_am && is_local_label(s->targets[i])) {
          s->targets[i] = into_am;
          found = true;
        }
      if (!found) internal_error_M30("remove_labels p61", "label not in switch table", 0, 0);
    }
  }
  // The flag moves together with the jumps from other graphs. Without it on `into`, dead-code
  // removal would no longer take the label as a starting point, and a label nobody in this graph
  // jumps to could be dropped.
  if (shared_entry(from)) {
    label_info_of(into)->label_flags |= LF_SHARED_ENTRY;
    retarget_shared_jumps_P63(from_am, into_am);
  }
  if (from->succ_count > 1)
    internal_error_M30("remove_labels_P63", "too many flows", static_cast<int32_t>(from->succ_count), 0);
  if (from->succ_count == 1) {
    FlowNode* s = from->succ[0];
    remove_flow_P61(graph, from, s);
    // `into` lost its arc to `from` above, so it takes over the one way on that `from` had.
    if (!has_arc(into->succ, into->succ_count, s)) add_flow_P61(graph, into, s);
  }
  discard_node_P61(graph, from, false);
}

// A label that only the node before it falls into.
bool reached_only_by_falling_in(FlowNode* label) {
  const LabelNodeInfo* l = label_info_of(label);
  if (l->label_flags & (LF_SHARED_ENTRY | LF_FORCED)) return false;
  if (label->pred_count != 1) return false;
  // One predecessor is not enough: it must also be the node just before the label in the list, or
  // the label is reached by a jump from elsewhere.
  FlowNode* p = prev_code_node_P61(label->prev);
  if (!p || p != label->pred[0] || p->kind != CODE_NODE) return false;
  if (!has_arc(p->succ, p->succ_count, label)) return false;
  // JP Z,L directly before L: gives a single arc, yet the instruction still names L, so the label
  // has to stay.
  return !(is_local_transfer(p) && destination_P53(code_info(p)->instr) == l->am);
}

// Drops a label, letting the node before it flow straight on.
void drop_label(FlowGraph* graph, FlowNode* label) {
  // Both neighbours are read first, because discarding the label takes away the arcs that lead to
  // them.
  FlowNode* p = label->pred[0];
  FlowNode* s = label->succ_count == 1 ? label->succ[0] : nullptr;
  discard_node_P61(graph, label, true);
  if (s && !has_arc(p->succ, p->succ_count, s)) add_flow_P61(graph, p, s);
}

// Discards a local transfer to the label that follows it; gives the node
// after it.
bool jumps_to_next(FlowGraph* graph, FlowNode* n) {
  // A DJNZ to the next instruction still counts B down.
  if (!is_local_transfer(n) || code_info(n)->instr->opcode == op::DJNZ) return false;
  // Only answers the question and changes nothing; the callers discard the node and choose where
  // their walk goes on.
  FlowNode* next = next_code_node_P61(n->next);
  return next && next->kind == LABEL_NODE && am_of(next) == destination_P53(code_info(n)->instr);
}

bool thread_jump(FlowGraph* graph, FlowNode* n) {
  // Follows one hop: n jumps to t, the first code after t is the transfer f, and n is pointed at
  // f's target d. A longer chain gets shorter again only when the jump is threaded once more.
  FlowNode* t = target_label(graph, n);
  FlowNode* f = past_labels(t, "remove_unneeded_branches_P63", "bad lab fc 1");
  if (!f || f == n || f->kind != CODE_NODE || !is_local_transfer(f)) return false;
  FlowNode* d = target_label(graph, f);
  // A jump that leads back to its own label, L: JP L, has no better target to offer.
  if (d == t) return false;
  // Passing through f is right only if f surely jumps whenever n did: f is unconditional, or it is
  // the same kind of jump. JP Z,A with A: JP NZ,B stays as it is.
  if (!same_jump_kind_P53(code_info(n)->instr, code_info(f)->instr) && !is_local_jump(f)) return false;
  // When size counts, a short jump to t is kept if the direct one to d would need the longer form,
  // say 2 bytes against 3.
  if (!front_end().words->optimize_for_speed && jump_size_for_P61(graph, n, t) < jump_size_for_P61(graph, n, d))
    return false;
  remove_flow_P61(graph, n, t);
  if (!has_arc(n->succ, n->succ_count, d)) add_flow_P61(graph, n, d);
  set_destination(n, am_of(d));
  return true;
}

bool thread_switch(FlowGraph* graph, FlowNode* n) {
  auto* s = static_cast<SwitchNodeInfo*>(n->payload);
  bool changed = false;
  for (uint32_t i = 0; i < s->count; ++i) {
    const void* old_am = s->targets[i];
    // Entries that are not local labels have no label node to follow in this graph.
    if (!is_local_label(old_am)) continue;
    FlowNode* t = find_label_P61(graph, old_am);
    FlowNode* f = past_labels(t, "remove_unneeded_branches_P63", "bad lab fc 2");
    if (!f) continue;
    const void* new_am = nullptr;
    FlowNode* new_label = nullptr;
    if (f->kind == CODE_NODE && is_local_jump(f)) {
      new_label = target_label(graph, f);
      // A case whose code is a jump to itself keeps its entry.
      if (new_label == t) continue;
      new_am = am_of(new_label);
    } else if (settings().hook_jump_target_label && !(f->kind == CODE_NODE && (is_local_transfer(f) || leaves(f))) &&
               !(f->kind == LABEL_NODE && shared_entry(f))) {
      new_am = settings().hook_jump_target_label(graph, n, f);
      if (!new_am) continue;
    } else {
      continue;
    }
    if (has_arc(n->succ, n->succ_count, t)) remove_flow_P61(graph, n, t);
    if (new_label && !has_arc(n->succ, n->succ_count, new_label)) add_flow_P61(graph, n, new_label);
    // The arc to t is gone for the whole switch, so each entry with the old am must change now.
    // Later duplicates then hold the new am, and the outer loop may thread them a further hop.
    for (uint32_t j = 0; j < s->count; ++j)
      if (s->targets[j] == old_am) s->targets[j] = new_am;
    changed = true;
  }
  return changed;
}

// Turns JP Z,L; JP M; L: into JP NZ,M; L:, which saves the inner jump.
bool invert_over_jump(FlowGraph* graph, FlowNode* n) {
  if (!settings().hook_invert_conditional || !is_local_branch(n)) return false;
  instr_rec* r = code_info(n)->instr;
  // Two operands mean a condition and a target. A DJNZ has no opposite form and is turned away by
  // its opcode.
  if (r->opcode != op::JP || r->count != 2) return false;
  FlowNode* j = next_code_node_P61(n->next);
  if (!j || j->kind != CODE_NODE || !is_local_jump(j)) return false;
  FlowNode* l = next_code_node_P61(j->next);
  if (!l || l->kind != LABEL_NODE || am_of(l) != destination_P53(r)) return false;
  if (!has_arc(n->succ, n->succ_count, l)) return false;
  // The hook changes the condition in the instruction itself, so it comes after the other tests;
  // once it succeeds, the rewrite has to be finished.
  if (!settings().hook_invert_conditional(r)) return false;
  set_destination(n, destination_P53(code_info(j)->instr));
  if (j->succ_count != 1)
    internal_error_M30("remove_unneeded_branches_P63", "bad count uncond jump", static_cast<int32_t>(j->succ_count), 0);
  // Read before the discard, which removes j's arcs.
  FlowNode* s = j->succ[0];
  discard_node_P61(graph, j, true);
  // If the inner jump also went to l, n already has that arc.
  if (s != l && !has_arc(n->succ, n->succ_count, s)) add_flow_P61(graph, n, s);
  return true;
}

bool jump_to_return(FlowGraph* graph, FlowNode* n) {
  if (!is_local_jump(n) || n->succ_count != 1 || n->succ[0]->kind != LABEL_NODE) return false;
  FlowNode* label = n->succ[0];
  FlowNode* r = next_code_node_P61(label->next);
  if (!r || r->kind != CODE_NODE || leaves(r) || !fcn_return_P53(r, true)) return false;
  // The return may take the jump's place only if it is no longer: a 1-byte RET replaces a 3-byte
  // JP, but a 3-byte return sequence does not replace a 2-byte jump.
  if (code_info(r)->bytes > code_info(n)->bytes) return false;
  remove_flow_P61(graph, n, label);
  // The return under the label stays for the other paths that lead there, so this node gets an
  // instruction record of its own.
  instr_rec* copy = copy_instr_rec_P51(code_info(r)->instr);
  modify_code_node_P61(n, copy);
  // A return that is itself a JP to a label goes outside this graph; retarget_shared_jumps_P63
  // redirects only jumps that carry this flag.
  if (jumps_to_label(copy)) code_info(n)->code_flags |= CF_LEAVES_GRAPH;
  return true;
}

bool tail_call(FlowGraph* graph, FlowNode* n) {
  if (n->kind != CODE_NODE || !settings().hook_tail_call || !is_call_P53(code_info(n)->instr)) return false;
  // A label between call and return is what this finds instead, and the rewrite stops there,
  // because other code may jump to the return.
  FlowNode* r = next_code_node_P61(n->next);
  if (!r || r->kind != CODE_NODE || leaves(r) || !fcn_return_P53(r, true)) return false;
  if (!settings().hook_tail_call(graph, n, r)) return false;
  code_info(n)->code_flags |= CF_CONVERTED_CALL;
  // The hook may have put in an instruction of another length, and later size comparisons read
  // this field.
  code_info(n)->bytes = static_cast<int16_t>(get_byte_count_P61(n));
  discard_node_P61(graph, r, true);
  return true;
}

}  // namespace

namespace {

// The label pass on arcs already built.
int remove_labels_on_flow(FlowGraph* graph) {
  int changed = 0;
  // The labels left after the folds, in their order in the graph.
  std::vector<FlowNode*> labels;
  for (FlowNode* l = graph->head.next; l != root(graph); l = l->next) {
    if (l->kind != LABEL_NODE) continue;
    // Starts again from l->next each time because fold_label discards n; the loop ends at the
    // first code-bearing node that is not a label.
    for (FlowNode* n = next_code_node_P61(l->next); n && n->kind == LABEL_NODE; n = next_code_node_P61(l->next)) {
      fold_label(graph, l, n);
      changed = 1;
    }
    if (l->succ_count > 1)
      internal_error_M30("remove_labels_P63", "too many flows from label", static_cast<int32_t>(l->succ_count), 0);
    labels.push_back(l);
  }
  // Dropping waits until the folds are done, since a fold moves arcs and so changes how many
  // predecessors a label has. The list holds only labels that survived folding.
  for (FlowNode* l : labels)
    if (reached_only_by_falling_in(l)) {
      drop_label(graph, l);
      changed = 1;
    }
  return changed;
}

}  // namespace

int remove_labels_P63(FlowGraph* graph) {
  if (!enabled(PF_LABELS)) return 0;
  build_flow_P61(graph);
  return remove_labels_on_flow(graph);
}

int remove_dead_code_P63(FlowGraph* graph) {
  if (!enabled(PF_DEAD_CODE)) return 0;
  build_flow_P61(graph);
  // The code-bearing nodes after the entry, up to a user node or the end,
  // are the ones that may go; those that the entry or a shared entry
  // reaches through them stay. One walk finds them and the seeds, and the
  // marks spread along the arcs from there.
  constexpr uint16_t kReached = 1, kInRange = 2;
  enum { kBeforeEntry, kInside, kPast } where = kBeforeEntry;
  FlowNode* entry = nullptr;
  uint32_t candidates = 0;
  std::vector<FlowNode*> work;
  for (FlowNode* n = graph->head.next; n != root(graph); n = n->next) {
    // Cleared on each node, even past the range, because the marks of an earlier run may still be
    // there.
    n->mark = 0;
    if (n->kind == USER_NODE) where = kPast;
    if (where == kPast || !is_code_bearing(n->kind)) continue;
    if (where == kBeforeEntry) {
      // The entry is marked reached but not in range, so it stays out of `candidates` and cannot
      // be deleted.
      entry = n;
      n->mark = kReached;
      work.push_back(n);
      where = kInside;
      continue;
    }
    n->mark = kInRange;
    ++candidates;
    if (n->kind == LABEL_NODE && shared_entry(n)) {
      n->mark |= kReached;
      work.push_back(n);
    }
  }
  if (!entry) return 0;
  uint32_t reached = 0;
  // The seeds other than the entry are candidates that are reached from the start. With the entry
  // and two shared labels in `work`, the count begins at 2.
  for (FlowNode* n : work) reached += n != entry ? 1 : 0;
  while (!work.empty()) {
    FlowNode* n = work.back();
    work.pop_back();
    for (uint32_t i = 0; i < n->succ_count; ++i) {
      FlowNode* s = n->succ[i];
      // Lets through only nodes in range and not yet reached, so each is counted once and loops in
      // the graph end.
      if ((s->mark & (kInRange | kReached)) != kInRange) continue;
      s->mark |= kReached;
      ++reached;
      work.push_back(s);
    }
  }
  // Equal counts mean that nothing is dead, which saves the second walk.
  if (reached == candidates) return 0;
  int changed = 0;
  for (FlowNode* n = next_code_node_P61(entry->next); n;) {
    if (n->mark & kReached) {
      n = next_code_node_P61(n->next);
      continue;
    }
    FlowNode* last = n;
    for (FlowNode* m = next_code_node_P61(n->next); m && !(m->mark & kReached); m = next_code_node_P61(m->next))
      last = m;
    // Taken before the discards. The run is then deleted by plain next links, so nodes that
    // next_code_node_P61 steps over go too when they lie between dead ones, while those behind the
    // last dead one stay.
    FlowNode* after = last->next;
    for (FlowNode* d = n; d != after;) {
      FlowNode* following = d->next;
      discard_node_P61(graph, d, true);
      d = following;
    }
    changed = 1;
    n = next_code_node_P61(after);
  }
  return changed;
}

namespace {

// After a pass that builds the arcs first: they are still those of the
// graph when the pass ran and changed nothing, else they are built again.
int with_current_flow(FlowGraph* graph, uint32_t bit, int (*pass)(FlowGraph*)) {
  const int changed = pass(graph);
  // A pass whose bit is off returned before it built arcs, and its 0 alone would not show that.
  if (changed || !enabled(bit)) build_flow_P61(graph);
  return changed;
}

}  // namespace

int remove_labels_with_flow_P63(FlowGraph* graph) { return with_current_flow(graph, PF_LABELS, remove_labels_P63); }
int remove_dead_code_with_flow_P63(FlowGraph* graph) {
  return with_current_flow(graph, PF_DEAD_CODE, remove_dead_code_P63);
}

int remove_unneeded_branches_P63(FlowGraph* graph) {
  if (!enabled(PF_BRANCHES)) return 0;
  int changed = remove_labels_with_flow_P63(graph);
  for (FlowNode* n = graph->head.next; n != root(graph); n = n->next) {
    if (jumps_to_next(graph, n)) {
      FlowNode* following = n->next;
      // What fell into the jump now falls into its label; threading walks
      // that arc when a later jump leads here.
      FlowNode* into = n->pred_count == 1 && n->pred[0] == prev_code_node_P61(n->prev) ? n->pred[0] : nullptr;
      FlowNode* label = next_code_node_P61(n->next);
      discard_node_P61(graph, n, true);
      if (into && !has_arc(into->succ, into->succ_count, label)) add_flow_P61(graph, into, label);
      changed = 1;
      // Going on with the head as n would run the rewrites on the sentinel and then start the walk
      // over.
      if (following == root(graph)) return 1;
      n = following;
    }
    // The rewrites below discard at most nodes after n, not n itself, so n->next still serves the
    // loop.
    if (is_local_transfer(n) && thread_jump(graph, n)) changed = 1;
    if (n->kind == SWITCH_NODE && thread_switch(graph, n)) changed = 1;
    if (invert_over_jump(graph, n)) changed = 1;
    if (jump_to_return(graph, n)) changed = 1;
    if (tail_call(graph, n)) changed = 1;
  }
  return changed;
}

void remove_jumps_to_next_P63(FlowGraph* graph) {
  build_flow_P61(graph);
  bool removed = false;
  for (FlowNode* n = graph->head.next; n != root(graph);) {
    if (!jumps_to_next(graph, n)) {
      n = n->next;
      continue;
    }
    // The transfer before it may lead to the next label now (JP Z,L; JP L; L:).
    FlowNode* back = n->prev;
    discard_node_P61(graph, n, true);
    removed = true;
    n = back == root(graph) ? graph->head.next : back;
  }
  // The discards left the arcs out of date. This builds them again and also drops labels that lost
  // their last jump.
  if (removed) remove_labels_with_flow_P63(graph);
}

namespace {

int hoisting(FlowGraph* graph, bool arcs_built) {
  if (!enabled(PF_HOIST | PF_LIVE_DEAD)) return 0;
  int changed = 0;
  if (!arcs_built) {
    // The predecessor counts tested below mean more once neighbouring labels are merged.
    changed = remove_labels_with_flow_P63(graph);
  } else if (enabled(PF_LABELS) && remove_labels_on_flow(graph)) {
    build_flow_P61(graph);
    changed = 1;
  }
  GraphSettings& s = settings();
  for (FlowNode* b = graph->head.next; b != root(graph); b = b->next) {
    // The branch hook judges conditional jumps only; a DJNZ keeps its
    // successors' first instructions, which may use B.
    if (!is_local_branch(b) || code_info(b)->instr->opcode != op::JP || b->succ_count != 2 ||
        b->succ[0] == b->succ[1])
      continue;
    bool single = true;
    for (int i = 0; i < 2; ++i)
      if (b->succ[i]->kind == LABEL_NODE && b->succ[i]->pred_count != 1) single = false;
    if (!single) continue;
    FlowNode* first_a = past_labels(b->succ[0], "hoisting_P63", "bad lab fc 1");
    FlowNode* first_q = past_labels(b->succ[1], "hoisting_P63", "bad lab fc 2");
    int n = 0;
    FlowNode* a = first_a;
    FlowNode* q = first_q;
    FlowNode* last_a = nullptr;
    FlowNode* last_q = nullptr;
    // Plain next links are followed, so the match ends at a label or any other node that is not
    // code. The matched runs are therefore unbroken, which the copying and deleting below rely on.
    // It also ends when both sides meet in one node.
    while (a && q && a != root(graph) && q != root(graph) && a->kind == CODE_NODE && q->kind == CODE_NODE && a != q) {
      const instr_rec* ra = code_info(a)->instr;
      if (!s.hook_same_instr || !s.hook_same_instr(graph, graph, nullptr, nullptr, ra, code_info(q)->instr)) break;
      if (jumps_to_label(ra)) break;
      // The instruction will run before the branch, so it must not disturb what the branch tests.
      if (s.hook_interferes_with_branch && s.hook_interferes_with_branch(graph, b, a)) break;
      if ((s.pass_flags & PF_DEAD_CODE) && fcn_return_P53(a, false)) break;
      ++n;
      last_a = a;
      last_q = q;
      a = a->next;
      q = q->next;
    }
    if (n == 0) continue;
    if (s.hook_forget_push_pairs) {
      // Told while the nodes still exist, for both runs, since both are deleted below.
      s.hook_forget_push_pairs(graph, first_a, last_a);
      s.hook_forget_push_pairs(graph, first_q, last_q);
    }
    start_patch_P61(graph, b, true);
    FlowNode* x = first_a;
    // One side is enough to copy from, as the instructions were found equal pair by pair. The
    // copies go in once in front of the branch and then both originals go.
    for (int k = 0; k < n; ++k, x = x->next) new_code_node_P61(graph, copy_instr_rec_P51(code_info(x)->instr));
    end_patch_P61(graph);
    for (FlowNode* side : {first_a, first_q}) {
      for (int k = 0; k < n; ++k) {
        FlowNode* following = side->next;
        discard_node_P61(graph, side, true);
        side = following;
      }
    }
    // Must happen before the next branch is looked at, since its successors and predecessor counts
    // are read from the arcs.
    build_flow_P61(graph);
    changed = 1;
  }
  return changed;
}

}  // namespace

int hoisting_P63(FlowGraph* graph) { return hoisting(graph, false); }
int hoisting_on_built_flow_P63(FlowGraph* graph) { return hoisting(graph, true); }

// Only the jumps indexed under the old label can name it; an entry that no
// longer does (another target, a discarded node) is dropped, and one of a
// graph not yet queued is kept for a later fold.
int retarget_shared_jumps_P63(const void* old_am, const void* new_am) {
  auto& index = codegen_state().graphs.jumps_by_target;
  auto found = index.find(old_am);
  if (found == index.end()) return 0;
  std::vector<CodeNodeInfo*> named;
  // The list is taken out of the index first, because note_jump_target_P61 adds to the same index
  // while the loop runs.
  named.swap(found->second);
  std::vector<CodeNodeInfo*> kept;
  int changed = 0;
  for (CodeNodeInfo* c : named) {
    if (!c->graph || !has_destination_P53(c->instr) || destination_P53(c->instr) != old_am) continue;
    if (!(c->code_flags & CF_LEAVES_GRAPH) || c->instr->count < 1 || !is_queued_P61(c->graph)) {
      kept.push_back(c);
      continue;
    }
    settings().hook_set_destination(c->instr, new_am);
    note_jump_target_P61(c);
    changed = 1;
  }
  // Looked up afresh, as `found` may no longer be valid after the index has grown; appending keeps
  // entries added meanwhile.
  std::vector<CodeNodeInfo*>& slot = index[old_am];
  slot.insert(slot.end(), kept.begin(), kept.end());
  return changed;
}

int post_optimize_default_P63(FlowGraph* graph) {
  remove_labels_P63(graph);
  remove_dead_code_P63(graph);
  // Merges labels again at its start, which matters here because dead-code removal may have taken
  // the last jump to a label. The result speaks for this pass alone.
  return remove_unneeded_branches_P63(graph);
}

}  // namespace codegen
