#include "compiler/codegen/live_dead.h"

#include <vector>

#include "compiler/codegen/branch_passes.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/codegen/variables.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

GraphSettings& S() { return graph_settings_P60(); }

bool is_leave(FlowNode* n) { return n->kind == CODE_NODE && fcn_return_P53(n, false) != 0; }

// What node n needs on entry given its live-out set; false when it passes
// nothing on.
bool live_in_of(FlowGraph* graph, FlowNode* n, LiveSet& in) {
  const LiveSet out = live_of(n);
  LiveSet def = 0, use = 0;
  if (is_leave(n)) {
    if (S().hook_mark_alive_at_leave) S().hook_mark_alive_at_leave(graph, n, &use);
    in = use | out;
    return true;
  }
  if (S().hook_exchange_live && n->kind != USER_NODE && S().hook_exchange_live(graph, n, out, &def)) {
    if (n->pred_count > 1) internal_error_M30("build_live_dead_P64", "bad flow count for exchange", n->pred_count, 0);
    in = def;
    return true;
  }
  if (n->kind == LABEL_NODE || n->kind == SWITCH_NODE ||
      (n->kind == CODE_NODE && S().hook_create_use && S().hook_create_use(graph, n, &def, &use))) {
    in = (out & ~def) | use;
    if (S().hook_adjust_live_in) S().hook_adjust_live_in(&in, def, use);
    return true;
  }
  return false;
}

bool has_live(FlowNode* n) { return n->kind != USER_NODE && n->kind != ROOT_NODE; }

// The node's live set grew since the node was last visited.
constexpr uint16_t kGrown = 4;

}  // namespace

LiveSet live_in_P64(FlowGraph* graph, FlowNode* node) {
  LiveSet in = 0;
  return live_in_of(graph, node, in) ? in : live_of(node);
}

LiveState& live_state() { return codegen_state().live; }

int var_bit_P64(FlowGraph* graph, const VariableByte* byte) {
  if (!byte || byte->bit < 0 || byte->bit > 63) return -1;
  return graph->var_slots[byte->bit] == byte ? byte->bit : -1;
}

namespace {

// Every node's live set from the arcs as they stand.
void compute_live_sets(FlowGraph* graph) {
  FlowNode* root = &graph->head;
  // A node is visited again only when its set grew since its last visit:
  // another visit would give its predecessors nothing new. The walks stop
  // when no set grew, as a whole walk that adds no bit would show.
  uint32_t waiting = 0;
  for (FlowNode* n = graph->head.next; n != root; n = n->next)
    if (has_live(n)) {
      set_live(n, 0);
      n->mark |= kGrown;
      ++waiting;
    }
  uint32_t rounds = 0;
  while (waiting) {
    ++rounds;
    for (FlowNode* n = graph->head.prev; n != root && waiting; n = n->prev) {
      if (!(n->mark & kGrown)) continue;
      n->mark &= static_cast<uint16_t>(~kGrown);
      --waiting;
      LiveSet in = 0;
      if (!live_in_of(graph, n, in)) continue;
      for (uint32_t i = 0; i < n->pred_count; ++i) {
        FlowNode* p = n->pred[i];
        const LiveSet had = live_of(p);
        if (in & ~had) {
          set_live(p, had | in);
          if (has_live(p) && !(p->mark & kGrown)) {
            p->mark |= kGrown;
            ++waiting;
          }
        }
      }
    }
  }
  live_state().rounds = rounds;
}

}  // namespace

void build_live_dead_P64(FlowGraph* graph) {
  remove_dead_code_with_flow_P63(graph);
  compute_live_sets(graph);
}

void update_live_before_P64(FlowGraph* graph, FlowNode* node) {
  std::vector<FlowNode*> work;
  const auto recompute = [&](FlowNode* p) {
    if (!has_live(p)) return;
    LiveSet out = 0;
    for (uint32_t i = 0; i < p->succ_count; ++i) {
      LiveSet in = 0;
      if (live_in_of(graph, p->succ[i], in)) out |= in;
    }
    if (out != live_of(p)) {
      set_live(p, out);
      work.push_back(p);
      LiveState& st = live_state();
      if (st.track_changes && p->order < st.earliest_change) st.earliest_change = p->order;
    }
  };
  work.push_back(node);
  while (!work.empty()) {
    FlowNode* n = work.back();
    work.pop_back();
    for (uint32_t i = 0; i < n->pred_count; ++i) recompute(n->pred[i]);
  }
}

void bypass_node_P64(FlowGraph* graph, FlowNode* node) {
  std::vector<FlowNode*> preds(node->pred, node->pred + node->pred_count);
  std::vector<FlowNode*> succs(node->succ, node->succ + node->succ_count);
  discard_node_P61(graph, node, true);
  for (FlowNode* p : preds)
    for (FlowNode* s : succs) {
      bool present = false;
      for (uint32_t i = 0; i < p->succ_count; ++i) present = present || p->succ[i] == s;
      if (!present) add_flow_P61(graph, p, s);
    }
  for (FlowNode* s : succs) update_live_before_P64(graph, s);
}

int remove_dead_instructions_P64(FlowGraph* graph) {
  const uint32_t flags = S().pass_flags;
  if (!(flags & PF_LIVE_DEAD) || !(flags & PF_DEAD_CODE) || !S().hook_create_use) return hoisting_P63(graph);
  int changed = 0;
  FlowNode* root = &graph->head;
  // Each walk starts from full liveness, so the last walk, which deletes
  // nothing, sees what a computation from scratch gives; inside a walk the
  // sets are brought up to date after each deletion. Only the first walk
  // builds the arcs and drops unreachable code: a deleted node is straight
  // code whose predecessors then lead to its successor, which leaves the
  // arcs those of the graph (in another order) and reaches the same code.
  for (bool deleted = true, first = true; deleted; first = false) {
    deleted = false;
    if (first) build_live_dead_P64(graph);
    else compute_live_sets(graph);
    for (FlowNode* n = graph->head.next; n != root;) {
      FlowNode* following = n->next;
      if (n->kind == CODE_NODE && n->succ_count <= 1) {
        LiveSet def = 0, use = 0;
        S().hook_create_use(graph, n, &def, &use);
        if (S().hook_adjust_live_in) S().hook_adjust_live_in(&def, def, use);
        if (def && !S().hook_must_keep(graph, n) && !(def & live_of(n)) &&
            (!S().hook_discard_paired || S().hook_discard_paired(graph, n))) {
          following = n->next;
          bypass_node_P64(graph, n);
          deleted = true;
          changed = 1;
        }
      }
      n = following;
    }
  }
  // After a deletion the arcs are built again in the graph's own order,
  // which the hoisting follows; else they are still those built above.
  return (changed ? hoisting_P63(graph) : hoisting_on_built_flow_P63(graph)) | changed;
}

}  // namespace codegen
