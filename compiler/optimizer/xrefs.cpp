// The cross-reference lists: per op a set of values ordered by the value
// comparison of the usage trees, per value its entries {block, usage
// record} in ascending block order (the blocks' serial numbers).
#include "compiler/optimizer/xrefs.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/usage_tree.h"

namespace optimizer {

struct XlistEntry {
  Block* block;
  UsageRecord* usage;
};

namespace {

// Values compare when one is put in; a value leaves by its place, so no
// record is compared after its statements changed.
struct XrefOrder {
  bool operator()(const Xref* a, const Xref* b) const;
};
using XrefSet = std::set<Xref*, XrefOrder>;

}  // namespace

struct Xref {
  std::int32_t op;
  std::vector<XlistEntry> xlist;
  XrefSet::iterator where;
};

namespace {

bool XrefOrder::operator()(const Xref* a, const Xref* b) const {
  return UsageOrder()(a->xlist.front().usage, b->xlist.front().usage);
}

struct XrefIndex {
  std::map<std::int32_t, XrefSet> ops;
  std::vector<std::unique_ptr<Xref>> owned;
  std::vector<Xref*> free;
};

XrefIndex& index() {
  static XrefIndex x;
  return x;
}

Xref* new_xref(std::int32_t op) {
  XrefIndex& x = index();
  Xref* r;
  if (!x.free.empty()) {
    r = x.free.back();
    x.free.pop_back();
  } else {
    x.owned.push_back(std::make_unique<Xref>());
    r = x.owned.back().get();
  }
  r->op = op;
  r->xlist.clear();
  return r;
}

bool before(const Block* a, const Block* b) { return a->serial < b->serial; }

// The op the record stands for.
std::int32_t op_of(const UsageRecord* u) { return representative(u)->op; }

void add_record(Block* block, UsageRecord* u) {
  if (u->xlist != nullptr || representative(u) == nullptr) return;
  auto& values = index().ops[op_of(u)];
  Xref probe{op_of(u), {{block, u}}, {}};
  auto it = values.find(&probe);
  Xref* x;
  if (it == values.end()) {
    x = new_xref(op_of(u));
    x->xlist.push_back({block, u});
    x->where = values.insert(x).first;
  } else {
    x = *it;
    auto at = std::lower_bound(x->xlist.begin(), x->xlist.end(), block,
                               [](const XlistEntry& e, const Block* b) { return before(e.block, b); });
    if (at != x->xlist.end() && at->block == block) internal_error("add_xlist (X11)", "Couldn't find any place");
    x->xlist.insert(at, {block, u});
  }
  u->xlist = x;
}

}  // namespace

void build_xrefs_X11(Block* block) {
  block->flags |= kKeepsXref;
  for (UsageTree* t : {block->const_usages, block->address_usages, block->expr_usages})
    if (t != nullptr)
      for (UsageRecord* u : *t) add_record(block, u);
}

void add_xref_X11(Block* block, CvmRecord* cvm) {
  if (usage_of(cvm) != nullptr) add_record(block, usage_of(cvm));
}

void remove_xlist_X11(Xref* xref, Block* block, UsageRecord* usage) {
  auto at = std::find_if(xref->xlist.begin(), xref->xlist.end(), [block](const XlistEntry& e) { return e.block == block; });
  if (at == xref->xlist.end()) internal_error("remove_xlist_X11", "Xlist not found");
  if (at->usage != usage) internal_error("remove_xlist_X11", "Corrupt xlist");
  usage->xlist = nullptr;
  if (xref->xlist.size() > 1) {
    xref->xlist.erase(at);
    return;
  }
  // The last entry: the value leaves its op's set.
  auto op = index().ops.find(xref->op);
  if (op == index().ops.end() || *xref->where != xref) internal_error("remove_xref (X11)", "Wrong xtree");
  op->second.erase(xref->where);
  if (op->second.empty()) index().ops.erase(op);
  xref->xlist.clear();
  index().free.push_back(xref);
}

UsageRecord* get_usage_in_block_X11(const CvmRecord* cvm, const Block* block) {
  const UsageRecord* u = usage_of(cvm);
  const Xref* x = u != nullptr ? static_cast<const Xref*>(u->xlist) : nullptr;
  if (x == nullptr || x->xlist.empty()) internal_error("get_usage_in_block_X11", "No xref/xlist record");
  auto at = std::lower_bound(x->xlist.begin(), x->xlist.end(), block,
                             [](const XlistEntry& e, const Block* b) { return before(e.block, b); });
  return at != x->xlist.end() && at->block == block ? at->usage : nullptr;
}

Block* get_block_from_usage_X11(const UsageRecord* usage) {
  const Xref* x = static_cast<const Xref*>(usage->xlist);
  if (x != nullptr)
    for (const XlistEntry& e : x->xlist)
      if (e.usage == usage) return e.block;
  internal_error("get_block_from_usage_X11", "Block not found");
}

void drop_usage_xref(Block* block, UsageRecord* usage) {
  if (usage->xlist != nullptr) remove_xlist_X11(static_cast<Xref*>(usage->xlist), block, usage);
}

void drop_block_xrefs(Block* block) {
  if ((block->flags & kKeepsXref) == 0) return;
  block->flags = static_cast<std::uint16_t>(block->flags & ~kKeepsXref);
  for (UsageTree* t : {block->const_usages, block->address_usages, block->expr_usages})
    if (t != nullptr)
      for (UsageRecord* u : *t) drop_usage_xref(block, u);
}

void reset_xrefs() {
  XrefIndex& x = index();
  x.ops.clear();
  x.free.clear();
  for (auto& r : x.owned) x.free.push_back(r.get());
}

}  // namespace optimizer
