#include "compiler/codegen/factoring.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

constexpr int kChainDepth = 32;

GraphSettings& settings() { return graph_settings_P60(); }
const instr_rec* instr_of(FlowNode* n) { return code_info(n)->instr; }
int bytes_of(FlowNode* n) { return code_info(n)->bytes; }

struct Site {
  FlowGraph* graph;
  FlowNode* call;  // null once consumed or deleted
  int group_next = -1;
};

struct TrieNode {
  int sibling = -1;
  int child = -1;
  FlowNode* rep;
  FlowGraph* graph;
  uint16_t count = 0;
};

struct Trie {
  std::vector<TrieNode> nodes;
  int first = -1;  // the top level's first node
};

bool same(FlowGraph* ga, FlowNode* a, FlowGraph* gb, FlowNode* b) {
  return settings().hook_same_instr(ga, gb, a, b, instr_of(a), instr_of(b)) != 0;
}

FlowNode* code_before(FlowNode* n) {
  FlowNode* p = prev_code_node_P61(n->prev);
  return p && p->kind == CODE_NODE ? p : nullptr;
}
FlowNode* code_after(FlowNode* n) {
  FlowNode* p = next_code_node_P61(n->next);
  return p && p->kind == CODE_NODE ? p : nullptr;
}

// The instructions before a call, nearest first, into the trie below `list`.
void add_before(Trie& trie, int* list, FlowGraph* graph, FlowNode* n, int depth, FlowNode* call) {
  GraphSettings& s = settings();
  if (!s.hook_chain_member(instr_of(n), 0) || (code_info(n)->code_flags & CF_PROTECTED)) return;
  int at = *list;
  int last = -1;
  for (; at >= 0; last = at, at = trie.nodes[at].sibling)
    if (same(trie.nodes[at].graph, trie.nodes[at].rep, graph, n)) break;
  if (at < 0) {
    trie.nodes.push_back({-1, -1, n, graph, 0});
    at = static_cast<int>(trie.nodes.size()) - 1;
    if (last < 0)
      *list = at;
    else
      trie.nodes[last].sibling = at;
  }
  ++trie.nodes[at].count;
  if (depth <= 1) return;
  FlowNode* m = code_before(n);
  if (m && s.hook_chain_member(instr_of(m), 0) && !same(graph, m, graph, call)) {
    int child = trie.nodes[at].child;
    add_before(trie, &child, graph, m, depth - 1, call);
    trie.nodes[at].child = child;
  }
}

// The best chain below `list`, by the bytes it saves over its sites.
int best_before(const Trie& trie, int list, std::vector<int>& chain, int& count_cell) {
  int best = 0;
  for (int t = list; t >= 0; t = trie.nodes[t].sibling) {
    const TrieNode& n = trie.nodes[t];
    if (n.count < 2) continue;
    std::vector<int> below;
    int cell = 0;
    const int v = best_before(trie, n.child, below, cell) + bytes_of(n.rep) * n.count;
    if (v > best) {
      best = v;
      chain.assign(1, t);
      chain.insert(chain.end(), below.begin(), below.end());
      if (n.count > count_cell) count_cell = n.count;
    }
  }
  return best;
}

int gain_before(const Trie& trie, FlowNode* call, std::vector<int>& chain) {
  int cell = 0;
  const int best = best_before(trie, trie.first, chain, cell);
  int cost = 2 * bytes_of(call) + 1 + (front_end().words->optimize_for_speed ? 9 : 0);
  for (int e : chain) cost += bytes_of(trie.nodes[e].rep);
  const int g = best - cost;
  return g < 1 ? 0 : g;
}

// How many instructions before the call match the chain from element 0,
// less one.
int match_before_length(FlowGraph* graph, FlowNode* call, const Trie& trie, const std::vector<int>& chain) {
  int k = -1;
  FlowNode* n = call;
  for (int e : chain) {
    n = code_before(n);
    if (!n || !same(trie.nodes[e].graph, trie.nodes[e].rep, graph, n)) break;
    ++k;
  }
  return k;
}

class Factoring {
 public:
  void run() {
    collect();
    group();
    for (std::size_t head = 0; head < sites_.size(); ++head) {
      if (!sites_[head].call) continue;
      if (sites_[head].group_next >= 0) factor_before(head);
      for (int s = static_cast<int>(head); s >= 0; s = sites_[s].group_next) sites_[s].call = nullptr;
    }
  }

 private:
  std::vector<Site> sites_;
  std::unordered_map<const FlowNode*, std::size_t> site_of_;

  void collect() {
    GraphSettings& s = settings();
    for (FlowGraph* g = codegen_state().graphs.queue_head; g; g = g->next_queued)
      for (FlowNode* n = g->head.next; n != &g->head; n = n->next) {
        if (n->kind != CODE_NODE || !is_call_P53(instr_of(n))) continue;
        if (s.hook_special_call && s.hook_special_call(n)) continue;
        FlowNode* after = code_after(n);
        FlowNode* before = code_before(n);
        if (!(after && s.hook_chain_member(instr_of(after), 0)) && !(before && s.hook_chain_member(instr_of(before), 1)))
          continue;
        site_of_[n] = sites_.size();
        sites_.push_back({g, n});
      }
  }

  void group() {
    std::vector<bool> linked_to(sites_.size(), false);
    for (std::size_t s = 0; s < sites_.size(); ++s)
      for (std::size_t e = 0; e < s; ++e) {
        if (sites_[e].group_next >= 0 || linked_to[s]) continue;
        if (!same(sites_[e].graph, sites_[e].call, sites_[s].graph, sites_[s].call)) continue;
        sites_[e].group_next = static_cast<int>(s);
        linked_to[s] = true;
        break;
      }
  }

