// Repeated expressions kept in temporaries, for a code generator that says
// through `profit_hook` what that is worth. Within a block, the
// occurrences of one expression that have one value (one usage record,
// equal event2) are a candidate; the hook is given the first occurrence
// and their number. The first occurrence then computes the value into a
// temporary and the later ones read it.
//
// Outside level 8, in a function of at most 160 blocks, a value that
// enters a block unchanged (its first occurrence comes before any change
// of it) continues the ranges of its predecessors when each of them
// computes the same expression and keeps it to its end: those ranges form
// one life in one temporary, computed where it starts and read in the
// blocks it continues into. A predecessor that does not compute it gets
// no copy: computing it at a predecessor's end would also compute it on
// that block's other exits.
//
// An occurrence that runs on some paths only (in a ?:, in an expression
// with control flow of its own, in a chain's statement) makes the
// candidate stay as it is: computing it before its statement would also
// compute it where the program does not, and it may fault there (a load
// through a null pointer, a division by zero).
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/run_context.h"
#include "compiler/optimizer/block_rewrites.h"
#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/cvm_scan.h"
#include "compiler/optimizer/hook_passes.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/temporaries.h"
#include "compiler/optimizer/tree_links.h"
#include "compiler/optimizer/tree_utils.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

// One range of one expression's value in one block: the occurrences of
// one usage record with equal event2.
struct Run {
  Block* block;
  UsageRecord* usage;
  std::vector<CvmRecord*> occurrences;    // in evaluation order
  std::vector<std::uint32_t> statements;  // the statement number of each
  bool from_entry;                        // nothing before it in its record: the value entering the block
  bool to_end;                            // nothing after it: the value leaving the block
  int life = -1;                          // the life it belongs to, across blocks
  bool continued = false;                 // its value comes from its predecessors' runs
};

struct Candidate {
  int profit;
  const Run* run;
};

// Ranges are joined across blocks only in functions of at most this many.
constexpr std::size_t kMaxJoinedBlocks = 160;

int loop_depth(const Block* block) {
  int depth = 0;
  for (const CtrlNode* n = block->ctrl; n != nullptr; n = n->parent)
    if (n->kind == kDoLoop || n->kind == kLoop) ++depth;
  return depth;
}

// The occurrence runs on some paths of its statement only. The walk up
// must meet its statement; a statement of a chain belongs to an
// expression with control flow or to a sequence (the level-8 pass checks
// only the first).
bool conditional_place(const CvmRecord* occurrence, bool level8) {
  const char* const where = level8 ? "check_q_mark - X30" : "check_expression - X41";
  for (const CvmRecord* r = operand_parent(occurrence);; r = operand_parent(r)) {
    if (r == nullptr || r->op == kFunctionEnter) internal_error(where, "Reached function enter!", occurrence->op);
    if (r->op == kControlExpression || is_qmark(r->op)) return true;
    if (!is_statement_top(r)) continue;
    if ((r->op != kDiscard && !is_conditional_jump(r->op)) || r->info == 0) return false;
    const auto* owner = reinterpret_cast<const CvmRecord*>(r->info);
    if (!level8 && owner->op != kControlExpression && owner->op != kSequence)
      internal_error(where, "Ooops, we should not be here!", owner->op);
    return true;
  }
}

// The expression reads memory other than a variable of its own name: a
// store to a variable changes what a pointer may point to without an
// event in the pointer load's record, so such a value is never kept.
bool reads_through_pointer(const CvmRecord* e) {
  for (; e != nullptr; e = e->next) {
    if (e->op == kLabel || !is_operator(e)) continue;
    if (e->op == kLoad || e->op == kBitLoad) {
      const CvmRecord* address = optimizer::left_of(e);
      if (address == nullptr || (address->op != kStaticAddress && address->op != kFrameAddress)) return true;
    }
    if (reads_through_pointer(optimizer::left_of(e)) || reads_through_pointer(optimizer::right_of(e))) return true;
  }
  return false;
}

