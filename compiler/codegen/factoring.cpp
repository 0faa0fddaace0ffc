#include "compiler/codegen/factoring.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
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
// An extension of an after-chain follows only paths that this many sites
// or more share.
constexpr int kExtensionCount = 8;

GraphSettings& settings() { return graph_settings_P60(); }
const instr_rec* instr_of(FlowNode* n) { return code_info(n)->instr; }
int bytes_of(FlowNode* n) { return code_info(n)->bytes; }
int speed_cost() { return front_end().words->optimize_for_speed ? 9 : 0; }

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

// A chain: trie node indices, element 0 nearest to the call.
using Chain = std::vector<int>;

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
FlowNode* code_beside(FlowNode* n, bool backwards) { return backwards ? code_before(n) : code_after(n); }

// The instructions next to a call, nearest first, into the trie below
// `list`; the walk ends at an instruction equal to the call.
void add_to_chain_trie(Trie& trie, int* list, FlowGraph* graph, FlowNode* n, bool backwards, int depth,
                       FlowNode* call) {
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
  FlowNode* m = code_beside(n, backwards);
  if (m && s.hook_chain_member(instr_of(m), 0) && !same(graph, m, graph, call)) {
    int child = trie.nodes[at].child;
    add_to_chain_trie(trie, &child, graph, m, backwards, depth - 1, call);
    trie.nodes[at].child = child;
  }
}

// The chain below `list` that most sites share, scored by its bytes once;
// `count_cell` is shared by every level of the search and ends with the
// count of the last node that became a best.
int best_after(const Trie& trie, int list, Chain& chain, int& count_cell) {
  int best = 0;
  for (int t = list; t >= 0; t = trie.nodes[t].sibling) {
    const TrieNode& n = trie.nodes[t];
    if (n.count < 2) continue;
    Chain below;
    const int v = best_after(trie, n.child, below, count_cell) + bytes_of(n.rep);
    if (v > best) {
      best = v;
      chain.assign(1, t);
      chain.insert(chain.end(), below.begin(), below.end());
      count_cell = n.count;
    }
  }
  return best;
}

// What moving the after-chain into a routine saves: the chain at every
// site, less the routine (the call, the chain and its return).
int gain_after(const Trie& trie, FlowNode* call, Chain& chain) {
  int cell = 0;
  const int best = best_after(trie, trie.first, chain, cell);
  const int g = best * cell - (bytes_of(call) + best + 2 + speed_cost());
  return g < 1 ? 0 : g;
}

// The chain below `list` by the bytes it saves over its sites.
int best_before(const Trie& trie, int list, Chain& chain, int& count_cell) {
  int best = 0;
  for (int t = list; t >= 0; t = trie.nodes[t].sibling) {
    const TrieNode& n = trie.nodes[t];
    if (n.count < 2) continue;
    Chain below;
    const int v = best_before(trie, n.child, below, count_cell) + bytes_of(n.rep) * n.count;
    if (v > best) {
      best = v;
      chain.assign(1, t);
      chain.insert(chain.end(), below.begin(), below.end());
      if (n.count > count_cell) count_cell = n.count;
    }
  }
  return best;
}

// In raw mode the bytes the chain covers, else what a routine of the
// chain ending in a jump to the callee saves.
int gain_before(const Trie& trie, FlowNode* call, Chain& chain, bool raw) {
  int cell = 0;
  const int best = best_before(trie, trie.first, chain, cell);
  if (raw && best >= 1) return best;
  int cost = 2 * bytes_of(call) + 1 + speed_cost();
  for (int e : chain) cost += bytes_of(trie.nodes[e].rep);
  const int g = best - cost;
  return g < 1 ? 0 : g;
}

// The heaviest path below trie node `t` whose nodes all have more than
// kExtensionCount sites, at most `depth` nodes long.
int heaviest_path(const Trie& trie, int t, int depth, Chain& path) {
  path.clear();
  if (depth <= 0) return 0;
  int best = 0;
  for (int c = trie.nodes[t].child; c >= 0; c = trie.nodes[c].sibling) {
    const TrieNode& n = trie.nodes[c];
    if (n.count <= kExtensionCount) continue;
    Chain below;
    const int w = heaviest_path(trie, c, depth - 1, below) + n.count * bytes_of(n.rep);
    if (w > best) {
      best = w;
      path.assign(1, c);
      path.insert(path.end(), below.begin(), below.end());
    }
  }
  return best;
}

