// The model's records come from free lists that live for the whole run:
// a function's records are reused by the next function, and a new run
// starts with empty lists and serial 1.
#include "compiler/optimizer/model.h"
#include "compiler/optimizer/record_pool.h"

namespace optimizer {
namespace {


struct Pools {
  RecordPool<Block> blocks;
  RecordPool<CtrlNode> nodes;
  RecordPool<UsageRecord> usages;
  RecordPool<ClistEntry> entries;
  RecordPool<LinkRecord> links;
  RecordPool<AliasEventRecord> alias_events;
  RecordPool<ConnectionLink> connections;
  RecordPool<ReferenceLink> references;
  std::uint32_t serial = 0;
  FunctionModel model;
  // The last function's blocks are still live: their trees go with them.
  void drop_live_trees() {
    // The trees are heap objects that the blocks own through plain pointers. Deleting one frees
    // its index only; the usage records it points to belong to the `usages` pool.
    for (Block& b : blocks.store) {
      delete b.const_usages;
      delete b.address_usages;
      delete b.expr_usages;
      b.const_usages = b.address_usages = b.expr_usages = nullptr;
    }
  }
  // The body runs before the members are destroyed, so the block store can still be walked here.
  ~Pools() { drop_live_trees(); }
};

Pools& pools() {
  static Pools p;
  return p;
}

template <class T>
T* numbered(RecordPool<T>& pool) {
  T* r = pool.take();
  // One counter serves all numbered kinds, so serials give creation order across them: a block
  // made first gets 1, a node made next gets 2.
  r->serial = ++pools().serial;
  return r;
}

}  // namespace

FunctionModel& model() { return pools().model; }

Block* new_block() { return numbered(pools().blocks); }
CtrlNode* new_node() { return numbered(pools().nodes); }
UsageRecord* new_usage() { return numbered(pools().usages); }
ClistEntry* new_entry() { return numbered(pools().entries); }
LinkRecord* new_link() { return numbered(pools().links); }
AliasEventRecord* new_alias_event() { return numbered(pools().alias_events); }
// Takes no serial, so making connections does not shift the numbers of other records.
ConnectionLink* new_connection() { return pools().connections.take(); }
ReferenceLink* new_reference_link() { return pools().references.take(); }

void free_record(Block* b) {
  delete b->const_usages;
  delete b->address_usages;
  delete b->expr_usages;
  // Cleared so that a later `drop_live_trees` cannot delete the same trees again.
  b->const_usages = b->address_usages = b->expr_usages = nullptr;
  pools().blocks.give(b);
}
void free_record(CtrlNode* n) { pools().nodes.give(n); }
void free_record(UsageRecord* u) { pools().usages.give(u); }
void free_record(ClistEntry* e) { pools().entries.give(e); }
void free_record(LinkRecord* l) { pools().links.give(l); }
void free_record(AliasEventRecord* a) { pools().alias_events.give(a); }
void free_record(ConnectionLink* c) { pools().connections.give(c); }
void free_record(ReferenceLink* r) { pools().references.give(r); }

// Only peeks: the counter moves when a numbered record is made, so repeated calls in between give
// the same value.
std::uint32_t next_serial() { return pools().serial + 1; }

void reset_model_run() {
  Pools& p = pools();
  // Has to come before the block pool is reset, since the trees are reached only through the
  // stored blocks.
  p.drop_live_trees();
  p.blocks.reset();
  p.nodes.reset();
  p.usages.reset();
  p.entries.reset();
  p.links.reset();
  p.alias_events.reset();
  p.connections.reset();
  p.references.reset();
  p.serial = 0;
  // Assigned in place: references from `model()` stay valid, while its pointers become null and
  // `dead_code_state` returns to -1.
  p.model = FunctionModel{};
}

}  // namespace optimizer