// An expression whose value a temporary may hold: a plain value without
// effects, no comparison (its value is a condition), no pointer into the
// special-function registers while the one-bit rewrites are on.
bool worth_asking(CvmRecord* e) {
  if (cvm_type(get_cvm_type_X05(e)) != kExpressionValue || !fits_a_temporary(e->parst)) return false;
  if ((e->op >= -176 && e->op <= -171) || is_qmark(e->op) || e->op == kControlExpression || e->op == kSequence ||
      e->op == kHeldValue || e->op == kKeptValue)
    return false;
  const compiler::CfeData& c = compiler::run().cfe;
  if (c.bit_rewrite != 0 && e->op == kPointerAdd && e->parst == c.sfr_ptr_type) return false;
  return find_side_effect(e) == nullptr && !reads_through_pointer(e);
}

// `outer` uses the value of `inner`, directly or through further operands.
bool contains(const UsageRecord* outer, const UsageRecord* inner) {
  std::vector<const UsageRecord*> work{inner};
  std::unordered_set<const UsageRecord*> seen{inner};
  while (!work.empty()) {
    const UsageRecord* u = work.back();
    work.pop_back();
    for (const LinkRecord* l = u->depends; l != nullptr; l = l->next) {
      if (l->usage == outer) return true;
      if (seen.insert(l->usage).second) work.push_back(l->usage);
    }
  }
  return false;
}

// The block's list by descending profit, in the order of finding among
// equal profits: a candidate contained in one of at least its profit is
// left out, and those it contains of no more profit go. (Keeping both of
// an equal pair would store the inner value where its later readings are
// gone with the outer expression's.)
void insert_by_profit(std::vector<Candidate>& list, Candidate c) {
  for (const Candidate& other : list)
    if (other.profit >= c.profit && contains(other.run->usage, c.run->usage)) return;
  std::erase_if(list, [&c](const Candidate& other) {
    return other.profit <= c.profit && contains(c.run->usage, other.run->usage);
  });
  const auto at =
      std::find_if(list.begin(), list.end(), [&c](const Candidate& other) { return other.profit < c.profit; });
  list.insert(at, c);
}

// Nothing in the block is evaluated before the occurrence that has an
// effect: no earlier statement has one, and its own statement has none
// but its root store.
bool quiet_before(const Block* block, CvmRecord* occurrence) {
  CvmRecord* top = get_top_cvm_X05(occurrence);
  for (CvmRecord* c = block->first_cvm; c != nullptr && c != top; c = c->next) {
    if (c == block->last_cvm) return false;
    if (c->op != kLabel && is_operator(c) &&
        (find_side_effect(optimizer::left_of(c)) != nullptr || find_side_effect(optimizer::right_of(c)) != nullptr))
      return false;
  }
  CvmRecord* value = optimizer::left_of(top);
  if (top->op == kDiscard && value != nullptr && value->op == kStore && value->next == nullptr)
    return find_side_effect(optimizer::left_of(value)) == nullptr &&
           find_side_effect(optimizer::right_of(value)) == nullptr;
  return find_side_effect(value) == nullptr;
}

// The effects of the list and its operands are stores and assignments
// straight to a variable, which the records follow; a call, a store
// through a pointer or a volatile access might change the value unseen.
bool only_direct_stores(CvmRecord* list) {
  for (CvmRecord* r = list; r != nullptr; r = r->next) {
    if (r->op == kLabel || !is_operator(r)) continue;
    const unsigned type = cvm_type(get_cvm_type_X05(r));
    if (type == kStoreValue || type == kAssignValue) {
      const CvmRecord* target = optimizer::left_of(r);
      if (target == nullptr || (target->op != kStaticAddress && target->op != kFrameAddress)) return false;
      if (!only_direct_stores(optimizer::right_of(r))) return false;
      continue;
    }
    if (find_side_effect(r) == r) return false;
    if (!only_direct_stores(optimizer::left_of(r)) || !only_direct_stores(optimizer::right_of(r))) return false;
  }
  return true;
}

// After the occurrence, to the block's end, the value can change only by
// stores that its record follows.
bool direct_stores_after(const Block* block, CvmRecord* occurrence) {
  const CvmRecord* stop = block->last_cvm != nullptr ? block->last_cvm->next : nullptr;
  for (CvmRecord* c = get_top_cvm_X05(occurrence); c != nullptr && c != stop; c = c->next)
    if (c->op != kLabel && is_operator(c) && !only_direct_stores(optimizer::left_of(c))) return false;
  return true;
}

