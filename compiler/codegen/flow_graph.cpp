// Graph life, nodes, arcs, labels and queries. Records come from free lists
// over the front end's arena; nothing goes back to the heap.
#include "compiler/codegen/flow_graph.h"

#include <cstring>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/codegen/reg_info.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

// Holds each function as a ring of nodes around the graph's own root and turns that ring into
// arcs, byte sizes and finally emitted code. New nodes go in behind the graph's `latest` pointer,
// which a patch moves elsewhere for a while. Once the graph is marked done, one walk over the ring
// derives the arcs, which can be rebuilt later after edits. Generation then either emits the graph
// at once or queues it, and queued graphs are emitted together at the module's end. Free lists,
// memory blocks, the queue and the settings are module-wide state that all graphs share.
constexpr int kLabelsPerChunk = 100;

// Chunk k of the label table holds the label nodes of numbers 100k to 100k+99.
struct LabelChunk {
  LabelChunk* next;
  FlowNode* slots[kLabelsPerChunk];
};

namespace {

constexpr uint32_t kMemoryBlock = 8192;


}  // namespace

// A free record is linked through its first word.
struct FreeRecord {
  FreeRecord* next;
};

namespace {

using FreeLink = FreeRecord;

// Arc-array size classes; a count's class is the first that holds it.
constexpr uint32_t kClasses[] = {0, 2, 16, 64, 256, 1024, 8192, 64536, 524288};
constexpr int kClassCount = sizeof kClasses / sizeof kClasses[0];
// A class number indexes `free_arcs` directly, so a class added here needs its own free list
// there.
static_assert(kClassCount == kArcClasses);

}  // namespace

// Header of a bump-allocated block. The data starts right behind the header, `used` counts the
// data bytes handed out, and `size` leaves the header itself out.
struct MemoryBlock {
  MemoryBlock* next;
  uint32_t used;
  uint32_t size;
  // data follows
};

