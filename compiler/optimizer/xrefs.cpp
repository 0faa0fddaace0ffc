// The cross-reference lists: the values by their op and the hash of their
// usage records' key, equal as the usage trees compare them, per value its
// entries {block, usage record} in ascending block order (the blocks'
// serial numbers).
#include "compiler/optimizer/xrefs.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/usage_tree.h"

namespace optimizer {

struct XlistEntry {
  Block* block;
  UsageRecord* usage;
};

// One value and the blocks that have it. The list is not empty while the value is in the index,
// and the hash is kept so that the value can be found there again without reading any record.
struct Xref {
  std::int32_t op;
  std::uint32_t hash;
  std::vector<XlistEntry> xlist;
};

namespace {

// Values compare when one is put in; a value leaves by its identity, so no
// record is compared after its statements changed.
struct XrefIndex {
  // The index and the free list hold plain pointers; `owned` keeps the Xrefs alive, and they are
  // reused instead of deleted.
  std::unordered_multimap<std::uint32_t, Xref*> values;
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
  // A reused Xref may still have its old entries, since reset_xrefs does not clear them. The hash
  // is left for the caller to set.
  r->xlist.clear();
  return r;
}

bool before(const Block* a, const Block* b) { return a->serial < b->serial; }

// The op the record stands for.
std::int32_t op_of(const UsageRecord* u) { return representative(u)->op; }

std::uint32_t value_hash(std::int32_t op, const UsageRecord* u) {
  return (u->key_hash ^ static_cast<std::uint32_t>(op)) * 0x01000193u;
}

// Equal means neither is below the other. Unshared records have different unique numbers, so each
// is a value of its own.
bool same_value(const UsageRecord* a, const UsageRecord* b) { return !UsageOrder()(a, b) && !UsageOrder()(b, a); }

void add_record(Block* block, UsageRecord* u) {
  // A record already entered is skipped, so adding a block's records again does no harm.
  if (u->xlist != nullptr || representative(u) == nullptr) return;
  const std::int32_t op = op_of(u);
  const std::uint32_t hash = value_hash(op, u);
  auto& values = index().values;
  Xref* x = nullptr;
  for (auto [it, end] = values.equal_range(hash); it != end && x == nullptr; ++it)
    if (it->second->op == op && same_value(u, it->second->xlist.front().usage)) x = it->second;
  if (x == nullptr) {
    x = new_xref(op);
    x->hash = hash;
    x->xlist.push_back({block, u});
    values.emplace(hash, x);
  } else {
    auto at = std::lower_bound(x->xlist.begin(), x->xlist.end(), block,
                               [](const XlistEntry& e, const Block* b) { return before(e.block, b); });
    // A block has one usage record per value, so finding the block here is an error. Otherwise the
    // entry goes in by serial: block 7 joins 2, 5, 9 before 9.
    if (at != x->xlist.end() && at->block == block) internal_error("add_xlist (X11)", "Couldn't find any place");
    x->xlist.insert(at, {block, u});
  }
  u->xlist = x;
}

}  // namespace

void build_xrefs_X11(Block* block) {
  // Without this flag drop_block_xrefs would pass the block by.
  block->flags |= kKeepsXref;
  for (UsageTree* t : {block->const_usages, block->address_usages, block->expr_usages})
    if (t != nullptr)
      for (UsageRecord* u : *t) add_record(block, u);
}

void add_xref_X11(Block* block, CvmRecord* cvm) {
  if (usage_of(cvm) != nullptr) add_record(block, usage_of(cvm));
}

void remove_xlist_X11(Xref* xref, Block* block, UsageRecord* usage) {
  // The block is matched by identity, and its entry must hold this very usage record.
  auto at = std::find_if(xref->xlist.begin(), xref->xlist.end(), [block](const XlistEntry& e) { return e.block == block; });
  if (at == xref->xlist.end()) internal_error("remove_xlist_X11", "Xlist not found");
  if (at->usage != usage) internal_error("remove_xlist_X11", "Corrupt xlist");
  usage->xlist = nullptr;
  if (xref->xlist.size() > 1) {
    xref->xlist.erase(at);
    return;
  }
  // The last entry: the value leaves the index.
  auto& values = index().values;
  auto [it, end] = values.equal_range(xref->hash);
  while (it != end && it->second != xref) ++it;
  if (it == end) internal_error("remove_xref (X11)", "Wrong xtree");
  values.erase(it);
  xref->xlist.clear();
  index().free.push_back(xref);
}

// The CVM may belong to another block: its usage leads to the value, whose list is then searched
// for `block`. Null means the block does not have the value; a CVM without a cross-reference is an
// error.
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
  // A usage record has no link to its block here, so the list is searched for the entry that holds
  // it.
  if (x != nullptr)
    for (const XlistEntry& e : x->xlist)
      if (e.usage == usage) return e.block;
  internal_error("get_block_from_usage_X11", "Block not found");
}

void drop_usage_xref(Block* block, UsageRecord* usage) {
  // Records without a cross-reference are let through, so this can be called whether or not the
  // block keeps them.
  if (usage->xlist != nullptr) remove_xlist_X11(static_cast<Xref*>(usage->xlist), block, usage);
}

void drop_block_xrefs(Block* block) {
  // The flag makes a second call do nothing. The trees are only walked and stay as they are.
  if ((block->flags & kKeepsXref) == 0) return;
  block->flags = static_cast<std::uint16_t>(block->flags & ~kKeepsXref);
  for (UsageTree* t : {block->const_usages, block->address_usages, block->expr_usages})
    if (t != nullptr)
      for (UsageRecord* u : *t) drop_usage_xref(block, u);
}

void reset_xrefs() {
  XrefIndex& x = index();
  x.values.clear();
  // The free list is emptied before all owned Xrefs go in; one that was already free would
  // otherwise be listed twice and given to two values.
  x.free.clear();
  for (auto& r : x.owned) x.free.push_back(r.get());
}

}  // namespace optimizer