// The ranges of one block whose expression a temporary may hold and whose
// occurrences all run whenever their statements do.
void collect_runs(Block* block, std::vector<Run>& runs, bool level8) {
  if (block->expr_usages == nullptr) return;
  for (UsageRecord* u : *block->expr_usages) {
    for (ClistEntry* e = next_real_entry(u->cvm_list); e != nullptr;) {
      // Entering unchanged: the first entry of the record, with no change
      // of an operand (event2) before it, and nothing before it in the
      // block that could change memory (a change through an alias before
      // the record exists leaves no event in it).
      Run r{block, u, {}, {}, e == u->cvm_list && e->event == 0 && e->event2 == 0 && quiet_before(block, e->cvm),
            false};
      ClistEntry* last = e;
      ClistEntry* next = e;
      for (; next != nullptr && next->event2 == e->event2; next = next_real_entry(next->next)) {
        r.occurrences.push_back(next->cvm);
        r.statements.push_back(next->stat_no);
        last = next;
      }
      e = next;
      r.to_end = last->next == nullptr && direct_stores_after(block, last->cvm);
      if (!worth_asking(r.occurrences[0])) continue;
      if (std::any_of(r.occurrences.begin(), r.occurrences.end(),
                      [level8](const CvmRecord* o) { return conditional_place(o, level8); }))
        continue;
      runs.push_back(std::move(r));
    }
  }
}

// One tree computes the same as the other: the same records, the same
// constants and objects.
bool same_tree(const CvmRecord* a, const CvmRecord* b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    if (a->op != b->op || a->parst != b->parst || a->aux != b->aux || a->flags != b->flags) return false;
    if (a->op == kStaticAddress || a->op == kFrameAddress) {
      if (address_of(a)->am != address_of(b)->am) return false;
    } else if (a->op == kConstant) {
      if (is_float_parst(a->parst) || a->value != b->value) return false;
    } else if ((a->op == kBitLoad || a->op == kBitStore) && a->value != b->value) {
      return false;
    }
    if (a->op == kLabel || !is_operator(a)) return false;
    if (!same_tree(optimizer::left_of(a), optimizer::left_of(b)) ||
        !same_tree(optimizer::right_of(a), optimizer::right_of(b)))
      return false;
  }
  return a == b;
}

std::size_t find_life(std::vector<std::size_t>& parent, std::size_t x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

// Joins each range that starts with the value entering its block to the
// ranges its predecessors end with, when every predecessor ends with one.
// The function's first block is also entered from the function's start,
// which no connection shows.
void join_ranges(std::vector<Run>& runs, const std::vector<std::vector<std::size_t>>& by_block,
                 const std::unordered_map<const Block*, std::size_t>& block_index, const Block* first_block) {
  std::vector<std::size_t> parent(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) parent[i] = i;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    Run& s = runs[i];
    if (!s.from_entry || s.block == first_block || s.block->ctrl == nullptr || s.block->ctrl->entries == nullptr)
      continue;
    std::vector<std::size_t> ends;
    bool all = true;
    for (const ConnectionLink* l = s.block->ctrl->entries; l != nullptr && all; l = l->next) {
      all = false;
      const auto p = l->node != nullptr ? block_index.find(l->node->block) : block_index.end();
      if (p == block_index.end()) break;
      for (std::size_t j : by_block[p->second])
        if (runs[j].to_end && same_tree(runs[j].occurrences[0], s.occurrences[0])) {
          ends.push_back(j);
          all = true;
          break;
        }
    }
    if (!all) continue;
    s.continued = true;
    for (std::size_t j : ends) parent[find_life(parent, j)] = find_life(parent, i);
  }
  for (std::size_t i = 0; i < runs.size(); ++i) runs[i].life = static_cast<int>(find_life(parent, i));
}

// The temporaries by type; those of one block are free again in the next.
struct TemporaryPool {
  struct Kind {
    int parst;
    std::vector<Am*> made;
    std::size_t used = 0;
  };
  std::vector<Kind> kinds;