namespace {

GraphModuleState& module() { return codegen_state().graphs; }

[[noreturn]] void fail(const char* function, const char* diagnostic, int32_t p0 = 0, int32_t p1 = 0) {
  internal_error_M30(function, diagnostic, p0, p1);
}

void* arena(size_t bytes) {
  void* p = front_end().allocate(bytes);
  std::memset(p, 0, bytes);
  return p;
}

template <typename T>
T* take(FreeLink*& list) {
  // Both paths hand out a zeroed record. Callers depend on that: new nodes start with no arcs and
  // flow epoch 0, and new graphs start with no patch open.
  if (list) {
    FreeLink* f = list;
    list = f->next;
    std::memset(static_cast<void*>(f), 0, sizeof(T));
    return reinterpret_cast<T*>(f);
  }
  return static_cast<T*>(arena(sizeof(T)));
}

template <typename T>
void give(FreeLink*& list, T* record) {
  auto* f = reinterpret_cast<FreeLink*>(record);
  // The link overwrites the record's first word, so nothing may read the record through an old
  // pointer after this. The rest is cleared only when `take` reuses it.
  f->next = list;
  list = f;
}

int class_of(uint32_t count) {
  // The first class that is large enough wins: a count of 0 gives class 0, which has no array, 2
  // gives class 1, and 3 gives class 2 with room for 16. Beyond 524288 no class fits and
  // compilation stops.
  for (int i = 0; i < kClassCount; ++i)
    if (count <= kClasses[i]) return i;
  fail("actual_allocated - P61", "too large number", static_cast<int32_t>(count));
}

// Supplies an array for a size class, recycled if possible. A recycled array is not cleared and
// its first entry still holds the old list link, so entries are valid only up to the owner's arc
// count.
FlowNode** get_save_flow_table(int cls) {
  if (cls < 0 || cls >= kClassCount) fail("get_save_flow_table - p61", "illegal no", cls);
  if (kClasses[cls] == 0) return nullptr;
  FreeLink*& list = module().free_arcs[cls];
  if (list) {
    FreeLink* f = list;
    list = f->next;
    return reinterpret_cast<FlowNode**>(f);
  }
  return static_cast<FlowNode**>(arena(sizeof(FlowNode*) * kClasses[cls]));
}

// Resizes the arc array of a node that is not a code node from `old_count`
// to hold `new_count` entries.
void resize_arcs(FlowNode**& array, uint32_t old_count, uint32_t new_count) {
  const int old_class = class_of(old_count), new_class = class_of(new_count);
  // The array moves only when the count crosses a class border: going from 2 to 3 entries copies
  // into a 16-entry array, while 3 to 16 stays in place.
  if (old_class == new_class) return;
  FlowNode** fresh = get_save_flow_table(new_class);
  const uint32_t keep = old_count < new_count ? old_count : new_count;
  for (uint32_t i = 0; i < keep; ++i) fresh[i] = array[i];
  // The old array is filed under the class worked out from `old_count`. That count must therefore
  // be the true one, or the array would later be handed out with a wrong capacity.
  if (array) give(module().free_arcs[old_class], reinterpret_cast<FreeLink*>(array));
  array = fresh;
}

// Order and offset are stale for the whole graph after this. `code_distance_P61` then walks the
// ring until `number_nodes` runs again.
void invalidate(FlowGraph* graph) { graph->positions_valid = false; }

FlowNode* new_node(FlowGraph* graph, int16_t kind) {
  if (kind != CVM_NODE && kind != CODE_NODE && kind != LABEL_NODE && kind != SWITCH_NODE)
    fail("new_node - P61", "bad type", kind);
  FlowNode* n = take<FlowNode>(module().free_nodes);
  n->kind = kind;
  return n;
}

// Inserts behind `latest` and moves `latest` on to the new node, so a run of insertions keeps its
// order, also in the middle of a patch. In an empty graph `latest` is the root, which makes the
// node the only ring member.
void link_after_latest(FlowGraph* graph, FlowNode* n) {
  FlowNode* at = graph->latest;
  n->prev = at;
  n->next = at->next;
  at->next->prev = n;
  at->next = n;
  graph->latest = n;
  ++graph->node_count;
  invalidate(graph);
}

FlowNode* root(FlowGraph* graph) { return &graph->head; }

bool is_return(FlowNode* n, bool unconditional_only) { return fcn_return_P53(n, unconditional_only) != 0; }

// The next code-bearing node after n for a fall-through arc, skipping user
// and CVM nodes; null at the root.
FlowNode* fall_through_target(FlowGraph* graph, FlowNode* n) {
  for (FlowNode* p = n->next; p != root(graph); p = p->next)
    if (is_code_bearing(p->kind)) return p;
  return nullptr;
}

void insert_label_chunk(FlowGraph* graph, int32_t number, FlowNode* node) {
  LabelChunk** link = &graph->label_table;
  // Walks to the chunk by position and creates every missing chunk on the way, since a chunk
  // doesn't record its own number. Label 250 passes chunks 0 and 1 and lands in slot 50 of chunk
  // 2.
  for (int32_t k = number / kLabelsPerChunk; ; --k) {
    if (!*link) *link = static_cast<LabelChunk*>(get_memory_P61(sizeof(LabelChunk)));
    if (k == 0) break;
    link = &(*link)->next;
  }
  FlowNode*& slot = (*link)->slots[number % kLabelsPerChunk];
  if (slot) fail("insert_label_chunk - P61", "label already inserted", number);
  slot = node;
}

int16_t node_bytes(FlowNode* n) {
  if (n->kind == CODE_NODE) return static_cast<CodeNodeInfo*>(n->payload)->bytes;
  if (n->kind == SWITCH_NODE) return static_cast<int16_t>(static_cast<SwitchNodeInfo*>(n->payload)->bytes);
  return 0;
}

// Numbers the ring: each node's order and byte offset.
void number_nodes(FlowGraph* graph) {
  // Nodes of 3, 0 and 2 bytes get the offsets 0, 3 and 3. Offsets can repeat because labels take
  // no bytes, so the separate order number is what tells which node comes first.
  int32_t order = 0, offset = 0;
  for (FlowNode* n = graph->head.next; n != root(graph); n = n->next) {
    n->order = order++;
    n->offset = offset;
    offset += node_bytes(n);
  }
  graph->positions_valid = true;
}

void emit_node(FlowGraph* graph, FlowNode* n, bool& first_cvm_seen, void*& first_cvm) {
  const FrontEndServices& fe = front_end();
  switch (n->kind) {
    case CVM_NODE:
      // Kept in the module state, not the graph, so that `generate_module_code_P61` can make the
      // last CVM node of all graphs current again when it ends.
      module().last_emitted_cvm = n->payload;
      if (fe.set_current_cvm) fe.set_current_cvm(n->payload);
      if (fe.end_machine_rec) fe.end_machine_rec();
      if (!first_cvm_seen) {
        // The first CVM payload is where `generate_code_P61` starts its search backwards for the
        // label before the function.
        first_cvm_seen = true;
        first_cvm = n->payload;
      }
      return;
    case CODE_NODE:
      return gen_instruction_P51(*static_cast<CodeNodeInfo*>(n->payload)->instr, graph, n);
    case LABEL_NODE: {
      auto* l = static_cast<LabelNodeInfo*>(n->payload);
      const LabelInfo info = fe.label_info(l->am);
      // A label without a defining CVM, with the forced flag or with state 0 gets a label record
      // of its own. Any other label is only given its value.
      if (!info.defining_cvm || (l->label_flags & LF_FORCED) || info.label_state == 0)
        fe.insert_label_rec(l->am);
      else
        fe.set_am_value(l->am, 0);
      return;
    }
    case SWITCH_NODE: {
      auto* s = static_cast<SwitchNodeInfo*>(n->payload);
      if (!module().settings.emit_switch_table) fail("generate_code_P61", "no switch table emitter", s->switch_kind);
      return module().settings.emit_switch_table(s->switch_kind, s->count, n, s->table, s->cases);
    }
    default: return;
  }
}

GraphRecord* default_new_graph_record() { return static_cast<GraphRecord*>(arena(sizeof(GraphRecord))); }

// The default post-optimisation of one graph after a cross-function merge.
int default_post_optimize(FlowGraph*) { return 0; }

}  // namespace

GraphSettings& graph_settings_P60() { return module().settings; }

void* get_memory_P61(uint32_t bytes) {
  // Sizes are rounded up to even, so 7 bytes take 8.
  bytes = (bytes + 1) & ~1u;
  // A request larger than a block gets a block of its own, so that a large
  // switch is no internal error.
  MemoryBlock* b = module().current_block;
  if (!b || b->size - b->used < bytes) {
    // What is left in the old block is given up, since only the current block is ever tried. A
    // request of 9000 bytes gets a block of exactly 9000, which is full at once, so the next
    // request opens another block.
    const uint32_t size = bytes > kMemoryBlock ? bytes : kMemoryBlock;
    b = static_cast<MemoryBlock*>(arena(sizeof(MemoryBlock) + size));
    b->size = size;
    if (module().current_block)
      module().current_block->next = b;
    else
      module().blocks = b;
    module().current_block = b;
  }
  void* p = reinterpret_cast<char*>(b + 1) + b->used;
  b->used += bytes;
  std::memset(p, 0, bytes);
  return p;
}

