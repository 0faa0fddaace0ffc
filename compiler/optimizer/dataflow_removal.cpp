// Taking a CVM's data-flow information out of a recorded block: the
// reverse of its recording, so that a pass can change a statement and
// record it again.
#include <vector>

#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/cvm_scan.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/usage_tree.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

// Every event entry the CVM caused at the statement, in every list of the
// block, goes; the entries after it and the record lose the raise it gave.
void drop_events_of(Block* block, const CvmRecord* cause, std::uint32_t stat_no) {
  for (UsageTree* t : {block->const_usages, block->address_usages, block->expr_usages}) {
    if (t == nullptr) continue;
    for (UsageRecord* u : *t) {
      for (ClistEntry* e = u->cvm_list; e != nullptr;) {
        ClistEntry* next = e->next;
        if (e->kind != kRealEntry && e->cvm == cause && e->stat_no == stat_no) {
          // Dependency events raised both numbers; marks and alias events
          // only the value's own.
          const bool both = e->kind == kDependencyEvent;
          if (next != nullptr) dec_event_in_cvm_list_X05(block, next, both ? 2 : 1 | 2);
          --u->event;
          if (both) --u->event2;
          cut_clist_X05(&u->cvm_list, e);
          free_record(e);
        }
        e = next;
      }
    }
  }
}

void drop_link(LinkRecord** chain, const UsageRecord* u, const char* function, const char* text) {
  for (LinkRecord** at = chain; *at != nullptr; at = &(*at)->next)
    if ((*at)->usage == u) {
      LinkRecord* gone = *at;
      *at = gone->next;
      free_record(gone);
      return;
    }
  internal_error(function, text);
}

void drop_depends(CvmRecord* cvm, UsageRecord* u) {
  for_each_depends_operand(
      cvm,
      [](UsageRecord* operand, UsageRecord* record) {
        drop_link(&operand->depends, record, "remove_depend (X04)", "Could't find any depend");
      },
      u);
}

void drop_alias(Block* block, UsageRecord* u) {
  int seen = 0;
  for (const LinkRecord* l = block->aliases; l != nullptr; l = l->next) seen += l->usage == u ? 1 : 0;
  if (seen > 1) internal_error("remove_alias (X04)", "More than one alias to same usage");
  if (seen == 1) drop_link(&block->aliases, u, "remove_alias (X04)", "More than one alias to same usage");
  u->in_aliases = false;
}

void remove_defs_entry(Block* block, const CvmRecord* cvm) {
  for (ClistEntry* d = block->defs_last; d != nullptr; d = d->prev)
    if (d->cvm == cvm) {
      cut_clist_X05(&block->defs, d);
      free_record(d);
      return;
    }
  internal_error("remove_cvm_info (X04)", "cvm not found in block->defs");
}

// One recorded CVM. A ?: left in place keeps the events its value arms
// gave in their side-branch scans (they stay valid as long as it lives and
// only make later values look changed); a ?: that goes with its subtree
// takes them along.
void remove_one(ScanRecord* s, CvmRecord* cvm, bool whole_subtree) {
  const unsigned t = cvm_type(get_cvm_type_X05(cvm));
  UsageRecord* u = t != kNoValue ? usage_of(cvm) : nullptr;
  if (u == nullptr) return;
  ClistEntry* real = find_real_entry(u, cvm);
  if (real == nullptr) internal_error("remove_clist_X05", "Could't find any clist to cvm", cvm->op);
  // The events this CVM caused: marks, dependency and alias events.
  if (!is_qmark(cvm->op) || whole_subtree) drop_events_of(s->block, cvm, real->stat_no);
  if (t == kAssignValue) {
    // The read of the target made for the assignment: its second entry.
    CvmRecord* target = store_to_what_X05(cvm);
    UsageRecord* tu = usage_of(target);
    ClistEntry* first = tu != nullptr ? find_real_entry(tu, target) : nullptr;
    ClistEntry* second = first != nullptr ? next_real_entry(first->next) : nullptr;
    if (second != nullptr && second->cvm == target) {
      cut_clist_X05(&tu->cvm_list, second);
      free_record(second);
      --tu->count;
    }
  }
  if (t == kStoreValue || t == kAssignValue) remove_defs_entry(s->block, cvm);
  cut_clist_X05(&u->cvm_list, real);
  free_record(real);
  --u->count;
  if (u->count == 0) {
    drop_depends(cvm, u);
    drop_alias(s->block, u);
    remove_empty_usage_record(s->block, u);
  }
  cvm->info = 0;
}

// The records of a subtree in the reverse of the scan's order: the CVM,
// then its left operands, then its right ones, each last to first.
void remove_subtree(ScanRecord* s, CvmRecord* cvm) {
  if (cvm->op == kLabel || !is_operator(cvm)) return;
  remove_one(s, cvm, true);
  std::vector<CvmRecord*> operands;
  auto chain = [&operands](CvmRecord* first, bool more) {
    if (first == nullptr) return;
    operands.push_back(first);
    if (more)
      for (CvmRecord* e = first->next; e != nullptr; e = e->next) operands.push_back(e);
  };
  if (cvm->op == kSequence || cvm->op == kControlExpression) {
    chain(right_of(cvm), true);
    chain(left_of(cvm), false);
  } else if (is_qmark(cvm->op)) {
    chain(left_of(cvm), false);
    if (CvmRecord* first = right_of(cvm)) {
      operands.push_back(first);
      if (first->next != nullptr) operands.push_back(first->next);
    }
  } else {
    chain(right_of(cvm), cvm->right != nullptr && cvm_uses_next_X05(cvm, 1));
    chain(left_of(cvm), cvm->left != nullptr && cvm_uses_next_X05(cvm, 0));
  }
  for (auto it = operands.rbegin(); it != operands.rend(); ++it) remove_subtree(s, *it);
}

CvmRecord* above(CvmRecord* r) {
  if ((r->op == kJumpTrue || r->op == kJumpFalse || r->op == kDiscard) && r->info != 0)
    return reinterpret_cast<CvmRecord*>(r->info);
  return operand_parent(r);
}

}  // namespace

CvmRecord* remove_cvm_info_X04(ScanRecord* s, CvmRecord* cvm, CvmRecord* top, int type) {
  if (type == 2) {
    remove_subtree(s, cvm);
    return top;
  }
  if (type != 1) internal_error("remove_cvm_info_X04", "Wrong flag", type);
  if (top == nullptr) {
    CvmRecord* statement = get_top_cvm_X05(cvm);
    if (statement == cvm) return nullptr;
    top = left_of(statement);
  }
  // From the top down to the CVM: parents before their operands.
  std::vector<CvmRecord*> path;
  for (CvmRecord* r = cvm;; r = above(r)) {
    if (r == nullptr) internal_error("remove_cvm_info (X04)", "should be top cvm");
    path.push_back(r);
    if (r == top) break;
  }
  for (auto it = path.rbegin(); it != path.rend(); ++it) remove_one(s, *it, false);
  return top;
}

}  // namespace optimizer
