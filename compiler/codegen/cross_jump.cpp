/*
 * Saves code by letting instruction runs that end alike share one copy, first within a function
 * and then between the tails of different functions. Both levels use matching_backward_chain,
 * which walks back from two nodes while their instructions agree. The start of one run is then
 * overwritten with a jump to a new label before the other run. Each change makes the flow arcs
 * stale, so they are rebuilt before further matching. Instruction comparison, jump creation and
 * optional hashing come from hooks in the shared graph settings.
 */
#include "compiler/codegen/cross_jump.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "compiler/codegen/branch_passes.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

GraphSettings& settings() { return graph_settings_P60(); }
FlowNode* root(FlowGraph* graph) { return &graph->head; }
bool leaves(FlowNode* n) { return (code_info(n)->code_flags & CF_LEAVES_GRAPH) != 0; }
const instr_rec* instr_of(FlowNode* n) { return code_info(n)->instr; }

// The node before `n` on its way back: its single predecessor, found by
// walking back through the ring; none at a user node or the start.
FlowNode* step_back(FlowNode* n) {
  FlowNode* pred = n->pred_count == 1 ? n->pred[0] : nullptr;
  // A predecessor that lies later in the ring, or on the far side of a user node, is not found.
  // The run then ends there.
  for (FlowNode* m = n->prev; m->kind != ROOT_NODE && m->kind != USER_NODE; m = m->prev)
    if (m == pred) return m;
  return nullptr;
}

bool is_plain_return(FlowNode* n, bool unconditional_only) {
  return n->kind == CODE_NODE && !leaves(n) && fcn_return_P53(n, unconditional_only);
}

void forget_push_pairs(FlowGraph* g1, FlowNode* s1, FlowNode* e1, FlowGraph* g2, FlowNode* s2, FlowNode* e2) {
  // Must be called while both runs are still intact, since the starts and ends passed here bound
  // the matched instructions.
  if (!settings().hook_forget_push_pairs) return;
  settings().hook_forget_push_pairs(g1, s1, e1);
  settings().hook_forget_push_pairs(g2, s2, e2);
}

FlowNode* label_before(FlowGraph* graph, FlowNode* n, const void* am) {
  start_patch_P61(graph, n, true);
  FlowNode* label = insert_label_P61(graph, am);
  end_patch_P61(graph);
  return label;
}

// The dropped run's start jumps to a new label before the kept run's start.
void share_run(FlowGraph* graph, FlowNode* dropped, FlowNode* dropped_end, FlowNode* kept, FlowNode* kept_end) {
  const void* am = create_label_P61();
  forget_push_pairs(graph, dropped, dropped_end, graph, kept, kept_end);
  // Overwriting the first node in place keeps whatever leads to the dropped run: that path now
  // arrives at the jump. The rebuild at the end replaces arcs that callers may be iterating over,
  // so they return at once after this call.
  modify_code_node_P61(dropped, settings().hook_make_jump(am, 0));
  label_before(graph, kept, am);
  build_flow_P61(graph);
}

struct Match {
  FlowNode *start1, *start2, *end1, *end2;
};

bool match(FlowGraph* graph, FlowNode* a, FlowNode* b, int mode, int minimum, Match& m) {
  return matching_backward_chain(graph, graph, a, b, &m.start1, &m.start2, &m.end1, &m.end2, mode, minimum) != 0;
}