instr_rec* new_instr_rec_P51() {
  instr_rec* r = take<instr_rec>(module().free_instrs);
  r->op[0] = r->op[1] = no_operand();
  // `free_instr_rec_P51` reads a bit of this field to decide whether a record may be recycled, so
  // the field starts cleared whatever `no_operand` put there.
  r->op[0].flags2 = 0;
  return r;
}

void free_instr_rec_P51(instr_rec* record) {
  // Null is accepted, and a record with bit 0x20 set in its first operand's flags is left alone
  // and never enters the free list.
  if (!record || (record->op[0].flags2 & 0x20)) return;
  give(module().free_instrs, record);
}

void init_P60() {
  GraphSettings& s = module().settings;
  // Implied flags are added before the `post_opt` check below, so asking only for chains or tails
  // still requires that hook.
  if (s.pass_flags & (PF_CHAINS | PF_TAILS)) s.pass_flags |= PF_MODULE_END;
  if (s.pass_flags & (PF_CROSS_JUMP | PF_BRANCHES)) s.pass_flags |= PF_LABELS;
  const GlobalHooks* global = front_end().global;
  if ((s.pass_flags & PF_MODULE_END) && !(global && global->post_opt))
    fail("init_P60", "global_X00.post_opt not initialized");
  // Defaults fill only empty hooks, so hooks that were installed before this call stay in force.
  if (!s.hook_post_optimize) s.hook_post_optimize = default_post_optimize;
  if (!s.hook_new_graph_record) s.hook_new_graph_record = default_new_graph_record;
  install_reg_info_defaults_P62(s);
}

FlowGraph* new_graph_P61() {
  FlowGraph* g = take<FlowGraph>(module().free_graphs);
  // A root linked to itself is the empty ring. Every walk stops on reaching the root again, so an
  // empty graph needs no special case.
  g->head.next = g->head.prev = root(g);
  g->head.kind = ROOT_NODE;
  g->latest = root(g);
  g->var_mask[0] = 0x07FFFFFF;  // live-set bits 0-26 are the registers
  if (module().settings.hook_new_graph_record) g->graph_record = module().settings.hook_new_graph_record();
  return g;
}

void graph_done_P60(FlowGraph* graph) {
  // The order matters: `build_flow_P61` refuses a graph that is not done, and it takes a set
  // `flow_built` to mean that old arcs have to be cleared. The first build has none, so that flag
  // is set only afterwards.
  graph->done = 1;
  build_flow_P61(graph);
  graph->flow_built = 1;
}

namespace {
int index_of(FlowNode** array, uint32_t count, FlowNode* n);
void append_arc(FlowNode* n, bool successor, FlowNode* other);
}  // namespace

// Derives all arcs from the ring. It may run again after nodes were moved or deleted. Each local
// transfer and each accepted switch target must have its label in this graph, since
// `find_label_P61` stops on a missing one.
void build_flow_P61(FlowGraph* graph) {
  if (!graph->done) fail("build_flow_P61", "graph_done_P60 not called");
  // One walk: a node loses its old arcs when the walk first meets it, as
  // the node walked or as the end of an arc.
  const bool rebuild = graph->flow_built != 0;
  uint32_t& epoch = module().flow_epoch;
  // A new epoch makes every node count as unvisited without a pass to reset them. Zero is skipped
  // on wrap-around because a new node carries epoch 0 and would look visited already.
  if (++epoch == 0) epoch = 1;
  const auto fresh = [graph, rebuild, stamp = epoch](FlowNode* n) {
    // A forward jump adds an arc to a label the walk has not reached yet. The stamp keeps the walk
    // from wiping that arc when it gets there.
    if (n->flow_epoch == stamp || n == root(graph)) return;
    n->flow_epoch = stamp;
    if (!rebuild) return;
    if (n->kind == CODE_NODE) {
      // The arc arrays of a code node are part of its payload, so resetting the counts is enough.
      n->succ_count = n->pred_count = 0;
    } else if (n->kind == LABEL_NODE || n->kind == SWITCH_NODE) {
      if (n->kind == LABEL_NODE) static_cast<LabelNodeInfo*>(n->payload)->label_flags &= ~LF_SEEN;
      // The arrays go back while the counts still hold their old values, because the count selects
      // the free list.
      resize_arcs(n->succ, n->succ_count, 0);
      resize_arcs(n->pred, n->pred_count, 0);
      n->succ_count = n->pred_count = 0;
    } else if (n->succ_count || n->pred_count) {
      fail("build_flow_P61", "flow left", n->kind);
    }
  };
  for (FlowNode* n = graph->head.next; n != root(graph); n = n->next) {
    fresh(n);
    bool falls = false;
    switch (n->kind) {
      case CODE_NODE: {
        auto* c = static_cast<CodeNodeInfo*>(n->payload);
        if (is_local_transfer(n)) {
          FlowNode* label = find_label_P61(graph, destination_P53(c->instr));
          fresh(label);
          add_flow_P61(graph, n, label);
          auto* l = static_cast<LabelNodeInfo*>(label->payload);
          // The flag is set when the walk passes a label. Finding it set here means the label
          // stands earlier in the ring, so the jump goes backwards and the label heads a loop.
          if (l->label_flags & LF_SEEN) {
            l->label_flags |= LF_LOOP_HEAD;
            c->code_flags |= CF_BACKWARD;
          } else {
            c->code_flags &= ~CF_BACKWARD;
          }
          // A conditional jump or DJNZ also continues with the next node, and a plain jump does
          // not. The jump arc is added first, so the target is `succ[0]`. If the next node is that
          // same label, the second `add_flow_P61` changes nothing.
          falls = is_local_branch(n);
        } else {
          // Flow ends at an instruction marked as leaving the graph and at an unconditional
          // return. A conditional return still falls through.
          falls = !(c->code_flags & CF_LEAVES_GRAPH) && !is_return(n, true);
        }
        break;
      }
      case SWITCH_NODE: {
        // A table has as many arcs as cases: whether an arc is there is
        // asked of the target's few predecessors, not of the table's list.
        auto* s = static_cast<SwitchNodeInfo*>(n->payload);
        for (uint32_t i = 0; i < s->count; ++i) {
          if (front_end().label_info(s->targets[i]).kind != -2) continue;
          FlowNode* to = find_label_P61(graph, s->targets[i]);
          if (to == root(graph)) continue;
          // Old arcs have to go before the test below. Otherwise an arc from the previous build
          // would pass for one already added, and the switch would lose its successor. Several
          // cases with the same target share one arc.
          fresh(to);
          if (index_of(to->pred, to->pred_count, n) >= 0) continue;
          append_arc(n, true, to);
          append_arc(to, false, n);
        }
        break;
      }
      case LABEL_NODE:
        static_cast<LabelNodeInfo*>(n->payload)->label_flags |= LF_SEEN;
        falls = true;
        break;
      default: break;
    }
    if (falls)
      if (FlowNode* t = fall_through_target(graph, n)) {
        fresh(t);
        add_flow_P61(graph, n, t);
      }
  }
}

