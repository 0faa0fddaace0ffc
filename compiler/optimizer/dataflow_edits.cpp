// Services over a block's recorded model for the passes that change it:
// the line and statement-position records before a statement, and the
// renumbering of a recorded CVM with every entry that names it.
#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/cvm_scan.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

void renumber_in(UsageRecord* u, const CvmRecord* cvm, std::uint32_t n) {
  for (ClistEntry* e = u->cvm_list; e != nullptr; e = e->next)
    if (e->cvm == cvm) e->stat_no = n;
}

// A volatile object's dependents took events of its loads: theirs move too.
void renumber_dependents(UsageRecord* u, const CvmRecord* cvm, std::uint32_t n) {
  for (LinkRecord* l = u->depends; l != nullptr; l = l->next) {
    if (l->usage->cvm_list == nullptr)
      internal_error("change_stat_no_in_usage (X04)", "Empty cvm_list to usage");
    renumber_in(l->usage, cvm, n);
    renumber_dependents(l->usage, cvm, n);
  }
}

void renumber_aliases(Block* block, const CvmRecord* cvm, std::uint32_t n) {
  for (LinkRecord* l = block->aliases; l != nullptr; l = l->next) renumber_in(l->usage, cvm, n);
}

}  // namespace

CvmRecord* get_previous_info_X05(Block* block, CvmRecord* cvm, std::int32_t wanted, int flag) {
  static constexpr const char* kName = "get_previous_info_X05";
  if (wanted != kLineMarker && wanted != kStatementPosition) internal_error(kName, "Illegal info wanted", wanted);
  if (flag != 0 && flag != 1) internal_error(kName, "Illegal flag", flag);
  const CvmRecord* top = get_top_cvm_X05(cvm);
  for (CvmRecord* c = top->prev;; c = c->prev) {
    if (c == nullptr) internal_error(kName, "No prev cvm");
    if (c->op == kFunctionEnter) return nullptr;
    if (c->op == wanted) return c;
    if (wanted == kStatementPosition) {
      if (c == block->first_cvm) return nullptr;
      if (flag == 1 && is_statement_top(c)) return nullptr;
    }
  }
}

void change_stat_no(Block* block, CvmRecord* cvm, std::uint32_t n) {
  UsageRecord* u = usage_of(cvm);
  const unsigned t = cvm_type(get_cvm_type_X05(cvm));
  if (t == kNoValue || u == nullptr) return;
  renumber_in(u, cvm, n);
  if (t == kAddressValue && is_volatile_address_load(cvm)) renumber_dependents(u, cvm, n);
  if (is_indirect_call(cvm)) renumber_aliases(block, cvm, n);
  if (t != kStoreValue && t != kAssignValue) return;
  CvmRecord* target = store_to_what_X05(cvm);
  UsageRecord* tu = usage_of(target);
  if (tu == nullptr) internal_error("change_stat_no (X04)", "No usage rec for op1", target->op);
  renumber_in(tu, cvm, n);
  int kind = 0;
  if (store_alias_kind(cvm, &kind)) renumber_aliases(block, cvm, n);
  bool found = false;
  for (ClistEntry* d = block->defs_last; d != nullptr; d = d->prev)
    if (d->cvm == cvm) {
      d->stat_no = n;
      found = true;
      break;
    }
  if (!found) internal_error("change_stat_no (X04)", "cvm not found in block->defs");
}

}  // namespace optimizer