  Am* take(int parst) {
    auto k = std::find_if(kinds.begin(), kinds.end(), [parst](const Kind& x) { return x.parst == parst; });
    if (k == kinds.end()) k = kinds.insert(kinds.end(), Kind{parst, {}, 0});
    if (k->used == k->made.size()) k->made.push_back(create_temporary_X30(parst));
    return k->made[k->used++];
  }
  void next_block() {
    for (Kind& k : kinds) k.used = 0;
  }
};

// The first occurrence computes the value into the temporary: a store
// when the next reading is in another statement (or there is none), else
// the first CVM of a held value that the readings of its statement share.
// The later occurrences read it. A continued range only reads.
void apply(const Run& r, Am* temporary) {
  const int parst = r.occurrences[0]->parst;
  std::size_t from = 0;
  CvmRecord* computed = nullptr;
  bool shared = false;
  if (!r.continued) {
    CvmRecord* first = r.occurrences[0];
    CvmRecord* expression = split_off(first);
    shared = r.occurrences.size() > 1 && r.statements[1] == r.statements[0];
    computed = shared ? hold_in_X30(expression, temporary)
                      : make_binary_X02(kStore, parst, nullptr, temporary_address_X30(temporary), expression);
    replace_record(computed, first);
    from = 1;
  }
  for (std::size_t i = from; i < r.occurrences.size(); ++i) {
    CvmRecord* reading = shared && r.statements[i] == r.statements[0]
                             ? held_again_X30(computed)
                             : make_unary_X02(kLoad, parst, nullptr, temporary_address_X30(temporary));
    replace_record(reading, r.occurrences[i]);
  }
}

// A life of ranges in several blocks, with its profit.
struct Life {
  int id;
  int profit;
  std::vector<const Run*> runs;
};

// Two lives have ranges of one expression's record in one block.
bool share_a_usage(const Life& a, const Life& b) {
  for (const Run* x : a.runs)
    for (const Run* y : b.runs)
      if (x->block == y->block && x->usage == y->usage) return true;
  return false;
}

// The lives across blocks that start somewhere and that the hook finds
// worth it, taken by descending profit, each unless a range of its blocks
// that is rewritten as well overlaps one of its ranges (one containing
// the other): a range of two and more occurrences, or one of a life
// already taken. Of lives of equal profit with ranges of one record in
// one block, the first found is taken.
std::vector<Life> lives_worth_it(const std::vector<Run>& runs, const std::vector<std::vector<std::size_t>>& by_block,
                                 const std::unordered_map<const Block*, std::size_t>& block_index) {
  std::vector<Life> lives;
  std::unordered_map<int, std::size_t> life_index;
  for (const Run& r : runs) {
    auto [at, fresh] = life_index.emplace(r.life, lives.size());
    if (fresh) lives.push_back(Life{r.life, 0, {}});
    lives[at->second].runs.push_back(&r);
  }
  const compiler::RegvarHooks& hooks = compiler::regvar_X00();
  std::vector<Life> asked;
  for (Life& l : lives) {
    const auto origin = std::find_if(l.runs.begin(), l.runs.end(), [](const Run* r) { return !r->continued; });
    if (l.runs.size() < 2 || origin == l.runs.end()) continue;
    int count = 0;
    for (const Run* r : l.runs) count += static_cast<int>(r->occurrences.size());
    l.profit = hooks.profit_hook((*origin)->occurrences[0], count);
    if (l.profit != 0) asked.push_back(std::move(l));
  }
  std::stable_sort(asked.begin(), asked.end(), [](const Life& x, const Life& y) { return x.profit > y.profit; });
  std::vector<Life> kept;
  std::unordered_set<int> taken;
  for (Life& l : asked) {
    if (std::any_of(kept.begin(), kept.end(), [&l](const Life& k) { return k.profit == l.profit && share_a_usage(k, l); }))
      continue;
    bool overlaps = false;
    for (const Run* r : l.runs)
      for (std::size_t j : by_block[block_index.at(r->block)]) {
        const Run& other = runs[j];
        if (other.life == l.id || (other.occurrences.size() < 2 && taken.count(other.life) == 0)) continue;
        if (contains(other.usage, r->usage) || contains(r->usage, other.usage)) overlaps = true;
      }
    if (overlaps) continue;
    taken.insert(l.id);
    kept.push_back(std::move(l));
  }
  return kept;
}

}  // namespace