void finish_graph_P61(FlowGraph* graph) {
  // The total starts at zero before the graph hook runs, and the graph hook runs before the hook
  // for the single nodes.
  graph->size_total = 0;
  if (module().settings.hook_size_graph) module().settings.hook_size_graph(graph);
  for (FlowNode* n = graph->head.next; n != root(graph); n = n->next)
    if (module().settings.hook_size_node) module().settings.hook_size_node(graph, n);
}

void generate_code_P61(FlowGraph* graph) {
  const FrontEndServices& fe = front_end();
  void* remembered = fe.get_current_cvm ? fe.get_current_cvm() : nullptr;
  if (!graph->done) fail("build_flow_P61", "graph_done_P60 not called");
  if (module().settings.pass_flags & PF_MODULE_END) {
    // With the module-end flag set, nothing is emitted here: the graph joins the end of the queue,
    // and `generate_module_code_P61` comes back to it.
    graph->next_queued = nullptr;
    if (module().queue_tail)
      module().queue_tail->next_queued = graph;
    else
      module().queue_head = graph;
    module().queue_tail = graph;
    return;
  }
  // In the final emission the jump sizes were already fixed for all queued graphs before the first
  // one was emitted.
  if (!module().final_emission) fix_jump_sizes_P61(graph);
  bool first_seen = false;
  void* first_cvm = nullptr;
  for (FlowNode* n = graph->head.next; n != root(graph); n = n->next) emit_node(graph, n, first_seen, first_cvm);
  // The label just before the function's code is placed by the CVM list.
  for (Cvm* c = static_cast<Cvm*>(first_cvm); c; c = c->prev)
    if (c->op == kCvmLabel) {
      // The search runs backwards from the graph's first CVM payload and stops at the nearest
      // label, so labels further back are left untouched.
      fe.set_am_value(c->left, 0);
      break;
    }
  if (fe.set_current_cvm) fe.set_current_cvm(remembered);
  // Queued graphs must outlive their emission. The loop in `generate_module_code_P61` still reads
  // `next_queued` from the graph after this returns, and a discarded graph would be on the free
  // list by then.
  if (!module().final_emission) discard_graph_P61(graph);
}

void generate_module_code_P61() {
  // Without clearing this flag, `generate_code_P61` would queue each graph again and cut the queue
  // by resetting `next_queued`.
  module().settings.pass_flags &= ~PF_MODULE_END;
  module().final_emission = true;
  for (FlowGraph* g = module().queue_head; g; g = g->next_queued) fix_jump_sizes_P61(g);
  for (FlowGraph* g = module().queue_head; g; g = g->next_queued) generate_code_P61(g);
  if (front_end().set_current_cvm) front_end().set_current_cvm(module().last_emitted_cvm);
}

void discard_graph_P61(FlowGraph* graph) {
  while (graph->head.next != root(graph)) discard_node_P61(graph, graph->head.next, true);
  if (graph->node_count != 0) fail("discard_graph_P61", "node count should be 0", graph->node_count);
  if (graph->graph_record && module().settings.hook_free_graph_record)
    module().settings.hook_free_graph_record(graph->graph_record);
  // Only the graph record is recycled. The label chunks came from `get_memory_P61` and stay in its
  // blocks.
  give(module().free_graphs, graph);
}

// --- nodes -----------------------------------------------------------------------------