// Runs before one label that end alike: the code falling into it and its
// jumps share one copy.
bool share_before_label(FlowGraph* graph, FlowNode* label) {
  FlowNode* j = prev_code_node_P61(label->prev);
  // A jump in front of the label does not fall into it. If it goes to this label it is among the
  // predecessors and is handled by the pair loop below.
  if (j && j->kind == CODE_NODE && is_local_jump(j)) j = nullptr;
  if (j && j->kind != CODE_NODE) j = nullptr;
  Match m;
  if (j)
    for (uint32_t i = 0; i < label->pred_count; ++i) {
      FlowNode* p = label->pred[i];
      // The order of j and p matters: the matcher steps over a closing jump only on its second
      // node. With LD A,1 falling into the label and LD A,1; JP label elsewhere, the jump is
      // skipped and the two loads match.
      if (p == j || !match(graph, j, p, 0, 0, m)) continue;
      share_run(graph, m.start2, m.end2, m.start1, m.end1);
      return true;
    }
  for (uint32_t i = 0; i < label->pred_count; ++i)
    for (uint32_t k = i + 1; k < label->pred_count; ++k) {
      FlowNode* pi = label->pred[i];
      FlowNode* pk = label->pred[k];
      // Here both runs normally close with the same jump, which is matched as part of the run.
      // Mode 0 wants two instructions, so at least one more besides the jump must agree.
      if (pi == j || pk == j || !match(graph, pi, pk, 0, 0, m)) continue;
      // The run with the smaller distance value is the dropped one; on a tie it is the run of pi.
      if (code_distance_P61(graph, label, pk, nullptr) < code_distance_P61(graph, label, pi, nullptr))
        share_run(graph, m.start2, m.end2, m.start1, m.end1);
      else
        share_run(graph, m.start1, m.end1, m.start2, m.end2);
      return true;
    }
  return false;
}

// Runs that end alike before two equal returns share one copy.
bool share_before_returns(FlowGraph* graph) {
  for (FlowNode* r1 = graph->head.next; r1 != root(graph); r1 = r1->next) {
    if (!is_plain_return(r1, false) || r1->pred_count != 1) continue;
    for (FlowNode* r2 = r1->next; r2 != root(graph); r2 = r2->next) {
      if (!is_plain_return(r2, false) || r2->pred_count != 1) continue;
      // The dropped path will finish through the other run's return, so the two returns must be
      // the same instruction.
      if (!settings().hook_same_instr(graph, graph, r1, r2, instr_of(r1), instr_of(r2))) continue;
      FlowNode* p1 = r1->pred[0];
      FlowNode* p2 = r2->pred[0];
      // Equal predecessors would raise the matcher's internal error, and a return that leads
      // straight to the other one gives no two separate runs.
      if (p1 == p2 || p1 == r2 || p2 == r1) continue;
      Match m;
      // The match starts before the returns, so their bytes are not counted against the minimum of
      // 3.
      if (!match(graph, p1, p2, 1, 3, m)) continue;
      share_run(graph, m.start1, m.end1, m.start2, m.end2);
      return true;
    }
  }
  return false;
}

// --- tails across functions -----------------------------------------------------------

// A hash of an instruction that equal instructions share.
uint64_t instr_hash(const instr_rec* r) {
  // Equal instructions must hash alike or a possible merge is never tried. A collision only costs
  // a comparison, because the merge itself compares the instructions. The fallback looks at
  // nothing but opcode and operand count.
  if (settings().hook_instr_hash) return settings().hook_instr_hash(r);
  return static_cast<uint16_t>(r->opcode) * 0x9E3779B97F4A7C15ull + static_cast<uint16_t>(r->count);
}