void expression_temporaries_X30(CvmRecord* first) {
  FunctionModel& m = model();
  const compiler::RegvarHooks& hooks = compiler::regvar_X00();
  if (first == nullptr || m.root == nullptr || m.enter != first->prev || !has_letter('b') ||
      hooks.profit_hook == nullptr)
    return;
  const bool level8 = optimizer_flags().level == 8;
  // The read-modify-write expansion before this pass rewrites trees
  // without their records: each block is scanned again.
  const bool stale = hooks.accepts_cvm != nullptr;
  std::vector<Block*> blocks;
  std::unordered_map<const Block*, std::size_t> block_index;
  walk_nodes(m.root->next, [&](CtrlNode* n) {
    if (n->block == nullptr) return;
    if (stale) rescan_block(n->block);
    block_index.emplace(n->block, blocks.size());
    blocks.push_back(n->block);
  });
  std::vector<Run> runs;
  std::vector<std::vector<std::size_t>> by_block(blocks.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const std::size_t from = runs.size();
    collect_runs(blocks[b], runs, level8);
    for (std::size_t i = from; i < runs.size(); ++i) by_block[b].push_back(i);
  }
  for (std::size_t i = 0; i < runs.size(); ++i) runs[i].life = static_cast<int>(i);
  std::vector<Life> lives;
  if (!level8 && has_letter('c') && blocks.size() <= kMaxJoinedBlocks) {
    join_ranges(runs, by_block, block_index, m.blocks != nullptr ? m.blocks->next : nullptr);
    lives = lives_worth_it(runs, by_block, block_index);
  }
  // A range outside the kept lives computes its own value.
  std::vector<std::size_t> life_of(runs.size(), lives.size());
  for (std::size_t l = 0; l < lives.size(); ++l)
    for (const Run* r : lives[l].runs) life_of[static_cast<std::size_t>(r - runs.data())] = l;
  for (std::size_t i = 0; i < runs.size(); ++i)
    if (life_of[i] == lives.size()) runs[i].continued = false;
  std::vector<Am*> life_temporaries;
  for (const Life& l : lives) life_temporaries.push_back(create_temporary_X30(l.runs[0]->occurrences[0]->parst));
  // Per block: the ranges of its lives, then its own candidates by profit;
  // the block's records are cleared before and built again after.
  TemporaryPool pool;
  std::vector<Candidate> list;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    list.clear();
    bool touched = false;
    const int shift = level8 && has_letter('S') ? loop_depth(blocks[b]) : 0;
    for (std::size_t i : by_block[b]) {
      const Run& r = runs[i];
      touched = touched || life_of[i] != lives.size();
      if (life_of[i] != lives.size() || r.occurrences.size() < 2) continue;
      const int profit = hooks.profit_hook(r.occurrences[0], static_cast<int>(r.occurrences.size()) << shift);
      if (profit != 0) insert_by_profit(list, Candidate{profit, &r});
    }
    // Of equal profits, a range of a record that a life or a candidate
    // before it rewrites in this block already stays.
    if (!level8) {
      std::vector<std::pair<const UsageRecord*, int>> taken;
      for (std::size_t i : by_block[b])
        if (life_of[i] != lives.size()) taken.emplace_back(runs[i].usage, lives[life_of[i]].profit);
      std::erase_if(list, [&taken](const Candidate& c) {
        const std::pair<const UsageRecord*, int> key{c.run->usage, c.profit};
        if (std::find(taken.begin(), taken.end(), key) != taken.end()) return true;
        taken.push_back(key);
        return false;
      });
    }
    if (!touched && list.empty()) continue;
    clear_block_model(blocks[b]);
    for (std::size_t i : by_block[b])
      if (life_of[i] != lives.size()) apply(runs[i], life_temporaries[life_of[i]]);
    pool.next_block();
    for (const Candidate& c : list) apply(*c.run, pool.take(c.run->occurrences[0]->parst));
    scan_block(blocks[b]);
  }
}

}  // namespace optimizer