FlowNode* new_code_node_P61(FlowGraph* graph, instr_rec* instr) {
  FlowNode* n = new_node(graph, CODE_NODE);
  auto* c = take<CodeNodeInfo>(module().free_code);
  c->instr = instr;
  c->graph = graph;
  note_jump_target_P61(c);
  n->payload = c;
  // The arc pointers lead into the payload itself, which holds at most two successors and one
  // predecessor. `resize_arcs` must therefore never be used on a code node, as it would put part
  // of the payload on a free list.
  n->succ = c->fixed_succ;
  n->pred = c->fixed_pred;
  // The size is taken from the payload, so the payload must be attached first. A local transfer
  // gets its shortest form here and grows later in `fix_jump_sizes_P61`.
  c->bytes = static_cast<int16_t>(get_byte_count_P61(n));
  link_after_latest(graph, n);
  return n;
}

FlowNode* append_user_node_P61(FlowGraph* graph, FlowNode* node, int value) {
  // The node's memory belongs to the caller and is cleared completely, so anything stored in the
  // node part beforehand is lost. On discard it goes to the user hook and not to the free list.
  std::memset(static_cast<void*>(node), 0, sizeof(FlowNode));
  node->kind = USER_NODE;
  node->live[0] = static_cast<uint32_t>(value);
  link_after_latest(graph, node);
  return node;
}

FlowNode* insert_label_P61(FlowGraph* graph, const void* am) {
  const LabelInfo info = front_end().label_info(am);
  if (!info.defining_cvm && info.ref_count == -1) fail("insert_label_P61", "label ref count not set", info.number);
  FlowNode* n = new_node(graph, LABEL_NODE);
  auto* l = take<LabelNodeInfo>(module().free_labels);
  l->am = am;
  n->payload = l;
  // The label table is filled before the node is linked, and a second insertion of the same label
  // stops there.
  insert_label_chunk(graph, info.number, n);
  link_after_latest(graph, n);
  return n;
}

void force_insert_latest_label_P61(FlowGraph* graph) {
  if (graph->latest->kind != LABEL_NODE) fail("force_insert_latest_label_P61", "not a label", graph->latest->kind);
  // Makes `emit_node` write a label record for this label whatever state the front end reports.
  static_cast<LabelNodeInfo*>(graph->latest->payload)->label_flags |= LF_FORCED;
}

FlowNode* new_switch_node_P61(FlowGraph* graph, CaseEntry* cases, int switch_kind, void* table, uint32_t bytes) {
  FlowNode* n = new_node(graph, SWITCH_NODE);
  auto* s = take<SwitchNodeInfo>(module().free_switches);
  uint32_t count = 0;
  for (CaseEntry* e = cases; e; e = e->next) ++count;
  s->count = count;
  // Space for at least one entry is taken, so an empty case list still gets valid arrays.
  s->keys = static_cast<const void**>(get_memory_P61(sizeof(void*) * (count ? count : 1)));
  s->targets = static_cast<const void**>(get_memory_P61(sizeof(void*) * (count ? count : 1)));
  uint32_t i = 0;
  // Keys and targets start out equal. `build_flow_P61` follows the targets, while
  // `switch_label_P61` searches by key, so a target can be redirected and the case still be found
  // by its first label.
  for (CaseEntry* e = cases; e; e = e->next, ++i) s->keys[i] = s->targets[i] = e->label;
  s->table = table;
  s->cases = cases;
  s->switch_kind = static_cast<int16_t>(switch_kind);
  s->bytes = bytes;
  n->payload = s;
  link_after_latest(graph, n);
  return n;
}

FlowNode* new_CVM_node_P61(FlowGraph* graph, void* cvm) {
  FlowNode* n = new_node(graph, CVM_NODE);
  n->payload = cvm;
  link_after_latest(graph, n);
  return n;
}

void discard_node_P61(FlowGraph* graph, FlowNode* node, bool with_arcs) {
  // Each removal shortens the list and takes the arc out at its other end too, so the loops always
  // work on the first entry. Without `with_arcs` the caller must have removed all arcs already.
  if (with_arcs) {
    while (node->succ_count) remove_flow_P61(graph, node, node->succ[0]);
    while (node->pred_count) remove_flow_P61(graph, node->pred[0], node);
  } else if (node->succ_count || node->pred_count) {
    fail("discard_node_P61", "flow arcs exists", static_cast<int32_t>(node->succ_count),
         static_cast<int32_t>(node->pred_count));
  }
  if (node == root(graph) || node->kind == ROOT_NODE) fail("discard_node - P61", "illegal to discard root node");
  if (node->kind == CODE_NODE) static_cast<CodeNodeInfo*>(node->payload)->graph = nullptr;
  // Both insertion pointers step back if they stand on this node, so a node can be discarded
  // during a patch without leaving either of them on a recycled record.
  if (graph->latest == node) graph->latest = node->prev;
  if (graph->patch_saved == node) graph->patch_saved = node->prev;
  node->prev->next = node->next;
  node->next->prev = node->prev;
  if (--graph->node_count < 0) fail("discard_node - P61", "node count < 0", graph->node_count);
  invalidate(graph);
  switch (node->kind) {
    case USER_NODE:
      if (module().settings.hook_discard_user_node) module().settings.hook_discard_user_node(node);
      return;
    case CODE_NODE: {
      auto* c = static_cast<CodeNodeInfo*>(node->payload);
      // The node owns its instruction record, and the record goes with it. Two nodes must not
      // share one, which is why code that duplicates an instruction copies the record first.
      free_instr_rec_P51(c->instr);
      give(module().free_code, c);
      break;
    }
    case LABEL_NODE: give(module().free_labels, static_cast<LabelNodeInfo*>(node->payload)); break;
    case SWITCH_NODE: give(module().free_switches, static_cast<SwitchNodeInfo*>(node->payload)); break;
    default: break;
  }
  if (node->kind != CODE_NODE) {
    resize_arcs(node->succ, 0, 0);
    resize_arcs(node->pred, 0, 0);
  }
  node->kind = FREE_NODE;
  give(module().free_nodes, node);
}