void extend_after_chain(const Trie& trie, Chain& chain) {
  const int n = static_cast<int>(chain.size());
  if (n < 1 || n >= kChainDepth) return;
  Chain extension;
  const int weight = heaviest_path(trie, chain.back(), kChainDepth - n, extension);
  if (extension.empty()) return;
  int bytes = 0;
  for (int e : chain) bytes += bytes_of(trie.nodes[e].rep);
  for (int e : extension) bytes += bytes_of(trie.nodes[e].rep);
  if (weight + 1 + speed_cost() < bytes) return;
  chain.insert(chain.end(), extension.begin(), extension.end());
}

class Factoring {
 public:
  void run() {
    collect();
    group();
    for (std::size_t head = 0; head < sites_.size(); ++head) {
      if (!sites_[head].call) continue;
      if (sites_[head].group_next >= 0) {
        factor_after(head);
        factor_before(head);
      }
      for (int s = static_cast<int>(head); s >= 0; s = sites_[s].group_next) sites_[s].call = nullptr;
    }
  }

 private:
  std::vector<Site> sites_;
  std::unordered_map<const FlowNode*, std::size_t> site_of_;
  // The chains' representatives that a break-out removes only at its end,
  // because the sites are compared with them until then. Such a node is
  // gone for every later site of the break-out: matching it again would
  // take one instruction into two routine calls.
  std::vector<std::pair<FlowGraph*, FlowNode*>> deferred_;
  std::unordered_set<const FlowNode*> removed_;
  int counted_ = 0;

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

  FlowNode* first_live(std::size_t head) {
    for (int x = static_cast<int>(head); x >= 0; x = sites_[x].group_next)
      if (sites_[x].call) return sites_[x].call;
    return nullptr;
  }

  // How many instructions before the call match the chain from element 0,
  // less one.
  int match_before_length(FlowGraph* graph, FlowNode* call, const Trie& trie, const Chain& chain) const {
    int k = -1;
    FlowNode* n = call;
    for (int e : chain) {
      n = code_before(n);
      if (!n || removed_.count(n) || !same(trie.nodes[e].graph, trie.nodes[e].rep, graph, n)) break;
      ++k;
    }
    return k;
  }

  // Whether the instructions after the call are the whole chain.
  bool matches_after_chain(FlowGraph* graph, FlowNode* call, const Trie& trie, const Chain& chain) const {
    FlowNode* n = call;
    for (int e : chain) {
      n = code_after(n);
      if (!n || removed_.count(n) || !same(trie.nodes[e].graph, trie.nodes[e].rep, graph, n)) return false;
    }
    return true;
  }

  // Marks (or unmarks) the chain after every site that has all of it, so
  // that the before-context is not taken from another site's after-chain.
  void protect_after_chain(std::size_t head, const Trie& trie, const Chain& chain, bool on) {
    for (int x = static_cast<int>(head); x >= 0; x = sites_[x].group_next) {
      FlowNode* c = sites_[x].call;
      if (!c || !matches_after_chain(sites_[x].graph, c, trie, chain)) continue;
      FlowNode* n = c;
      for (std::size_t i = 0; i < chain.size(); ++i) {
        n = code_after(n);
        if (!n) internal_error_M30("protect_after_chain", "bad node", 0, 0);
        if (on)
          code_info(n)->code_flags |= CF_PROTECTED;
        else
          code_info(n)->code_flags &= static_cast<uint16_t>(~CF_PROTECTED);
      }
    }
  }