// The tails of a graph that could be shared: each unconditional return
// with the two instructions before it (more than 7 bytes need at least
// three instructions).
std::vector<uint64_t> tail_keys(FlowGraph* graph) {
  std::vector<uint64_t> keys;
  build_flow_P61(graph);
  for (FlowNode* r = graph->head.next; r != root(graph); r = r->next) {
    if (!is_plain_return(r, true)) continue;
    uint64_t h = instr_hash(instr_of(r));
    FlowNode* n = r;
    int depth = 0;
    // Breaking out skips the increment, so depth reaches 2 only when two code nodes were really
    // added. A label, or a node with several predecessors, among them leaves the tail without a
    // key.
    for (; depth < 2 && n && n->pred_count == 1; ++depth) {
      n = step_back(n);
      if (!n || n->kind != CODE_NODE) break;
      h = h * 0x100000001B3ull ^ instr_hash(instr_of(n));
    }
    if (depth == 2 && n && n->kind == CODE_NODE) keys.push_back(h);
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace

int backward_equal_node(FlowGraph* graph1, FlowGraph* graph2, FlowNode* a, FlowNode* b) {
  // With one predecessor and at most one successor per node the run is a straight line, entered
  // only from its start. Turning that start into a jump therefore diverts no other path.
  for (FlowNode* n : {a, b})
    if (n->kind == LABEL_NODE || n->kind == ROOT_NODE || n->pred_count != 1 || n->succ_count > 1) return 0;
  if (a->kind == CODE_NODE)
    return b->kind == CODE_NODE && settings().hook_same_instr(graph1, graph2, a, b, instr_of(a), instr_of(b)) ? 1 : 0;
  if (a->kind == SWITCH_NODE) return 0;
  internal_error_M30("backward_equal_node - p63", "incorrect node type", a->kind, b->kind);
}

int matching_backward_chain(FlowGraph* graph1, FlowGraph* graph2, FlowNode* node1, FlowNode* node2,
                            FlowNode** start1, FlowNode** start2, FlowNode** end1, FlowNode** end2, int size_mode,
                            int minimum) {
  if (node1 == node2) internal_error_M30("matching_backward_chain - p63", "identical nodes", 0, 0);
  if (node1->kind != CODE_NODE || node2->kind != CODE_NODE || is_local_branch(node2)) return 0;
  bool skipped_jump = false;
  // The second run may end in a jump to the point that the first one falls into. Matching then
  // begins before that jump, and end2 also excludes it.
  if (is_local_jump(node2) && !is_local_jump(node1)) {
    if (node2->pred_count != 1) return 0;
    node2 = node2->pred[0];
    skipped_jump = true;
    if (node2 == node1) return 0;
  }
  FlowNode* first1 = nullptr;
  FlowNode* first2 = nullptr;
  for (FlowNode *a = node1, *b = node2; a && b && a != b && backward_equal_node(graph1, graph2, a, b);) {
    first1 = a;
    first2 = b;
    a = step_back(a);
    b = step_back(b);
    // Never let one run grow into the other.
    if (a == node2 || b == node1) break;
  }
  if (!first1) return 0;
  int codes = 0;
  int bytes = 0;
  // Measuring the second run is enough, as both hold equal instructions. A skipped jump is not
  // counted, because node2 has been moved in front of it.
  for (FlowNode* n = first2;; n = n->succ[0]) {
    if (n->kind == CODE_NODE) {
      ++codes;
      bytes += code_info(n)->bytes;
    }
    if (n == node2) break;
    if (n->succ_count != 1) internal_error_M30("matching_backward_chain - P63", "not possible", 0, 0);
  }
  // After a skipped jump one instruction suffices, since that path already paid for a jump. Mode 0
  // counts instructions, while mode 1 wants more bytes than the minimum.
  const bool accept =
      (skipped_jump && codes >= 1) || (size_mode == 0 && codes >= 2) || (size_mode == 1 && bytes > minimum) ||
      (size_mode == 1 && graph1 == graph2 && std::abs(code_distance_P61(graph1, first1, first2, nullptr)) < bytes);
  if (!accept) return 0;
  if (!start1 || !start2 || !end1 || !end2) internal_error_M30("matching_backward_chain", "NULL pointer", 0, 0);
  *start1 = first1;
  *start2 = first2;
  *end1 = node1;
  *end2 = node2;
  return 1;
}

int cross_jump_P63(FlowGraph* graph) {
  if (!(settings().pass_flags & PF_CROSS_JUMP)) return 0;
  // Done before the walk, so that labels it removes no longer interrupt a run; its result also
  // counts as a change.
  int changed = remove_labels_with_flow_P63(graph);
  for (FlowNode* n = graph->head.next; n != root(graph); n = n->next) {
    if (n->kind != LABEL_NODE) continue;
    // Each sharing rebuilds the arcs; the label's predecessors are read again.
    for (int rounds = 0; n->pred_count > 1 && rounds < 64 && share_before_label(graph, n); ++rounds) changed = 1;
  }
  for (int rounds = 0; rounds < 64 && share_before_returns(graph); ++rounds) changed = 1;
  return changed;
}

// Keeps the copy in graph1 and makes graph2 jump into it. A return in graph1 takes part in at most
// one merge per call.
int merge_tails_of_pair_P63(FlowGraph* graph1, FlowGraph* graph2) {
  build_flow_P61(graph1);
  build_flow_P61(graph2);
  int changed = 0;
  for (FlowNode* p = graph1->head.prev; p != root(graph1); p = p->prev) {
    if (!is_plain_return(p, true)) continue;
    for (FlowNode* q = graph2->head.prev; q != root(graph2); q = q->prev) {
      if (!is_plain_return(q, true)) continue;
      if (!settings().hook_same_instr(graph1, graph2, p, q, instr_of(p), instr_of(q))) continue;
      FlowNode *s1, *s2, *e1, *e2;
      // The returns belong to the run here, and it must exceed 7 bytes. CALL nn, LD HL,nn, POP HL
      // and RET make 3 + 3 + 1 + 1 = 8 and pass; without the POP they make 7 and do not.
      if (!matching_backward_chain(graph1, graph2, p, q, &s1, &s2, &e1, &e2, 1, 7)) continue;
      forget_push_pairs(graph1, s1, e1, graph2, s2, e2);
      const void* am = create_label_P61();
      // The jump's target lies in another graph. The flag marks it as such before the arcs are
      // rebuilt and keeps is_plain_return from accepting this node later.
      code_info(s2)->code_flags |= CF_LEAVES_GRAPH;
      modify_code_node_P61(s2, settings().hook_make_jump(am, 1));
      FlowNode* label = label_before(graph1, s1, am);
      // No jump inside graph1 names the new label, so this flag is what records the entry from
      // another function.
      label_info_of(label)->label_flags |= LF_SHARED_ENTRY;
      build_flow_P61(graph1);
      build_flow_P61(graph2);
      changed = 1;
      break;
    }
  }
  if (changed && settings().hook_post_optimize) {
    settings().hook_post_optimize(graph1);
    settings().hook_post_optimize(graph2);
  }
  return changed;
}

int merge_function_tails_P63() {
  GraphSettings& s = settings();
  if (!(s.pass_flags & PF_TAILS)) return 0;
  // This narrowing and ignore_var_bytes both stay in force after the function returns.
  s.pass_flags &= 0x1387;
  codegen_state().ignore_var_bytes = true;
  std::vector<FlowGraph*> queue;
  for (FlowGraph* g = codegen_state().graphs.queue_head; g; g = g->next_queued) queue.push_back(g);
  // Tails indexed by their key, so that only graphs with a common key are
  // compared; pairs still go in queue order.
  std::vector<std::vector<uint64_t>> keys(queue.size());
  std::unordered_map<uint64_t, std::set<size_t>> index;
  // The old keys must leave the index before they are replaced, or the graph would remain listed
  // under tails it no longer has.
  const auto index_keys = [&](size_t i) {
    for (uint64_t k : keys[i]) index[k].erase(i);
    keys[i] = tail_keys(queue[i]);
    for (uint64_t k : keys[i]) index[k].insert(i);
  };
  for (size_t i = 0; i < queue.size(); ++i) index_keys(i);
  int changed = 0;
  for (size_t i = 0; i < queue.size(); ++i) {
    for (size_t after = i;;) {
      // The next later graph that shares a key with this one.
      size_t next = queue.size();
      for (uint64_t k : keys[i]) {
        const std::set<size_t>& holders = index[k];
        // Looks strictly beyond the last graph tried, so each pair is visited once. With i = 2 and
        // holders 2, 5 and 9, the rounds take 5 and then 9.
        auto it = holders.upper_bound(after);
        if (it != holders.end() && *it < next) next = *it;
      }
      if (next == queue.size()) break;
      after = next;
      if (merge_tails_of_pair_P63(queue[i], queue[next])) {
        changed = 1;
        // A merge changes the tails of both graphs, so both are indexed again; the next round then
        // searches with the new keys of graph i.
        index_keys(i);
        index_keys(next);
      }
    }
  }
  return changed;
}

}  // namespace codegen