void modify_code_node_P61(FlowNode* node, instr_rec* instr) {
  if (node->kind != CODE_NODE) fail("modify_code_node_P61", "not a code node", node->kind);
  auto* c = static_cast<CodeNodeInfo*>(node->payload);
  // Attached information would describe the old instruction, so it has to be cleared before the
  // instruction is replaced.
  if (c->seminfo) fail("modify_code_node_P61", "seminfo exists");
  // The old record is recycled here, so `instr` must be a different record and not the old one
  // edited in place.
  free_instr_rec_P51(c->instr);
  c->instr = instr;
  note_jump_target_P61(c);
  c->bytes = static_cast<int16_t>(get_byte_count_P61(node));
  if (c->graph) invalidate(c->graph);
}

// Files the code record under its jump target. It only appends: when `modify_code_node_P61` gives
// a node another target, the entry under the former target is not taken out here.
void note_jump_target_P61(CodeNodeInfo* code) {
  if (code->instr && has_destination_P53(code->instr))
    module().jumps_by_target[destination_P53(code->instr)].push_back(code);
}

// The last graph in the queue has no successor, so it is recognised by the tail pointer.
bool is_queued_P61(const FlowGraph* graph) { return graph->next_queued || module().queue_tail == graph; }

FlowNode* latest_node_P61(FlowGraph* graph) { return graph->latest; }

FlowNode* start_patch_P61(FlowGraph* graph, FlowNode* node, bool before) {
  // Patches don't nest: a second start before `end_patch_P61` stops compilation. As `latest` is
  // never null, at least the root, a saved value always marks an open patch.
  if (graph->patch_saved) fail("start_patch_P61", "already patching");
  graph->patch_saved = graph->latest;
  graph->latest = before ? node->prev : node;
  return node;
}

void end_patch_P61(FlowGraph* graph) {
  if (!graph->patch_saved) return;
  // Insertion resumes at the end of the ring, not at the saved node. Without an open patch the
  // call does nothing and `latest` stays where it is.
  graph->latest = graph->head.prev;
  graph->patch_saved = nullptr;
}

// --- arcs and labels -------------------------------------------------------------------

namespace {

int index_of(FlowNode** array, uint32_t count, FlowNode* n) {
  for (uint32_t i = 0; i < count; ++i)
    if (array[i] == n) return static_cast<int>(i);
  return -1;
}

void append_arc(FlowNode* n, bool successor, FlowNode* other) {
  FlowNode**& array = successor ? n->succ : n->pred;
  uint32_t& count = successor ? n->succ_count : n->pred_count;
  // Jumps arrive at labels, so a code node can be entered only from the node before it. It leaves
  // by at most a jump target and the fall-through, hence the limits of one and two.
  if (n->kind == CODE_NODE) {
    if (successor && count >= 2) fail("add_flow_P61", "too many 'to' code flows", static_cast<int32_t>(count + 1));
    if (!successor && count >= 1)
      fail("add_flow_P61", "too many 'from' code flows", static_cast<int32_t>(count + 1));
  } else {
    resize_arcs(array, count, count + 1);
  }
  array[count++] = other;
}

void remove_arc(FlowNode* n, bool successor, int at) {
  FlowNode**& array = successor ? n->succ : n->pred;
  uint32_t& count = successor ? n->succ_count : n->pred_count;
  // The later entries move down by one, which keeps the remaining arcs in order. This comes before
  // the resize, because shrinking copies only the first `count` entries.
  for (uint32_t i = static_cast<uint32_t>(at); i + 1 < count; ++i) array[i] = array[i + 1];
  --count;
  if (n->kind != CODE_NODE) resize_arcs(array, count + 1, count);
}

}  // namespace

void add_flow_P61(FlowGraph* graph, FlowNode* from, FlowNode* to) {
  // Arcs to the root are silently dropped. Adding an existing arc changes nothing, so callers need
  // not test for it first. An arc known at only one of its ends means damaged lists and stops
  // compilation.
  if (to == root(graph)) return;
  const int s = index_of(from->succ, from->succ_count, to);
  const int p = index_of(to->pred, to->pred_count, from);
  if (s >= 0 && p >= 0) return;
  if (s < 0 && p >= 0) fail("add_flow_P61", "to node exists, but not from");
  if (s >= 0 && p < 0) fail("add_flow_P61", "from node exists, but not to");
  append_arc(from, true, to);
  append_arc(to, false, from);
}

void remove_flow_P61(FlowGraph*, FlowNode* from, FlowNode* to) {
  if (from->succ_count == 0 || to->pred_count == 0)
    fail("remove_flow_P61", "no flow", static_cast<int32_t>(from->succ_count), static_cast<int32_t>(to->pred_count));
  // Both ends are looked up before either is changed, as every arc is stored twice.
  const int s = index_of(from->succ, from->succ_count, to);
  if (s < 0) fail("remove_flow_P61", "to node not found");
  const int p = index_of(to->pred, to->pred_count, from);
  if (p < 0) fail("remove_flow_P61", "from node not found");
  remove_arc(from, true, s);
  remove_arc(to, false, p);
}