  void factor_after(std::size_t head) {
    GraphSettings& s = settings();
    for (;;) {
      Trie after;
      for (int x = static_cast<int>(head); x >= 0; x = sites_[x].group_next) {
        FlowNode* call = sites_[x].call;
        if (!call || !s.hook_chain_member(instr_of(call), 0)) continue;
        FlowNode* n = code_after(call);
        if (n && !same(sites_[x].graph, n, sites_[x].graph, call))
          add_to_chain_trie(after, &after.first, sites_[x].graph, n, false, kChainDepth, call);
      }
      FlowNode* live = first_live(head);
      if (!live) return;
      Chain chain;
      if (gain_after(after, live, chain) == 0) return;
      extend_after_chain(after, chain);
      protect_after_chain(head, after, chain, true);
      Trie before;
      for (int x = static_cast<int>(head); x >= 0; x = sites_[x].group_next) {
        FlowNode* call = sites_[x].call;
        if (!call || !matches_after_chain(sites_[x].graph, call, after, chain)) continue;
        FlowNode* p = code_before(call);
        if (p && s.hook_chain_member(instr_of(p), 0) && !same(sites_[x].graph, p, sites_[x].graph, call))
          add_to_chain_trie(before, &before.first, sites_[x].graph, p, true, kChainDepth, call);
      }
      protect_after_chain(head, after, chain, false);
      Chain context;
      if (gain_before(before, live, context, true) < 1) context.clear();
      break_out_after(head, after, chain, before, context);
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
          add_to_chain_trie(trie, &trie.first, sites_[x].graph, p, true, kChainDepth, call);
      }
      FlowNode* live = first_live(head);
      if (!live) return;
      Chain chain;
      if (gain_before(trie, live, chain, false) == 0) return;
      break_out_before(head, trie, chain);
    }
  }

  // The graph that receives the new routine.
  static FlowGraph* patch_graph(const Trie& a, const Chain& ca, const Trie& b, const Chain& cb) {
    GraphSettings& s = settings();
    FlowGraph* target = nullptr;
    for (int e : ca) target = s.hook_locate_patch_graph(target, a.nodes[e].rep);
    for (int e : cb) target = s.hook_locate_patch_graph(target, b.nodes[e].rep);
    return target ? target : a.nodes[ca[0]].graph;
  }

  // Appends a copy of the chain's representatives, element n-1 first.
  static void append_copies(FlowGraph* target, const Trie& trie, const Chain& chain, std::vector<FlowNode*>& copies,
                            const char* who) {
    copies.assign(chain.size(), nullptr);
    for (int k = static_cast<int>(chain.size()) - 1; k >= 0; --k) {
      copies[k] = new_code_node_P61(target, copy_instr_rec_P51(instr_of(trie.nodes[chain[k]].rep)));
      if (is_local_transfer(copies[k])) internal_error_M30(who, "moving a branch", 0, 0);
    }
  }

  static const void* entry_label(FlowGraph* target, FlowNode* at, const void*& made) {
    if (made) return made;
    made = create_label_P61();
    start_patch_P61(target, at, true);
    FlowNode* label = insert_label_P61(target, made);
    end_patch_P61(target);
    label_info_of(label)->label_flags |= LF_SHARED_ENTRY;
    return made;
  }

  // Puts a call of the routine directly after the site's call and consumes
  // the site.
  void call_routine(std::size_t x, const void* entry) {
    FlowGraph* g = sites_[x].graph;
    start_patch_P61(g, sites_[x].call, false);
    new_code_node_P61(g, settings().hook_make_call(entry));
    end_patch_P61(g);
    sites_[x].call = nullptr;
  }

  // The k+1 instructions before the call that the before-chain matched.
  static std::vector<FlowNode*> preceding(FlowNode* call, int k) {
    std::vector<FlowNode*> matched;
    FlowNode* m = call;
    for (int i = 0; i <= k; ++i) matched.push_back(m = code_before(m));
    return matched;
  }

  void begin_removal() {
    deferred_.clear();
    removed_.clear();
    counted_ = 0;
  }

  // A representative of a chain waits for the end of the break-out; any
  // other instruction goes at once.
  void remove_path_node(FlowGraph* g, FlowNode* x, const Trie& a, const Chain& ca, const Trie& b, const Chain& cb) {
    const auto is_rep = [x](const Trie& t, const Chain& c) {
      for (int e : c)
        if (t.nodes[e].rep == x) return true;
      return false;
    };
    if (is_rep(a, ca) || is_rep(b, cb)) {
      if (removed_.insert(x).second) {
        deferred_.push_back({g, x});
        ++counted_;
      }
      return;
    }
    forget_site(x);
    discard_node_P61(g, x, true);
  }

  void remove_path_nodes() {
    int deleted = 0;
    for (const auto& d : deferred_) {
      forget_site(d.second);
      discard_node_P61(d.first, d.second, true);
      ++deleted;
    }
    if (deleted != counted_) internal_error_M30("remove_path_nodes", "bad delete count", counted_ - deleted, 0);
    begin_removal();
    for (FlowGraph* g = codegen_state().graphs.queue_head; g; g = g->next_queued) build_flow_P61(g);
  }

  // The routine: the before-chain, the call as a jump to the callee.
  void break_out_before(std::size_t head, const Trie& trie, const Chain& chain) {
    GraphSettings& s = settings();
    FlowNode* call = first_live(head);
    if (!call) internal_error_M30("break_out_chain_before", "no living node in chain", 0, 0);
    const Chain none;
    FlowGraph* target = patch_graph(trie, chain, trie, none);
    const int n = static_cast<int>(chain.size());
    FlowNode* last = prev_code_node_P61(target->head.prev);
    std::vector<FlowNode*> copies;
    start_patch_P61(target, last ? last : target->head.prev, false);
    append_copies(target, trie, chain, copies, "break_out_chain_before");
    FlowNode* jump = new_code_node_P61(target, s.hook_call_to_jump(copy_instr_rec_P51(instr_of(call))));
    code_info(jump)->code_flags |= CF_LEAVES_GRAPH | CF_CONVERTED_CALL;
    code_info(jump)->bytes = static_cast<int16_t>(get_byte_count_P61(jump));
    end_patch_P61(target);

    std::vector<const void*> entries(n, nullptr);
    begin_removal();
    for (int x = static_cast<int>(head); x >= 0; x = sites_[x].group_next) {
      FlowNode* c = sites_[x].call;
      if (!c) continue;
      FlowGraph* g = sites_[x].graph;
      const int k = match_before_length(g, c, trie, chain);
      if (k < 0) continue;
      call_routine(x, entry_label(target, copies[k], entries[k]));
      for (FlowNode* y : preceding(c, k)) remove_path_node(g, y, trie, chain, trie, none);
      remove_path_node(g, c, trie, chain, trie, none);
    }
    if (!entries[n - 1]) internal_error_M30("break_out_chain_before", "first label not created", 0, 0);
    remove_path_nodes();
  }

  // The routine: the before-context, the call, the after-chain and a
  // return; only sites followed by the whole after-chain call it.
  void break_out_after(std::size_t head, const Trie& after, const Chain& chain, const Trie& before,
                       const Chain& context) {
    GraphSettings& s = settings();
    FlowNode* call = first_live(head);
    if (!call) internal_error_M30("break_out_chain_after", "no living node in chain", 0, 0);
    FlowGraph* target = patch_graph(after, chain, before, context);
    FlowNode* last = prev_code_node_P61(target->head.prev);
    std::vector<FlowNode*> context_copies;
    start_patch_P61(target, last ? last : target->head.prev, false);
    append_copies(target, before, context, context_copies, "break_out_chain_after");
    FlowNode* call_copy = new_code_node_P61(target, copy_instr_rec_P51(instr_of(call)));
    for (int e : chain) {
      FlowNode* copy = new_code_node_P61(target, copy_instr_rec_P51(instr_of(after.nodes[e].rep)));
      if (is_local_transfer(copy)) internal_error_M30("break_out_chain_after", "moving a branch", 0, 0);
    }
    new_code_node_P61(target, s.hook_make_return());
    end_patch_P61(target);

    std::vector<const void*> entries(context.size(), nullptr);
    const void* call_entry = nullptr;
    begin_removal();
    for (int x = static_cast<int>(head); x >= 0; x = sites_[x].group_next) {
      FlowNode* c = sites_[x].call;
      if (!c) continue;
      FlowGraph* g = sites_[x].graph;
      if (!matches_after_chain(g, c, after, chain)) continue;
      const int k = match_before_length(g, c, before, context);
      call_routine(x, k >= 0 ? entry_label(target, context_copies[k], entries[k])
                             : entry_label(target, call_copy, call_entry));
      for (FlowNode* y : preceding(c, k)) remove_path_node(g, y, after, chain, before, context);
      // The chain now follows the routine's call.
      std::vector<FlowNode*> following;
      FlowNode* n = code_after(c);
      for (std::size_t i = 0; i < chain.size(); ++i) following.push_back(n = code_after(n));
      for (FlowNode* y : following) remove_path_node(g, y, after, chain, before, context);
      remove_path_node(g, c, after, chain, before, context);
    }
    remove_path_nodes();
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
  if (!s.hook_same_instr || !s.hook_chain_member || !s.hook_make_call || !s.hook_call_to_jump ||
      !s.hook_make_return)
    return;
  Factoring().run();
}

}  // namespace codegen