  void factor_before(std::size_t head) {
    GraphSettings& s = settings();
    for (;;) {
      Trie trie;
      for (int x = static_cast<int>(head); x >= 0; x = sites_[x].group_next) {
        FlowNode* call = sites_[x].call;
        if (!call || !s.hook_chain_member(instr_of(call), 1)) continue;
        FlowNode* p = code_before(call);
        if (p && !same(sites_[x].graph, p, sites_[x].graph, call))
          add_before(trie, &trie.first, sites_[x].graph, p, kChainDepth, call);
      }
      FlowNode* live = first_live(head);
      if (!live) return;
      std::vector<int> chain;
      if (gain_before(trie, live, chain) == 0) return;
      break_out_before(head, trie, chain);
    }
  }

  FlowNode* first_live(std::size_t head) {
    for (int x = static_cast<int>(head); x >= 0; x = sites_[x].group_next)
      if (sites_[x].call) return sites_[x].call;
    return nullptr;
  }

  void break_out_before(std::size_t head, const Trie& trie, const std::vector<int>& chain) {
    GraphSettings& s = settings();
    FlowNode* call = first_live(head);
    if (!call) internal_error_M30("break_out_chain_before", "no living node in chain", 0, 0);
    FlowGraph* target = nullptr;
    for (int e : chain) target = s.hook_locate_patch_graph(target, trie.nodes[e].rep);
    if (!target) target = trie.nodes[chain[0]].graph;
    const int n = static_cast<int>(chain.size());
    // The routine after the target's last code: elements n-1 down to 0,
    // then the call as a jump.
    FlowNode* last = prev_code_node_P61(target->head.prev);
    std::vector<FlowNode*> copies(n);
    start_patch_P61(target, last ? last : target->head.prev, false);
    for (int k = n - 1; k >= 0; --k) {
      instr_rec* r = copy_instr_rec_P51(instr_of(trie.nodes[chain[k]].rep));
      copies[k] = new_code_node_P61(target, r);
      if (is_local_transfer(copies[k])) internal_error_M30("break_out_chain_before", "moving a branch", 0, 0);
    }
    FlowNode* jump = new_code_node_P61(target, s.hook_call_to_jump(copy_instr_rec_P51(instr_of(call))));
    code_info(jump)->code_flags |= CF_LEAVES_GRAPH | CF_CONVERTED_CALL;
    code_info(jump)->bytes = static_cast<int16_t>(get_byte_count_P61(jump));
    end_patch_P61(target);

    std::vector<const void*> entries(n, nullptr);
    std::vector<std::pair<FlowGraph*, FlowNode*>> deferred;
    int counted = 0;
    const auto is_rep = [&](FlowNode* x) {
      for (int e : chain)
        if (trie.nodes[e].rep == x) return true;
      return false;
    };
    const auto remove = [&](FlowGraph* g, FlowNode* x) {
      if (is_rep(x)) {
        for (const auto& d : deferred)
          if (d.second == x) return;
        deferred.push_back({g, x});
        ++counted;
        return;
      }
      forget_site(x);
      discard_node_P61(g, x, true);
    };
    for (int x = static_cast<int>(head); x >= 0; x = sites_[x].group_next) {
      FlowNode* c = sites_[x].call;
      if (!c) continue;
      FlowGraph* g = sites_[x].graph;
      const int k = match_before_length(g, c, trie, chain);
      if (k < 0) continue;
      if (!entries[k]) {
        entries[k] = create_label_P61();
        start_patch_P61(target, copies[k], true);
        FlowNode* label = insert_label_P61(target, entries[k]);
        end_patch_P61(target);
        label_info_of(label)->label_flags |= LF_SHARED_ENTRY;
      }
      start_patch_P61(g, c, false);
      new_code_node_P61(g, s.hook_make_call(entries[k]));
      end_patch_P61(g);
      std::vector<FlowNode*> matched;
      FlowNode* m = c;
      for (int i = 0; i <= k; ++i) matched.push_back(m = code_before(m));
      sites_[x].call = nullptr;
      for (FlowNode* y : matched) remove(g, y);
      remove(g, c);
    }
    int deleted = 0;
    for (const auto& d : deferred) {
      forget_site(d.second);
      discard_node_P61(d.first, d.second, true);
      ++deleted;
    }
    if (deleted != counted) internal_error_M30("remove_path_nodes", "bad delete count", counted - deleted, 0);
    if (!entries[n - 1]) internal_error_M30("break_out_chain_before", "first label not created", 0, 0);
    for (FlowGraph* g = codegen_state().graphs.queue_head; g; g = g->next_queued) build_flow_P61(g);
  }

  void forget_site(FlowNode* x) {
    auto it = site_of_.find(x);
    if (it == site_of_.end()) return;
    sites_[it->second].call = nullptr;
    site_of_.erase(it);
  }
};

}  // namespace

void factor_common_chains_P63() {
  const GraphSettings& s = settings();
  if ((s.pass_flags & (PF_CHAINS | PF_MODULE_END)) != (PF_CHAINS | PF_MODULE_END)) return;
  if (!s.hook_same_instr || !s.hook_chain_member || !s.hook_make_call || !s.hook_call_to_jump) return;
  Factoring().run();
}

}  // namespace codegen