FlowNode* find_label_P61(FlowGraph* graph, const void* am) {
  const int32_t number = front_end().label_info(am).number;
  LabelChunk* chunk = graph->label_table;
  // Steps through the chunks as `insert_label_chunk` laid them out: number 250 needs two steps and
  // then slot 50. A label not inserted in this graph is an internal error, so callers never get
  // null.
  for (int32_t k = number / kLabelsPerChunk; chunk && k > 0; --k) chunk = chunk->next;
  FlowNode* n = chunk && number >= 0 ? chunk->slots[number % kLabelsPerChunk] : nullptr;
  if (!n) fail("find_label_P61", "label does not exist", number);
  return n;
}

const void* create_label_P61() {
  const void* am = front_end().new_label(0, 1);
  // `insert_label_P61` rejects a label that has neither a defining CVM nor a reference count, so a
  // count of one is set right away where the front end offers the service.
  if (front_end().set_label_ref_count) front_end().set_label_ref_count(am, 1);
  return am;
}

int is_fall_through_P61(FlowGraph* graph, FlowNode* label_node) {
  if (label_node->kind != LABEL_NODE) fail("is_fall_through_P61", "not a label", label_node->kind);
  FlowNode* p = prev_code_node_P61(label_node->prev);
  // Nothing code-bearing before the label, back to the graph's start or a user node, counts as
  // falling in.
  if (!p) return 1;
  if (p->kind == SWITCH_NODE) return 0;
  if (p->kind == CODE_NODE) {
    // A conditional jump (or DJNZ) to this very label also falls into it
    // when it is not taken: both paths arrive, on one arc.
    if (is_local_jump(p) || is_return(p, true)) return 0;
  }
  // Before the arcs exist, only the kind of the previous node can decide. Afterwards the arc
  // decides, which also rules out an instruction that leaves the graph without being a local jump
  // or return.
  if (!graph->flow_built) return 1;
  return index_of(label_node->pred, label_node->pred_count, p) >= 0 ? 1 : 0;
}

const void* switch_label_P61(const void* key, FlowNode* switch_node) {
  if (switch_node->kind != SWITCH_NODE) fail("switch_label_P61", "not a switch node", switch_node->kind);
  auto* s = static_cast<SwitchNodeInfo*>(switch_node->payload);
  for (uint32_t i = 0; i < s->count; ++i)
    if (s->keys[i] == key) return s->targets[i];
  fail("switch_label_P61", "not found");
}

// --- queries ---------------------------------------------------------------------------

CodeNodeInfo* code_info(FlowNode* node) { return static_cast<CodeNodeInfo*>(node->payload); }
LabelNodeInfo* label_info_of(FlowNode* node) { return static_cast<LabelNodeInfo*>(node->payload); }

namespace {
bool library_target(const asm_rec& target) { return (target.flags2 & (0x4 | 0x800)) != 0; }
bool leaves(FlowNode* node) { return (code_info(node)->code_flags & CF_LEAVES_GRAPH) != 0; }
}  // namespace

// True means that `build_flow_P61` looks the target up as a label of this graph, so jumps through
// a register, to library targets or marked as leaving must answer false.
bool is_local_jump(FlowNode* node) {
  if (node->kind != CODE_NODE || leaves(node)) return false;
  const instr_rec* r = code_info(node)->instr;
  return r->opcode == op::JP && r->count == 1 && r->op[0].kind == AK_DIRECT && !library_target(r->op[0]);
}

bool is_local_branch(FlowNode* node) {
  if (node->kind != CODE_NODE || leaves(node)) return false;
  const instr_rec* r = code_info(node)->instr;
  if (r->opcode == op::DJNZ) return true;
  // With two operands the first is the condition, so the target is the second.
  return r->opcode == op::JP && r->count == 2 && !library_target(r->op[1]);
}

bool is_local_transfer(FlowNode* node) { return is_local_jump(node) || is_local_branch(node); }

FlowNode* prev_code_node_P61(FlowNode* node) {
  // The search includes the given node, so callers who want the one before it pass `node->prev`. A
  // user node ends it like the root does, unlike `fall_through_target`, which passes over user
  // nodes.
  for (FlowNode* n = node; ; n = n->prev) {
    if (n->kind == USER_NODE || n->kind == ROOT_NODE) return nullptr;
    if (is_code_bearing(n->kind)) return n;
  }
}

FlowNode* next_code_node_P61(FlowNode* node) {
  for (FlowNode* n = node; ; n = n->next) {
    if (n->kind == USER_NODE || n->kind == ROOT_NODE) return nullptr;
    if (is_code_bearing(n->kind)) return n;
  }
}

FlowNode* next_plain_successor_P61(FlowNode* node) {
  if (node->kind != CODE_NODE) return nullptr;
  const instr_rec* r = code_info(node)->instr;
  // Local transfers and ordinary calls have no plain successor. A call marked as leaving the graph
  // is let through.
  if (is_local_transfer(node) || (is_call_P53(r) && !leaves(node))) return nullptr;
  FlowNode* n = next_code_node_P61(node->next);
  return n && n->kind == CODE_NODE ? n : nullptr;
}

FlowNode* prev_plain_code_node_P61(FlowNode* node) {
  // Here the tests apply to the node found and not to the given one, so the result is an
  // instruction that runs straight on into `node`.
  FlowNode* n = prev_code_node_P61(node->prev);
  if (!n || n->kind != CODE_NODE) return nullptr;
  if (is_local_transfer(n) || (is_call_P53(code_info(n)->instr) && !leaves(n))) return nullptr;
  return n;
}

