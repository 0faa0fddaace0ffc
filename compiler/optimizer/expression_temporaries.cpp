// Repeated expressions kept in temporaries, for a code generator that says
// through `profit_hook` what that is worth. Within a block, the
// occurrences of one expression that have one value (one usage record,
// equal event2) are a candidate; the hook is given the first occurrence
// and their number. The first occurrence then computes the value into a
// temporary and the later ones read it.
//
// An occurrence that runs on some paths only (in a ?:, in an expression
// with control flow of its own, in a chain's statement) makes the
// candidate stay as it is: computing it before its statement would also
// compute it where the program does not, and it may fault there (a load
// through a null pointer, a division by zero).
#include <algorithm>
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

struct Candidate {
  int profit;
  UsageRecord* usage;
  std::vector<CvmRecord*> occurrences;    // in evaluation order
  std::vector<std::uint32_t> statements;  // the statement number of each
};

int loop_depth(const Block* block) {
  int depth = 0;
  for (const CtrlNode* n = block->ctrl; n != nullptr; n = n->parent)
    if (n->kind == kDoLoop || n->kind == kLoop) ++depth;
  return depth;
}

// The occurrence runs on some paths of its statement only.
bool conditional_place(const CvmRecord* occurrence) {
  for (const CvmRecord* r = operand_parent(occurrence);; r = operand_parent(r)) {
    if (r == nullptr || r->op == kFunctionEnter)
      internal_error("check_q_mark - X30", "Reached function enter!", occurrence->op);
    if (r->op == kControlExpression || is_qmark(r->op)) return true;
    if (is_statement_top(r)) return (r->op == kDiscard || is_conditional_jump(r->op)) && r->info != 0;
  }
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
  return find_side_effect(e) == nullptr;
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
    if (other.profit >= c.profit && contains(other.usage, c.usage)) return;
  std::erase_if(list,
                [&c](const Candidate& other) { return other.profit <= c.profit && contains(c.usage, other.usage); });
  const auto at =
      std::find_if(list.begin(), list.end(), [&c](const Candidate& other) { return other.profit < c.profit; });
  list.insert(at, std::move(c));
}

// The candidates of one block: every run of real entries of one usage
// record with equal event2, of two and more occurrences.
void collect(Block* block, bool level8, std::vector<Candidate>& list) {
  if (block->expr_usages == nullptr) return;
  const compiler::RegvarHooks& hooks = compiler::regvar_X00();
  const int shift = level8 && has_letter('S') ? loop_depth(block) : 0;
  for (UsageRecord* u : *block->expr_usages) {
    for (ClistEntry* e = next_real_entry(u->cvm_list); e != nullptr;) {
      Candidate c{0, u, {}, {}};
      ClistEntry* run = e;
      for (; run != nullptr && run->event2 == e->event2; run = next_real_entry(run->next)) {
        c.occurrences.push_back(run->cvm);
        c.statements.push_back(run->stat_no);
      }
      e = run;
      if (c.occurrences.size() < 2 || !worth_asking(c.occurrences[0])) continue;
      if (std::any_of(c.occurrences.begin(), c.occurrences.end(), conditional_place)) continue;
      const int count = static_cast<int>(c.occurrences.size()) << shift;
      c.profit = hooks.profit_hook(c.occurrences[0], count);
      if (c.profit == 0) continue;
      insert_by_profit(list, std::move(c));
    }
  }
}

// The record or one of its operands, or one after it in its chain, is
// a held value.
bool has_held_value(const CvmRecord* r) {
  for (; r != nullptr; r = r->next) {
    if (r->op == kHeldValue || r->op == kKeptValue) return true;
    if (r->op == kLabel || !is_operator(r)) continue;
    if (has_held_value(optimizer::left_of(r)) || has_held_value(optimizer::right_of(r))) return true;
  }
  return false;
}

bool holds_values(const Block* block) {
  const CvmRecord* stop = block->last_cvm != nullptr ? block->last_cvm->next : nullptr;
  for (const CvmRecord* c = block->first_cvm; c != nullptr && c != stop; c = c->next) {
    if (c->op == kLabel || !is_operator(c)) continue;
    if (has_held_value(optimizer::left_of(c)) || has_held_value(optimizer::right_of(c))) return true;
  }
  return false;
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
// when the next reading is in another statement, else the first CVM of a
// held value that the readings of its statement share. The later
// occurrences read it.
void apply(const Candidate& c, Am* temporary) {
  const int parst = c.occurrences[0]->parst;
  CvmRecord* first = c.occurrences[0];
  CvmRecord* expression = split_off(first);
  const bool shared = c.statements[1] == c.statements[0];
  CvmRecord* computed = shared ? hold_in_X30(expression, temporary)
                               : make_binary_X02(kStore, parst, nullptr, temporary_address_X30(temporary), expression);
  replace_record(computed, first);
  for (std::size_t i = 1; i < c.occurrences.size(); ++i) {
    CvmRecord* reading = shared && c.statements[i] == c.statements[0]
                             ? held_again_X30(computed)
                             : make_unary_X02(kLoad, parst, nullptr, temporary_address_X30(temporary));
    replace_record(reading, c.occurrences[i]);
  }
}

}  // namespace

void expression_temporaries_X30(CvmRecord* first) {
  FunctionModel& m = model();
  if (first == nullptr || m.root == nullptr || m.enter != first->prev || !has_letter('b') ||
      compiler::regvar_X00().profit_hook == nullptr)
    return;
  const bool level8 = optimizer_flags().level == 8;
  // The read-modify-write expansion before this pass rewrites trees
  // without their records: each block is scanned again, except one with a
  // held value, which the scan cannot take (a store through the later CVM
  // of a pair has no target it could record); such a block stays.
  const bool stale = compiler::regvar_X00().accepts_cvm != nullptr;
  TemporaryPool pool;
  std::vector<Candidate> list;
  // Candidates of one block never overlap those of another: each block is
  // collected, rewritten and scanned again in its turn.
  walk_nodes(m.root->next, [&](CtrlNode* n) {
    if (n->block == nullptr) return;
    if (stale) {
      if (holds_values(n->block)) return;
      rescan_block(n->block);
    }
    list.clear();
    collect(n->block, level8, list);
    if (list.empty()) return;
    clear_block_model(n->block);
    pool.next_block();
    for (const Candidate& c : list) apply(c, pool.take(c.occurrences[0]->parst));
    scan_block(n->block);
  });
}

}  // namespace optimizer