// Counts the bytes strictly between the two nodes, negative when `to` comes first. From a 2-byte
// jump at offset 10 to a label at 20 it is 8, and from a jump at 20 back to a label at 10 it is
// -10. Neighbours give 0 in both directions, so `dir_out` reports 1 for backwards.
int32_t code_distance_P61(FlowGraph* graph, FlowNode* from, FlowNode* to, int* dir_out) {
  if (dir_out) *dir_out = 0;
  if (from == to) return 0;
  if (graph->positions_valid) {
    if (to->order > from->order) return to->offset - from->offset - node_bytes(from);
    if (dir_out) *dir_out = 1;
    return -(from->offset - to->offset - node_bytes(to));
  }
  // The same result by walking, with the current byte counts, for when the stored offsets are
  // stale.
  int32_t sum = 0;
  for (FlowNode* n = from->next; n != root(graph); n = n->next) {
    if (n == to) return sum;
    sum += node_bytes(n);
  }
  sum = 0;
  for (FlowNode* n = from->prev; n != root(graph); n = n->prev) {
    if (n == to) {
      if (dir_out) *dir_out = 1;
      return -sum;
    }
    sum += node_bytes(n);
  }
  fail("code_distance_P61", "unable to find node");
}

int nearer_node_P61(FlowGraph* graph, FlowNode* from, FlowNode* a, FlowNode* b) {
  return code_distance_P61(graph, from, a, nullptr) < code_distance_P61(graph, from, b, nullptr) ? 1 : 0;
}

FlowNode* earliest_pos_P50(FlowGraph* graph, FlowNode* a, FlowNode* b) {
  if (a == b) return a;
  for (FlowNode* n = graph->head.next; n != root(graph); n = n->next)
    if (n == a || n == b) return n;
  fail("earliest_pos_P50", "no node found");
}

int get_byte_count_P61(FlowNode* node) {
  if (node->kind != CODE_NODE) fail("get_byte_count_P61", "bad type", node->kind);
  instr_rec* r = code_info(node)->instr;
  if (is_local_transfer(node)) return shortest_size_P53(r);
  return instr_size_P51(*r);
}

int jump_size_for_P61(FlowGraph* graph, FlowNode* node, FlowNode* target) {
  const instr_rec* r = code_info(node)->instr;
  int size = shortest_size_P53(r);
  const int16_t kept = code_info(node)->bytes;
  // The size under trial is stored in the node only for the duration of the search, and the old
  // one is put back at the end. The positions stay invalid, so the distances are walked afresh.
  code_info(node)->bytes = static_cast<int16_t>(size);
  invalidate(graph);
  while (out_of_span_P53(r, code_distance_P61(graph, node, target, nullptr), size)) {
    size = next_span_P53(r, size);
    code_info(node)->bytes = static_cast<int16_t>(size);
  }
  code_info(node)->bytes = kept;
  return size;
}

void fix_jump_sizes_P61(FlowGraph* graph) {
  for (FlowNode* n = graph->head.next; n != root(graph); n = n->next)
    if (is_local_transfer(n)) code_info(n)->bytes = static_cast<int16_t>(shortest_size_P53(code_info(n)->instr));
  // Offsets are taken once per round; sizes only grow, so a distance seen
  // stale is never too long and the rounds end at the same sizes.
  for (bool changed = true; changed;) {
    // A jump that grows may push another one out of its span. Each round raises a jump by at most
    // one size step and then renumbers, until a full round changes nothing.
    changed = false;
    number_nodes(graph);
    for (FlowNode* n = graph->head.next; n != root(graph); n = n->next) {
      if (!is_local_transfer(n)) continue;
      CodeNodeInfo* c = code_info(n);
      FlowNode* label = find_label_P61(graph, destination_P53(c->instr));
      if (out_of_span_P53(c->instr, code_distance_P61(graph, n, label, nullptr), c->bytes)) {
        c->bytes = static_cast<int16_t>(next_span_P53(c->instr, c->bytes));
        changed = true;
      }
    }
  }
  number_nodes(graph);
}

namespace {
// Returns the slot by reference, so that setting, reading and clearing share one choice by node
// kind. The caller's name is passed in for the error message.
void*& seminfo_slot(FlowNode* node, const char* function) {
  switch (node->kind) {
    case CODE_NODE: return code_info(node)->seminfo;
    case LABEL_NODE: return label_info_of(node)->seminfo;
    case SWITCH_NODE: return static_cast<SwitchNodeInfo*>(node->payload)->seminfo;
    default: fail(function, "bad node type", node->kind);
  }
}
}  // namespace

void set_semantic_information_P61(FlowGraph*, FlowNode* node, void* info) {
  void*& slot = seminfo_slot(node, "set_semantic_information_P61");
  // Information is never overwritten. It has to be cleared first, so that the old object can be
  // released.
  if (slot) fail("set_semantic_information_P61", "seminfo exists");
  slot = info;
}

void* get_semantic_information_P61(FlowGraph*, FlowNode* node) {
  return seminfo_slot(node, "get_semantic_information_P61");
}

void clear_semantic_information_P61(FlowGraph* graph, void (*release)(void* info)) {
  for (FlowNode* n = graph->head.next; n != root(graph); n = n->next) {
    // Other node kinds have no slot, and `seminfo_slot` would stop on them.
    if (!is_code_bearing(n->kind)) continue;
    void*& slot = seminfo_slot(n, "clear_semantic_information_P61");
    if (slot && release) release(slot);
    // The slot is emptied even without a release function. Afterwards new information can be set
    // and `modify_code_node_P61` accepts the node again.
    slot = nullptr;
  }
}

}  // namespace codegen
