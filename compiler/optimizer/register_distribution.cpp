// The register-variable choice: every frame variable with its uses, what
// each register class would save at each use (the code generator's
// update_cost), the sums per class, and a greedy hand-out of registers,
// largest saving first, through the register services of regvar_X00.
// Orders that the walk would take from record addresses follow the
// creation serial of the ams instead, so the choice is reproducible.
#include "compiler/optimizer/register_distribution.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <vector>

#include "compiler/codegen/front_end.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/run_context.h"
#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/life_services.h"
#include "compiler/optimizer/optimizer_init.h"
#include "compiler/optimizer/record_pool.h"
#include "compiler/optimizer/services.h"

namespace optimizer {
namespace {

using compiler::AddressRecord;
using compiler::FuncInfo;
using compiler::LocalRecord;
using compiler::RegParamDesc;
using compiler::RegvarHooks;
using codegen::RegDesc;

// The class masks use bits 0 to 6, one for each class, and the cost arrays have the same length,
// so this number must change together with the arrays of the cost services.
constexpr int kClasses = 7;
// Offsets of locals count from this base: the layout starts handing out places here, and a frame
// size is the end offset minus the base. An end offset of 100000024 therefore means a frame of 24
// bytes.
constexpr std::int32_t kFrameBase = 100000000;

struct Candidate;
struct SizeEntry;

// One use of a variable in the function's code. The record is kept together with its cost request,
// so update_cost fills `use` in place and compute_costs reads it straight afterwards.
struct VarOccurrence {
  VarOccurrence* next;
  CvmRecord* cvm;
  std::uint16_t loop_depth;
  codegen::RegvarUse use;  // the classes allowed here and the cost per class
};

// A node of an unbalanced search tree keyed by the am's creation serial: higher serials go to
// `higher`, the rest to `lower`. Locals and parameters have separate trees. Nodes come from the
// pool and go back to it in free_register_candidates_X20.
struct VarNode {
  const Am* am;
  VarNode* lower;
  VarNode* higher;
  VarOccurrence* occurrences;  // most recently found first
  SizeEntry* size_entry;
  Candidate* candidate;
  // Set when a register is found and cleared by reset_register_marks_X20. The frame layout reads
  // it to leave out variables that need no place, and give_lv_info_X00 reads it to choose its
  // answer.
  std::uint16_t assigned;
  // Counts uses, with an in-place update counting twice. Zero means that there are no occurrences,
  // so a nonzero weight guarantees that `occurrences` is not null.
  std::uint32_t weight;
  FrameVariable frame;  // what the frame layout places
};

// What the choice knows about one variable or parameter. Costs are signed savings: negative means
// that a register of the class pays off, and zero or more means that the class is not worth
// taking.
struct Candidate {
  Candidate* next;
  VarNode* variable;  // null for a parameter of the parameter choice
  int argument;       // of the parameter choice: the argument number
  std::uint16_t assigned;
  std::uint32_t allowed_classes;
  // The smallest of the weighted costs, where a class that is not allowed counts as 0. With -4 in
  // class 1, 6 in class 2 and the others not allowed it is -4; with just the 6 it is 0.
  std::int32_t best_cost;
  std::int32_t weighted_costs[kClasses];
};

// One pair of a candidate and a class it may use. The list is sorted by ascending cost, so walking
// it meets the largest saving first, and a candidate shows up once per allowed class.
struct ClassEntry {
  ClassEntry* next;
  Candidate* candidate;
  std::int16_t cls;
  std::int32_t cost;
};

// A register given to a candidate. `cls` is the class it was finally taken from, which can differ
// from the class of the entry that started the assignment, because rehoming may change it.
struct Assignment {
  Assignment* next;
  Candidate* candidate;
  RegDesc* reg;
  std::int16_t cls;
  std::int16_t register_count;
  std::int16_t register_number;
};

struct SizeEntry {
  SizeEntry* next;
  VarNode* variable;
  std::int32_t offset;
  std::int32_t size;
};

// The lists of one function, kept in the function-information record.
struct Lists {
  VarNode* locals_tree = nullptr;
  VarNode* params_tree = nullptr;
  SizeEntry* locals_sizes = nullptr;
  SizeEntry* params_sizes = nullptr;
  Candidate* candidates = nullptr;
  ClassEntry* class_entries = nullptr;
  Assignment* assignments = nullptr;
};

// State shared by the whole choice. The pools hand out pointers that stay valid while they grow,
// as a deque does not move its elements when one is added at the end.
struct RunState {
  RecordPool<VarNode> nodes;
  RecordPool<VarOccurrence> occurrences;
  RecordPool<Candidate> candidates;
  RecordPool<ClassEntry> entries;
  RecordPool<Assignment> assignments;
  RecordPool<SizeEntry> sizes;
  // Address records of the reg_var_list copies, given back at each choice.
  std::vector<AddressRecord*> free_addresses;
  // Bytes of the registers of each class, 0 when none is free (see
  // class_sizes); all ones when the services are absent.
  std::int32_t class_bytes[kClasses] = {};
  // The arrival registers of the register parameters, held for them while
  // the registers are handed out.
  struct Arrival {
    const Am* parameter;
    RegDesc* reg;
    std::int16_t number;
  };
  std::vector<Arrival> arrivals;
  // While this is false, sizes do not restrict the choice: classes_of_size then allows all the
  // classes.
  bool sizes_known = false;
  // The front end's frame layout of the function last laid out, as it was
  // before: every attempt at the function's code starts from it again.
  struct {
    // A saved layout belongs to a function only if both this record and the am below match.
    // Comparing both keeps the places of one function from being written into another that uses
    // the same information record.
    const FuncInfo* info = nullptr;
    const Am* function = nullptr;
    std::int32_t frame_size = 0;
    std::int32_t auto_size = 0;
    std::vector<std::pair<Am*, std::int32_t>> values;
    std::vector<std::pair<CvmRecord*, std::int32_t>> offsets;
  } layout;
};

RunState& state() {
  static RunState s;
  return s;
}

RegvarHooks& hooks() { return compiler::regvar_X00(); }

// Prefers a record returned by reset_register_marks_X20 over a new allocation. A reused record
// still holds its old contents, so the caller has to overwrite it whole, as hand_back does.
AddressRecord* new_address_record() {
  std::vector<AddressRecord*>& f = state().free_addresses;
  if (f.empty()) return static_cast<AddressRecord*>(services().allocate(sizeof(AddressRecord)));
  AddressRecord* r = f.back();
  f.pop_back();
  return r;
}

// These accessors give references into the function-information record under this module's types.
// Assigning through them changes the record itself, which is how the lists survive from one entry
// point to the next.
VarNode*& locals_tree(FuncInfo* f) { return reinterpret_cast<VarNode*&>(f->locals_tree); }
VarNode*& params_tree(FuncInfo* f) { return reinterpret_cast<VarNode*&>(f->params_tree); }
SizeEntry*& locals_sizes(FuncInfo* f) { return reinterpret_cast<SizeEntry*&>(f->locals_sizes); }
SizeEntry*& params_sizes(FuncInfo* f) { return reinterpret_cast<SizeEntry*&>(f->params_sizes); }
Candidate*& candidates(FuncInfo* f) { return reinterpret_cast<Candidate*&>(f->candidates); }
ClassEntry*& class_entries(FuncInfo* f) { return reinterpret_cast<ClassEntry*&>(f->class_entries); }
Assignment*& assignments(FuncInfo* f) { return reinterpret_cast<Assignment*&>(f->assignments); }

// The choice needs all three letters. Without them the entry points that collect, distribute and
// lay out return at once, and the trees stay as they were.
bool letters_on() { return has_letter('B') && has_letter('c') && has_letter('r'); }

bool is_label_am(const Am* am) { return am->scope_level == -2; }

std::int32_t type_bytes(const Am* am) {
  return am->type != nullptr ? static_cast<std::int32_t>(compiler::type_size(am->type)) : 0;
}

// ---- variable trees ----

// Post-order: lower subtree, higher subtree, node.
template <typename F>
void post_order(VarNode* n, F&& visit) {
  if (n == nullptr) return;
  post_order(n->lower, visit);
  post_order(n->higher, visit);
  // The node comes last, after both child links have been read, so a visitor may give it back to
  // the pool. free_register_candidates_X20 depends on this.
  visit(n);
}

VarNode* find_node(VarNode* root, const Am* am) {
  for (VarNode* n = root; n != nullptr;) {
    if (n->am == am) return n;
    // Must descend by the same comparison as node_for, or nodes that are in the tree would not be
    // found.
    n = am->sequence > n->am->sequence ? n->higher : n->lower;
  }
  return nullptr;
}

// The node of the am, made when it is not in the tree yet; `existing`
// tells which of the two it was.
VarNode* node_for(VarNode** root, const Am* am, bool* existing) {
  // Keeping the address of the link instead of the node makes the insertion a single write,
  // whether the new node becomes the root or a child.
  VarNode** slot = root;
  while (*slot != nullptr) {
    if ((*slot)->am == am) {
      *existing = true;
      return *slot;
    }
    slot = am->sequence > (*slot)->am->sequence ? &(*slot)->higher : &(*slot)->lower;
  }
  *existing = false;
  VarNode* n = state().nodes.take();
  n->am = am;
  *slot = n;
  return n;
}

// Enters a variable of the frame list before its uses are known; a negative value word puts it
// among the parameters. The trees have to be empty when the list is walked, since an object met a
// second time is an internal error.
void build_var_node(FuncInfo* info, const LocalRecord* local) {
  const Am* am = static_cast<const Am*>(local->object);
  bool existing = false;
  node_for(local->value < 0 ? &params_tree(info) : &locals_tree(info), am, &existing);
  if (existing) internal_error("build_var_node - X20", "Root again??");
}

// ---- occurrences ----

// Operators that read and write their left operand in place.
bool updates_target(std::int32_t op) {
  return (op >= -228 && op <= -211) || op == -201 || op == -200 || (op >= -198 && op <= -195) || op == -180 ||
         (op >= -169 && op <= -167) || op == -163 || op == -162 || (op >= -159 && op <= -155);
}

// An update such as an in-place addition touches its target twice, once to read and once to write,
// so it weighs 2. The same operator weighs 1 for a variable that is its right operand.
std::uint32_t use_weight(const CvmRecord* use) {
  const CvmRecord* parent = use->prev;
  return parent != nullptr && parent->left == use && updates_target(parent->op) ? 2 : 1;
}

// Adds the uses in one usage record to the variable's node. The first real entry decides for the
// whole list: unless it is a frame address with a known am, the record is skipped. A node is made
// here if the frame list did not supply one.
void collect_usage(FuncInfo* info, const UsageRecord* u, std::uint16_t depth) {
  const ClistEntry* first = u->cvm_list;
  while (first != nullptr && first->kind != kRealEntry) first = first->next;
  if (first == nullptr || first->cvm == nullptr || first->cvm->op != kFrameAddress) return;
  const AddressRecord* address = compiler::address_record(first->cvm);
  if (address == nullptr || address->am == nullptr) return;
  bool existing = false;
  VarNode* v = node_for(first->cvm->aux < 0 ? &params_tree(info) : &locals_tree(info), address->am, &existing);
  for (const ClistEntry* e = first; e != nullptr; e = e->next) {
    if (e->kind != kRealEntry || e->cvm == nullptr) continue;
    // New occurrences go in front, so comparing with the head catches a record listed twice in a
    // row, which would otherwise be weighted and costed twice.
    if (v->occurrences != nullptr && v->occurrences->cvm == e->cvm) continue;
    VarOccurrence* o = state().occurrences.take();
    o->cvm = e->cvm;
    o->loop_depth = depth;
    o->next = v->occurrences;
    v->occurrences = o;
    v->weight += use_weight(e->cvm);
  }
}

// Walks siblings by the loop and children by recursion. The depth grows for the children of a loop
// node, while the block of the loop node itself keeps the outer depth. A block inside two nested
// loops gets depth 2.
void collect_occurrences(FuncInfo* info, const CtrlNode* chain, std::uint16_t depth) {
  for (const CtrlNode* n = chain; n != nullptr; n = n->next) {
    if (n->block != nullptr && n->block->address_usages != nullptr)
      for (const UsageRecord* u : *n->block->address_usages) collect_usage(info, u, depth);
    const bool loop = n->kind == kDoLoop || n->kind == kLoop;
    collect_occurrences(info, n->first_child, static_cast<std::uint16_t>(depth + (loop ? 1 : 0)));
  }
}

// ---- costs ----

// The classes whose registers have `bytes` bytes (see class_sizes).
std::uint32_t classes_of_size(std::int32_t bytes);

// Clamps instead of wrapping, so a very large saving cannot overflow into a large cost and push a
// heavily used variable to the end of the list.
std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Gives the costs a variable starts with before any use is counted. The parameter index picks the
// source: positive takes the costs of that register parameter's own descriptor, 0 takes cost_a and
// -1 takes cost_b. Without a cost table the last two start at 0.
void initial_costs(const Am* am, std::int64_t* sums) {
  const int index = register_parameter_index_X20(am);
  const RegvarHooks& r = hooks();
  for (int c = 0; c < kClasses; ++c) {
    if (index > 0) {
      sums[c] = static_cast<const RegParamDesc*>(r.reg_param_desc)[index - 1].costs[c];
    } else if (r.cost_table != nullptr) {
      sums[c] = index == 0 ? r.cost_table[c].cost_a : r.cost_table[c].cost_b;
    } else {
      sums[c] = 0;
    }
  }
}

// A class stays allowed if its registers have the variable's size and each use accepts it, so the
// mask is an intersection that can only shrink. A variable without uses starts with an empty mask
// and gets no class entry.
void compute_costs(Candidate* k) {
  const VarNode* v = k->variable;
  std::int64_t sums[kClasses];
  initial_costs(v->am, sums);
  // A register of another size than the variable cannot hold it, whatever
  // its uses would allow.
  std::uint32_t mask = v->occurrences != nullptr ? classes_of_size(type_bytes(v->am)) : 0;
  const bool speed = has_letter('S');
  const auto update = hooks().update_cost;
  for (VarOccurrence* o = v->occurrences; o != nullptr && mask != 0; o = o->next) {
    o->use.use_cvm = o->cvm;
    o->use.class_mask = 0;
    if (update != nullptr) update(&o->use);
    // The mask narrows before the costs are added, so a class this use refuses gets nothing more.
    // What it gathered from earlier uses remains in `sums` and is dropped when the results are
    // stored.
    mask &= o->use.class_mask;
    for (int c = 0; c < kClasses; ++c) {
      if ((mask & (1u << c)) == 0) continue;
      // With the letter S a cost of -3 at depth 2 becomes -3 * 4 = -12. The shift stops at 32
      // because a 32-bit cost times 2^32 still fits in 64 bits, so the product cannot overflow
      // before it is clamped.
      std::int64_t cost = o->use.cost[c];
      // Every loop level doubles a use's weight; the clamp keeps a saving a
      // saving however deep the nesting.
      if (speed) cost = saturate(cost * (std::int64_t{1} << std::min<int>(o->loop_depth, 32)));
      sums[c] = saturate(sums[c] + cost);
    }
  }
  k->allowed_classes = mask;
  k->best_cost = 0;
  for (int c = 0; c < kClasses; ++c) {
    k->weighted_costs[c] = (mask & (1u << c)) != 0 ? saturate(sums[c]) : 0;
    if (c == 0 || k->weighted_costs[c] < k->best_cost) k->best_cost = k->weighted_costs[c];
  }
}

template <typename T, typename Key>
T* link_sorted(std::vector<T*>& records, Key key) {
  // The sort is stable, so records with equal keys keep the order in which they were collected.
  // That keeps the choice reproducible when costs tie.
  std::stable_sort(records.begin(), records.end(), [&](const T* a, const T* b) { return key(a) < key(b); });
  T* head = nullptr;
  // Linking from the back lets each record point at the one already linked. Old `next` values are
  // overwritten, and an empty vector gives a null head.
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    (*it)->next = head;
    head = *it;
  }
  return head;
}

void make_candidates(FuncInfo* info) {
  std::vector<Candidate*> list;
  std::vector<ClassEntry*> entries;
  // Makes the candidate of one variable and an entry for each allowed class. Entries that save
  // nothing are made as well; the distribution passes over them. class_sizes must have run before,
  // because compute_costs filters by register size.
  auto visit = [&](VarNode* v) {
    Candidate* k = state().candidates.take();
    k->variable = v;
    v->candidate = k;
    compute_costs(k);
    list.push_back(k);
    for (int c = 0; c < kClasses; ++c) {
      if ((k->allowed_classes & (1u << c)) == 0) continue;
      ClassEntry* e = state().entries.take();
      e->candidate = k;
      e->cls = static_cast<std::int16_t>(c);
      e->cost = k->weighted_costs[c];
      entries.push_back(e);
    }
  };
  post_order(locals_tree(info), visit);
  post_order(params_tree(info), visit);
  candidates(info) = link_sorted(list, [](const Candidate* k) { return k->best_cost; });
  class_entries(info) = link_sorted(entries, [](const ClassEntry* e) { return e->cost; });
}

// ---- size lists ----

SizeEntry* size_list(VarNode* tree) {
  std::vector<SizeEntry*> list;
  post_order(tree, [&](VarNode* v) {
    SizeEntry* s = state().sizes.take();
    s->variable = v;
    s->offset = v->am->value;
    v->size_entry = s;
    list.push_back(s);
  });
  // The negated key sorts by descending offset. It is widened first because the smallest 32-bit
  // value has no 32-bit negation.
  return link_sorted(list, [](const SizeEntry* s) { return -static_cast<std::int64_t>(s->offset); });
}

// Fills in the sizes after sorting, because the size of a label among the locals depends on its
// neighbour: it reaches up to the offset of the entry before it in the descending list.
void make_size_lists(FuncInfo* info) {
  params_sizes(info) = size_list(params_tree(info));
  for (SizeEntry* s = params_sizes(info); s != nullptr; s = s->next)
    s->size = is_label_am(s->variable->am) ? compiler::attr_to_ptr_size_M30(compiler::run().cfe.attr_ptr_default)
                                           : type_bytes(s->variable->am);
  locals_sizes(info) = size_list(locals_tree(info));
  // The end of the frame bounds the topmost local. With a frame size of 20 the bound is 100000020;
  // a label at 100000012 gets 8 bytes, and a label below it at 100000000 then gets 12.
  std::int64_t bound = std::int64_t{info->frame_size} + kFrameBase;
  for (SizeEntry* s = locals_sizes(info); s != nullptr; s = s->next) {
    if (is_label_am(s->variable->am)) {
      s->size = saturate(bound - s->offset);
      for (VarOccurrence* o = s->variable->occurrences; o != nullptr; o = o->next)
        compiler::address_record(o->cvm)->extent = s->size;
    } else {
      s->size = type_bytes(s->variable->am);
    }
    // The bound moves down for ordinary variables too, so a label does not stretch over the
    // variable above it.
    bound = s->offset;
  }
}

// ---- register services ----

RegDesc* parent_of(RegDesc* d) {
  // The register services replace the pointer they are given, so a copy goes in and the caller's
  // register stays as it was. A null result means that there is no such register.
  RegDesc* p = d;
  hooks().get_parent_reg(&p, 0, 1);
  return p;
}
// Parts are numbered from 1. Callers count upward and take the first null as the end.
RegDesc* part_of(RegDesc* d, int n) {
  RegDesc* p = d;
  hooks().get_part_reg(&p, 0, n);
  return p;
}
bool has_free_part(RegDesc* d) {
  RegDesc* p = d;
  hooks().find_free_part_reg(&p, 0);
  return p != nullptr;
}
bool is_free(RegDesc* d) { return hooks().is_reg_free(d) != 0; }
// Without a cost table the mask is 0, which makes meets() false and makes assign_register_X20 give
// up before it asks for a register.
std::uint32_t kind_mask(int cls) { return hooks().cost_table != nullptr ? hooks().cost_table[cls].class_mask : 0; }
bool meets(RegDesc* d, int cls) { return (hooks().class_mask(d) & kind_mask(cls)) != 0; }
std::int16_t take(RegDesc* d) { return static_cast<std::int16_t>(hooks().take_reg(d)); }
RegDesc* get_reg(std::uint32_t mask, std::int16_t* number) {
  RegDesc* d = nullptr;
  const int n = hooks().get_reg(&d, mask);
  *number = static_cast<std::int16_t>(n);
  return d;
}

// Bytes of a register: 1 without parts, else the sum of its parts'.
std::int32_t register_bytes(RegDesc* d) {
  // A register with two parts that have two undivided parts each counts 2 + 2 = 4 bytes.
  if (part_of(d, 1) == nullptr) return 1;
  std::int32_t n = 0;
  for (int i = 1; RegDesc* p = part_of(d, i); ++i) n += register_bytes(p);
  return n;
}

// The register size of every class, from a free register of the class,
// taken and given back at once. A class without a free register now gets
// none from the distribution either.
void class_sizes() {
  RunState& s = state();
  const RegvarHooks& r = hooks();
  s.sizes_known = r.get_reg != nullptr && r.release_reg != nullptr && r.get_part_reg != nullptr;
  for (int c = 0; c < kClasses; ++c) {
    s.class_bytes[c] = 0;
    // A class without a kind mask, or without a free register just below, keeps 0 bytes. The trial
    // register is measured and released before the next class is tried, so one trial cannot use up
    // the registers of another.
    if (!s.sizes_known || kind_mask(c) == 0) continue;
    std::int16_t number = 0;
    RegDesc* d = get_reg(kind_mask(c), &number);
    if (d == nullptr) continue;
    s.class_bytes[c] = register_bytes(d);
    r.release_reg(d);
  }
}

std::uint32_t classes_of_size(std::int32_t bytes) {
  const RunState& s = state();
  if (!s.sizes_known) return ~std::uint32_t{0};
  std::uint32_t mask = 0;
  for (int c = 0; c < kClasses; ++c)
    if (s.class_bytes[c] == bytes) mask |= 1u << c;
  return mask;
}

// The register at the same position inside `to` as `inner` is inside
// `outer` (null when `inner` is not inside `outer` or `to` lacks it).
RegDesc* same_position(RegDesc* inner, RegDesc* outer, RegDesc* to) {
  // The path holds part numbers from the inside out and is replayed backwards. If `inner` is part
  // 2 of part 1 of `outer`, the path is 2, 1, and the walk takes part 1 of `to` and then its part
  // 2. When `inner` is `outer` itself, the result is `to`.
  std::vector<int> path;
  RegDesc* x = inner;
  while (x != outer) {
    RegDesc* p = parent_of(x);
    if (p == nullptr) return nullptr;
    int n = 1;
    while (part_of(p, n) != nullptr && part_of(p, n) != x) ++n;
    if (part_of(p, n) == nullptr) return nullptr;
    path.push_back(n);
    x = p;
  }
  RegDesc* y = to;
  for (auto it = path.rbegin(); it != path.rend() && y != nullptr; ++it) y = part_of(y, *it);
  return y;
}

// ---- compaction ----

std::size_t count(const Assignment* list) {
  std::size_t n = 0;
  for (; list != nullptr; list = list->next) ++n;
  return n;
}

// The registers that compaction works on. `alive` runs parallel to `items`; finished items are
// marked rather than erased, so indexes held by the loops stay valid.
struct WorkList {
  std::vector<RegDesc*> items;  // front first
  std::vector<bool> alive;
  // Gives the item count when nothing is alive.
  std::size_t last_alive() const {
    std::size_t last = items.size();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (alive[i]) last = i;
    return last;
  }
  // An item is finished when it is wholly free, so there is nothing left to move out, or has no
  // free part, so nothing more fits in.
  void drop_finished() {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (alive[i] && (is_free(items[i]) || !has_free_part(items[i]))) alive[i] = false;
  }
};

// Moves every assignment in U to the same place inside F.
bool move_into(Assignment* list, RegDesc* used, RegDesc* free_part) {
  // The moves are collected and checked first and carried out afterwards. A refusal in this loop
  // therefore leaves registers and assignments untouched.
  std::vector<std::pair<Assignment*, RegDesc*>> moves;
  for (Assignment* a = list; a != nullptr; a = a->next) {
    RegDesc* to = same_position(a->reg, used, free_part);
    if (to == nullptr) {
      // No matching position can mean two things. An assignment somewhere inside the used part
      // that has no counterpart blocks the whole move; one that lies elsewhere is simply not
      // concerned.
      bool inside = false;
      for (RegDesc* x = a->reg; x != nullptr && !inside; x = parent_of(x)) inside = x == used;
      if (inside) return false;
      continue;
    }
    if (!is_free(to) || !meets(to, a->cls)) return false;
    moves.emplace_back(a, to);
  }
  // The part may be in use by something that is not in this list. There is then nothing that can
  // be moved, and reporting success would make the caller repeat the round for no gain.
  if (moves.empty()) return false;
  // The old register has to be released while a->reg still names it; the next loop replaces that
  // pointer.
  for (auto& [a, to] : moves) hooks().release_reg(a->reg);
  for (auto& [a, to] : moves) {
    a->register_number = take(to);
    a->reg = to;
  }
  return true;
}

// One move of a used part of a later item into a free part of an earlier
// one; false when there is none.
bool pack_once(Assignment* list, WorkList& w, std::size_t from) {
  // Tries free parts of earlier items against used parts of later ones, so used registers gather
  // towards the front and later items empty out. It stops after one successful move, because that
  // move changes which parts are free.
  const std::size_t last = w.last_alive();
  for (std::size_t i = from; i < last; ++i) {
    if (!w.alive[i]) continue;
    for (int n = 1; RegDesc* f = part_of(w.items[i], n); ++n) {
      if (!is_free(f)) continue;
      for (std::size_t j = i + 1; j < w.items.size(); ++j) {
        if (!w.alive[j]) continue;
        for (int m = 1; RegDesc* u = part_of(w.items[j], m); ++m) {
          // The two parts must have a class bit in common. This is a cheap first test; move_into
          // then checks the target against the class of every assignment it would move.
          if (is_free(u) || (hooks().class_mask(u) & hooks().class_mask(f)) == 0) continue;
          if (move_into(list, u, f)) {
            w.drop_finished();
            return true;
          }
        }
      }
    }
  }
  return false;
}

std::size_t second_alive(const WorkList& w) {
  // With fewer than two live items the result is the item count. pack_once then has no item to
  // start from and returns false, which ends the packing.
  int seen = 0;
  for (std::size_t i = 0; i < w.items.size(); ++i)
    if (w.alive[i] && ++seen == 2) return i;
  return w.items.size();
}

// A register of a class whose weighted cost equals the assignment's own.
void rehome_into_free_parts(Assignment* list, WorkList& w) {
  // Looks at used parts of live items other than the last live one and tries to move their holders
  // to a different class at no loss. An item that becomes wholly free this way can again serve a
  // variable that needs the full register.
  for (std::size_t i = 0; i < w.items.size(); ++i) {
    if (!w.alive[i] || i == w.last_alive()) continue;
    for (int n = 1; RegDesc* p = part_of(w.items[i], n); ++n) {
      if (is_free(p)) continue;
      // Just an assignment that holds exactly this part is considered. A part that is used through
      // smaller registers inside it finds no holder here and is skipped.
      Assignment* s = list;
      while (s != nullptr && s->reg != p) s = s->next;
      if (s == nullptr) continue;
      const Candidate* k = s->candidate;
      bool moved = false;
      for (int c = 0; c < kClasses && !moved; ++c) {
        // The other class must be allowed, must save something and must cost exactly the same, so
        // the total saving does not change.
        if (c == s->cls || (k->allowed_classes & (1u << c)) == 0 || k->weighted_costs[c] >= 0 ||
            k->weighted_costs[c] != k->weighted_costs[s->cls])
          continue;
        for (std::size_t j = 0; j < w.items.size() && !moved; ++j) {
          if (j == i || !w.alive[j]) continue;
          RegDesc* q = w.items[j];
          hooks().find_free_part_reg(&q, kind_mask(c));
          if (q == nullptr) continue;
          // `q` lies in a different item, so releasing the old part first does not affect the
          // choice. The assignment's number, register and class have to change together, since
          // later steps read all three.
          hooks().release_reg(p);
          s->register_number = take(q);
          s->reg = q;
          s->cls = static_cast<std::int16_t>(c);
          if (!has_free_part(w.items[j])) w.alive[j] = false;
          moved = true;
        }
      }
      if (moved && is_free(w.items[i])) {
        w.alive[i] = false;
        break;
      }
    }
  }
}

// Repacks the assigned registers so that free parts join into larger free registers. Assignments
// keep their candidates and may get other registers, so a register pointer read before the call
// may be out of date after it.
void compact_registers_X20(Assignment* list) {
  const std::size_t assigned = count(list);
  if (assigned < 2) return;
  WorkList w;
  for (const Assignment* a = list; a != nullptr; a = a->next)
    for (RegDesc* c = parent_of(a->reg); c != nullptr && has_free_part(c); c = parent_of(c))
      if (std::find(w.items.begin(), w.items.end(), c) == w.items.end()) w.items.push_back(c);
  std::reverse(w.items.begin(), w.items.end());  // pushed in front
  w.alive.assign(w.items.size(), true);
  // Every move takes a variable to an earlier item, so the packing ends;
  // the bound only guards against services that report inconsistently.
  std::size_t from = 0;
  // For three assignments the bound is 4 * 9 + 16 = 52 rounds.
  for (std::size_t round = 0; round < 4 * assigned * assigned + 16 && pack_once(list, w, from); ++round)
    from = second_alive(w);
  rehome_into_free_parts(list, w);
}

// ---- assigning ----

// When no register of the class is free: another class for the new
// assignment or for one that holds a register of this class, at the
// smallest loss.
bool rehome(const ClassEntry* e, Assignment* list, Assignment* x) {
  if (list == nullptr) return false;
  // If the next entry is the same candidate at the same cost, the main loop is about to try that
  // class without any loss, so no other variable has to move for this one.
  if (e->next != nullptr && e->next->cost == e->cost && e->next->candidate == e->candidate) return false;
  const int k = x->cls;
  std::int64_t loss[kClasses];
  Assignment* holder[kClasses] = {};
  // Notes for each other class the assignment that would lose least by moving there. Going from
  // -10 in the wanted class to -7 in the other is a loss of 3. Classes that save nothing are left
  // out.
  auto record = [&](Assignment* r) {
    const Candidate* c = r->candidate;
    for (int i = 0; i < kClasses; ++i) {
      if (i == k || (c->allowed_classes & (1u << i)) == 0 || c->weighted_costs[i] >= 0) continue;
      const std::int64_t l = std::int64_t{c->weighted_costs[i]} - c->weighted_costs[k];
      if (l < 0) continue;
      if (holder[i] == nullptr || l <= loss[i]) {
        loss[i] = l;
        holder[i] = r;
      }
    }
  };
  for (Assignment* r = list; r != nullptr; r = r->next)
    if (r->cls == k) record(r);
  // The new assignment is recorded last, and a tie replaces the earlier holder, so at equal loss
  // it goes to the other class itself and nobody else has to move.
  record(x);
  std::vector<int> order;
  for (int i = 0; i < kClasses; ++i)
    if (holder[i] != nullptr) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return loss[a] < loss[b]; });
  for (int c : order) {
    std::int16_t number = 0;
    RegDesc* d = get_reg(kind_mask(c), &number);
    if (d == nullptr) continue;
    Assignment* r = holder[c];
    if (r == x) {
      x->reg = d;
      x->register_number = number;
      x->cls = static_cast<std::int16_t>(c);
    } else {
      // The holder moves to the register just found, and the new assignment takes over its old
      // one. The old register is not released in between, and x->cls stays as it was because that
      // register is of the wanted class.
      x->reg = r->reg;
      x->register_number = r->register_number;
      r->reg = d;
      r->register_number = number;
      r->cls = static_cast<std::int16_t>(c);
    }
    return true;
  }
  return false;
}

// The register parameters' arrival registers that are free are held for
// them: no other variable gets one, and the parameter keeps its value
// where it arrives.
void hold_arrival_registers() {
  const RegvarHooks& r = hooks();
  std::vector<RunState::Arrival>& held = state().arrivals;
  held.clear();
  const auto* desc = static_cast<const RegParamDesc*>(r.reg_param_desc);
  for (int i = 0; r.find_reg != nullptr && desc != nullptr && i < r.reg_param_desc_count; ++i) {
    const std::uint32_t kind = desc[i].register_kind;
    // Accepts a kind with exactly one bit set, as a set of several does not name one register. For
    // 8, 8 & 7 is 0 and the register number is 3; for 12, 12 & 11 is 8 and the parameter is
    // skipped.
    if (kind == 0 || (kind & (kind - 1)) != 0) continue;
    RegDesc* d = nullptr;
    r.find_reg(&d, std::countr_zero(kind));
    if (d == nullptr || !is_free(d)) continue;
    held.push_back({desc[i].am, d, take(d)});
  }
}

void release_arrival_registers() {
  // Registers that a parameter has claimed were removed from this list, so just the unclaimed ones
  // are released here.
  for (const RunState::Arrival& a : state().arrivals) hooks().release_reg(a.reg);
  state().arrivals.clear();
}

// A register parameter's held arrival register when it serves the class.
RegDesc* arrival_register(const Candidate* k, int cls, std::int16_t* number) {
  std::vector<RunState::Arrival>& held = state().arrivals;
  // A candidate of the parameter choice has no variable, so the loop does not run for it and the
  // result is null.
  for (auto it = held.begin(); k->variable != nullptr && it != held.end(); ++it) {
    if (it->parameter != k->variable->am || !meets(it->reg, cls)) continue;
    RegDesc* d = it->reg;
    *number = it->number;
    // Erasing the entry passes the register to the assignment. If it stayed in the list,
    // release_arrival_registers would free a register that is in use.
    held.erase(it);
    return d;
  }
  return nullptr;
}

// Tries the cheapest way first: the parameter's own arrival register, then a free one, then a free
// one after compaction, and last a rehoming. The result is the new head of the list, or the
// unchanged list if nothing was found.
Assignment* assign_register_X20(const ClassEntry* e, Assignment* list) {
  Assignment* x = state().assignments.take();
  x->candidate = e->candidate;
  x->cls = e->cls;
  const std::uint32_t mask = kind_mask(e->cls);
  if (mask == 0) {
    state().assignments.give(x);
    return list;
  }
  x->reg = arrival_register(e->candidate, e->cls, &x->register_number);
  if (x->reg == nullptr) x->reg = get_reg(mask, &x->register_number);
  if (x->reg == nullptr) {
    // The new assignment is not in the list yet, so the compaction moves just those that already
    // have registers.
    compact_registers_X20(list);
    x->reg = get_reg(mask, &x->register_number);
  }
  if (x->reg == nullptr && !rehome(e, list, x)) {
    state().assignments.give(x);
    return list;
  }
  // Marking the candidate makes the main loop skip its remaining entries, which would otherwise
  // give it a second register.
  e->candidate->assigned = 1;
  if (VarNode* v = e->candidate->variable) v->assigned = 1;
  x->register_count = 1;
  x->next = list;
  return x;
}

// ---- handing back ----

int frame_offset(const CvmRecord* c) { return c->aux; }

bool is_register_parameter(const CvmRecord* c) {
  return register_parameter_index_X20(compiler::address_record(c)->am) > 0;
}

// Keeps register parameters in front and the others by ascending frame offset. A register
// parameter goes to the head; another copy goes behind the last one that is a register parameter
// or has a smaller offset. With offsets 4 and 12 in the list, 8 lands between them.
void insert_reg_var(CvmRecord* copy) {
  CvmRecord*& head = hooks().reg_var_list;
  CvmRecord* after = nullptr;
  if (head != nullptr && !is_register_parameter(copy) &&
      (is_register_parameter(head) || frame_offset(head) <= frame_offset(copy)))
    for (CvmRecord* e = head; e != nullptr; e = e->next)
      if (frame_offset(e) < frame_offset(copy) || is_register_parameter(e)) after = e;
  if (after == nullptr) {
    copy->next = head;
    copy->prev = nullptr;
    if (head != nullptr) head->prev = copy;
    head = copy;
    return;
  }
  copy->next = after->next;
  copy->prev = after;
  if (after->next != nullptr) after->next->prev = copy;
  after->next = copy;
}

// Writes the chosen registers into the code and builds the list for the code generator. Each
// assigned variable has its occurrences marked and contributes one copy of a use to reg_var_list.
void hand_back(Assignment* list) {
  std::vector<std::pair<CvmRecord*, std::int32_t>> savings;
  for (Assignment* a = list; a != nullptr; a = a->next) {
    VarNode* v = a->candidate->variable;
    for (VarOccurrence* o = v->occurrences; o != nullptr; o = o->next) {
      AddressRecord* r = compiler::address_record(o->cvm);
      r->kind |= compiler::kAddressInRegister;
      r->reg_count = a->register_count;
      r->reg_number = a->register_number;
    }
    // The register goes back to the services here; from now on the choice lives in the numbers
    // written to the address records.
    hooks().release_reg(a->reg);
    // There is at least one occurrence: a variable without uses has no allowed class and so could
    // not have been assigned.
    const CvmRecord* first = v->occurrences->cvm;
    CvmRecord* copy = services().new_cvm();
    *copy = *first;
    copy->next = copy->prev = nullptr;
    copy->left = copy->right = nullptr;
    // The copy needs an address record of its own because it is changed below. It is filled after
    // the occurrences were marked, so it carries the register mark and number as well.
    AddressRecord* record = new_address_record();
    *record = *compiler::address_record(first);
    record->word = 1;
    if (first->aux < 0) record->kind |= compiler::kAddressParameter;
    const AddressRecord* existing = find_frame_address_load_X00(v->am);
    record->load_count = 1 + (existing != nullptr ? existing->load_count : 0);
    // Must come before insert_reg_var, which reads the am through this record to recognise a
    // register parameter.
    copy->value = reinterpret_cast<std::intptr_t>(record);
    insert_reg_var(copy);
    savings.emplace_back(copy, a->candidate->weighted_costs[a->cls]);
  }
  // The list is ordered by frame offset; once it stands, each copy's aux
  // carries what its register saves (negative), which the code generator
  // weighs against pushing the register aside.
  for (auto& [copy, cost] : savings) copy->aux = cost;
}

// Reads nothing but the `next` links. That matters because the candidates the assignments point to
// may already have gone back to their pool.
void free_assignments(FuncInfo* info) {
  for (Assignment* a = assignments(info); a != nullptr;) {
    Assignment* next = a->next;
    state().assignments.give(a);
    a = next;
  }
  assignments(info) = nullptr;
}

AddressRecord* find_in_tree(CvmRecord* r, const Am* object) {
  // Searches siblings by the loop and operands by recursion, left before right, and gives the
  // first frame address of the object whose address is not taken.
  for (; r != nullptr; r = r->next) {
    if (r->op == kFrameAddress) {
      AddressRecord* a = compiler::address_record(r);
      if (a != nullptr && a->am == object && (a->kind & compiler::kAddressTaken) == 0) return a;
      continue;
    }
    if (r->op >= -99) continue;
    if (AddressRecord* a = find_in_tree(static_cast<CvmRecord*>(r->left), object)) return a;
    if (AddressRecord* a = find_in_tree(static_cast<CvmRecord*>(r->right), object)) return a;
  }
  return nullptr;
}

}  // namespace

// ---- entry points ----

int register_parameter_index_X20(const Am* am) {
  // There are three kinds of answer: 0 for a positive value word, a position counted from 1 for a
  // register parameter, and -1 for the rest. Callers that look for register parameters therefore
  // test for greater than 0.
  if (am->value > 0) return 0;
  const RegvarHooks& r = hooks();
  const auto* desc = static_cast<const RegParamDesc*>(r.reg_param_desc);
  for (int i = desc != nullptr ? r.reg_param_desc_count : 0; i > 0; --i)
    if (desc[i - 1].am == am) return i;
  return -1;
}

// Looks for a load of the object in the first real block, and just when that block has no entries.
// hand_back uses the load count of the record it finds.
AddressRecord* find_frame_address_load_X00(const Am* object) {
  CtrlNode* root = model().root;
  if (root == nullptr) return nullptr;
  const CtrlNode* first = get_first_real_block_X07(root);
  if (first->entries != nullptr || first->block == nullptr) return nullptr;
  for (CvmRecord* s = first->block->first_cvm; s != nullptr; s = s->next) {
    if (s->op < -99) {
      if (AddressRecord* a = find_in_tree(static_cast<CvmRecord*>(s->left), object)) return a;
      if (AddressRecord* a = find_in_tree(static_cast<CvmRecord*>(s->right), object)) return a;
    }
    // The statement links can run on past the block, so the walk has to stop at the block's last
    // record.
    if (s == first->block->last_cvm) break;
  }
  return nullptr;
}

// Returns the trees and lists of the previous collection to the pools. The assignments stay where
// they are until free_assignments runs.
void free_register_candidates_X20(FuncInfo* info) {
  RunState& s = state();
  auto free_tree = [&](VarNode* root) {
    post_order(root, [&](VarNode* v) {
      for (VarOccurrence* o = v->occurrences; o != nullptr;) {
        VarOccurrence* next = o->next;
        s.occurrences.give(o);
        o = next;
      }
      v->frame.addresses.clear();
      s.nodes.give(v);
    });
  };
  free_tree(locals_tree(info));
  free_tree(params_tree(info));
  auto free_list = [](auto* head, auto& pool) {
    while (head != nullptr) {
      auto* next = head->next;
      pool.give(head);
      head = next;
    }
  };
  free_list(locals_sizes(info), s.sizes);
  free_list(params_sizes(info), s.sizes);
  free_list(candidates(info), s.candidates);
  free_list(class_entries(info), s.entries);
  // The cleared pointers give the next collection empty trees. With old nodes still linked,
  // build_var_node would report a variable as entered twice.
  locals_tree(info) = params_tree(info) = nullptr;
  locals_sizes(info) = params_sizes(info) = nullptr;
  candidates(info) = nullptr;
  class_entries(info) = nullptr;
}

// The order matters. The frame list enters the variables first, because build_var_node rejects one
// that is already there. Uses come next, then the class sizes, and then the candidates, whose
// costs need both.
void collect_register_candidates_X20(FuncInfo* info) {
  for (const LocalRecord* l = info->frame_list; l != nullptr; l = l->next)
    if (l->storage_class == 0 || l->storage_class == 3) build_var_node(info, l);
  collect_occurrences(info, model().root, 0);
  class_sizes();
  make_candidates(info);
  make_size_lists(info);
}

// Takes back what hand_back wrote, so that registers can be distributed again over the same
// candidates without collecting anew.
void reset_register_marks_X20(FuncInfo* info) {
  for (Candidate* k = candidates(info); k != nullptr; k = k->next) {
    k->assigned = 0;
    k->variable->assigned = 0;
    for (VarOccurrence* o = k->variable->occurrences; o != nullptr; o = o->next) {
      AddressRecord* r = compiler::address_record(o->cvm);
      r->kind &= ~std::uint32_t{compiler::kAddressInRegister};
      r->reg_count = 0;
    }
  }
  CvmRecord*& head = hooks().reg_var_list;
  while (head != nullptr) {
    CvmRecord* c = head;
    head = c->next;
    c->next = c->prev = nullptr;
    state().free_addresses.push_back(compiler::address_record(c));
    // The address record now belongs to the free list, so the link to it is cut before the copy
    // itself is returned.
    c->value = 0;
    if (services().return_tree != nullptr) services().return_tree(c);
  }
}

void distribute_registers_X20(FuncInfo* info) {
  if (hooks().get_reg == nullptr)
    internal_error("distribute_registers_X20", "No pointer is assigned to regvar_X00.get_reg");
  free_assignments(info);
  hold_arrival_registers();
  Assignment* list = nullptr;
  for (const ClassEntry* e = class_entries(info); e != nullptr; e = e->next) {
    const VarNode* v = e->candidate->variable;
    // A register that saves nothing is not handed out, and a candidate that already got one
    // through a cheaper class is passed over.
    if (e->cost >= 0 || e->candidate->assigned != 0) continue;
    // A volatile object has to be read and written in memory, so it gets no register however much
    // one would save.
    if (services().is_volatile_object != nullptr && services().is_volatile_object(v->am)) continue;
    list = assign_register_X20(e, list);
  }
  // The held registers are released before the last compaction, so that it can use those that no
  // parameter claimed.
  release_arrival_registers();
  compact_registers_X20(list);
  assignments(info) = list;
  hand_back(list);
}

// Runs the same greedy choice over a caller's list of parameters. The candidates have no variable,
// carry the costs given by the caller and live just for this call.
void assign_parameter_registers_X20(FuncInfo* info, const ParamCandidate* params, int count) {
  RunState& s = state();
  std::vector<Candidate*> list;
  std::vector<ClassEntry*> entries;
  for (int i = 0; i < count; ++i) {
    Candidate* k = s.candidates.take();
    k->argument = params[i].argument;
    // Keeps bits 0 to 6, the mask 0x7f, so bits above the known classes do not count as allowed.
    k->allowed_classes = params[i].class_mask & ((1u << kClasses) - 1);
    for (int c = 0; c < kClasses; ++c) {
      k->weighted_costs[c] = (k->allowed_classes & (1u << c)) != 0 ? params[i].costs[c] : 0;
      if (c == 0 || k->weighted_costs[c] < k->best_cost) k->best_cost = k->weighted_costs[c];
    }
    list.push_back(k);
    for (int c = 0; c < kClasses; ++c) {
      if ((k->allowed_classes & (1u << c)) == 0) continue;
      ClassEntry* e = s.entries.take();
      e->candidate = k;
      e->cls = static_cast<std::int16_t>(c);
      e->cost = k->weighted_costs[c];
      entries.push_back(e);
    }
  }
  // By ascending cost, equal costs in the order of the parameters.
  ClassEntry* entry_list = link_sorted(entries, [](const ClassEntry* e) { return e->cost; });
  free_assignments(info);
  Assignment* chosen = nullptr;
  for (const ClassEntry* e = entry_list; e != nullptr; e = e->next) {
    if (e->cost >= 0 || e->candidate->assigned != 0) continue;
    chosen = assign_register_X20(e, chosen);
    compact_registers_X20(chosen);
  }
  assignments(info) = chosen;
  for (Assignment* a = chosen; a != nullptr; a = a->next) {
    AddressRecord* r = compiler::address_record(get_fake_param_X21(info, a->candidate->argument));
    r->kind |= compiler::kAddressInRegister;
    r->reg_count = a->register_count;
    r->reg_number = a->register_number;
    hooks().release_reg(a->reg);
  }
  for (ClassEntry* e = entry_list; e != nullptr;) {
    ClassEntry* next = e->next;
    s.entries.give(e);
    e = next;
  }
  // The assignments stay in the function record and still point to these candidates, so after this
  // point they may be walked and freed but not read through `candidate`.
  for (Candidate* k : list) s.candidates.give(k);
}

// First half of the choice: drop the old collection and build a new one. distribute_registers_X00
// is the second half and works on what this leaves in the function record.
void start_register_distribution_X00(FuncInfo* info) {
  if (!letters_on()) return;
  free_register_candidates_X20(info);
  collect_register_candidates_X20(info);
}

void distribute_registers_X00(FuncInfo* info) {
  if (!letters_on()) return;
  reset_register_marks_X20(info);
  distribute_registers_X20(info);
}

namespace {

bool layout_saved_for(const FuncInfo* info) {
  const auto& o = state().layout;
  return o.info == info && o.function == info->function_am;
}

// Needs the size list, so the collection has to run first. It records the place twice, in the am's
// value word and in the aux of each use, because the layout changes both.
void save_layout(FuncInfo* info) {
  auto& o = state().layout;
  o.info = info;
  o.function = info->function_am;
  o.frame_size = info->frame_size;
  o.auto_size = info->function_type != nullptr ? info->function_type->auto_size : 0;
  o.values.clear();
  o.offsets.clear();
  for (SizeEntry* s = locals_sizes(info); s != nullptr; s = s->next) {
    VarNode* v = s->variable;
    o.values.emplace_back(const_cast<Am*>(v->am), v->am->value);
    for (VarOccurrence* u = v->occurrences; u != nullptr; u = u->next) o.offsets.emplace_back(u->cvm, u->cvm->aux);
  }
}

void restore_layout(FuncInfo* info) {
  const auto& o = state().layout;
  for (const auto& [am, value] : o.values) am->value = value;
  for (const auto& [cvm, offset] : o.offsets) cvm->aux = offset;
  info->frame_size = o.frame_size;
  if (info->function_type != nullptr) info->function_type->auto_size = o.auto_size;
}

}  // namespace

void restore_locals_layout_X00(FuncInfo* info) {
  if (info != nullptr && layout_saved_for(info)) restore_layout(info);
}

void layout_locals_X00(FuncInfo* info, int) {
  if (!letters_on() || (info->flags & 0x100) != 0) return;
  // A local of an inner block shares its place with others; the code
  // generator's own layout keeps them apart.
  for (const SizeEntry* s = locals_sizes(info); s != nullptr; s = s->next)
    if (s->variable->am->scope_level > 2) return;
  // A restart or a second variant of the function lays out from the front
  // end's places again, not from the last attempt's.
  if (layout_saved_for(info))
    restore_layout(info);
  else
    save_layout(info);
  const std::int32_t old_frame = info->frame_size;
  SizeNode* bytes = nullptr;
  SizeNode* words = nullptr;
  SizeNode* large = nullptr;
  for (SizeEntry* s = locals_sizes(info); s != nullptr; s = s->next) {
    VarNode* v = s->variable;
    // Variables in registers and variables without uses get no place in the new frame, which is
    // where the frame shrinks.
    if (v->assigned != 0 || v->weight == 0) continue;
    // Odd sizes above 1 are rounded up, 3 to 4 and 5 to 6, so that the variables after them stay
    // on even offsets. Single bytes have their own list and stay as they are.
    if (s->size != 1 && (s->size & 1) != 0) ++s->size;
    v->frame.addresses.clear();
    for (VarOccurrence* o = v->occurrences; o != nullptr; o = o->next) v->frame.addresses.push_back(o->cvm);
    v->frame.weight = v->weight;
    v->frame.size = s->size;
    // Three groups by size: 1 byte, up to 8 bytes, and larger. The larger ones are placed last,
    // which leaves the small offsets to the small variables.
    insert_by_weight_X08(s->size == 1 ? &bytes : s->size <= 8 ? &words : &large, &v->frame);
  }
  std::int32_t offset = kFrameBase;
  if (bytes != nullptr && (words == nullptr || words->entry->weight <= bytes->entry->weight))
    offset = assign_frame_offsets_X08(&bytes, offset, true);
  offset = assign_frame_offsets_X08(&words, offset, false);
  offset = assign_frame_offsets_X08(&bytes, offset, false);
  if ((offset & 1) != 0) ++offset;
  offset = assign_frame_offsets_X08(&large, offset, false);
  // With a stack alignment of 4, 13 bytes become (13 + 3) / 4 * 4 = 16.
  std::int32_t frame = offset - kFrameBase;
  // The frame keeps the stack alignment the back-end pass gave it.
  if (const int align = compiler::run().cfe.stack_align; align > 1) frame = (frame + align - 1) / align * align;
  // The code generator may have chosen its entry for the old frame; a
  // larger one (padding) would not fit it, so the old places stay.
  if (frame > old_frame) {
    // The offsets have already been handed out at this point, so returning without the restore
    // would leave uses with places from a frame that was given up.
    restore_layout(info);
    return;
  }
  info->frame_size = frame;
  if (compiler::run().cfe.stack_align > 1 && info->function_type != nullptr) info->function_type->auto_size = frame;
  // The code generator addresses a local by its am's value word and sizes
  // the frame by frame_size: both must follow the new places, else the
  // old offsets could lie outside the smaller frame.
  for (SizeEntry* s = locals_sizes(info); s != nullptr; s = s->next) {
    VarNode* v = s->variable;
    // The nonzero weight guarantees a first occurrence. The am takes over the offset that the
    // layout gave to that use.
    if (v->assigned == 0 && v->weight != 0) const_cast<Am*>(v->am)->value = v->occurrences->cvm->aux;
  }
}

// Gives the address record if the variable is in a register. Otherwise the result is null, and the
// entry's offset is set from the first use when there is one, so it follows the current frame
// layout. A variable in neither tree is an internal error.
AddressRecord* give_lv_info_X00(codegen::FunctionVariable* entry, FuncInfo* info) {
  const Am* variable = static_cast<const Am*>(entry->am);
  // Without the collection (letters off) no variable is in a register.
  if (locals_tree(info) == nullptr && params_tree(info) == nullptr) return nullptr;
  VarNode* v = find_node(locals_tree(info), variable);
  if (v == nullptr) v = find_node(params_tree(info), variable);
  if (v == nullptr) internal_error("give_lv_info_X00", "No variable there");
  if (v->assigned != 0 && v->occurrences != nullptr) return compiler::address_record(v->occurrences->cvm);
  if (v->occurrences != nullptr) entry->offset = v->occurrences->cvm->aux;
  return nullptr;
}

std::string dump_reg_var_list(FuncInfo* info) {
  std::string out;
  for (const CvmRecord* c = compiler::regvar_X00().reg_var_list; c != nullptr; c = c->next) {
    const AddressRecord* r = compiler::address_record(c);
    // The flag has to choose the tree, because the copy's aux no longer tells a parameter from a
    // local: hand_back has replaced the offset by the saving.
    const VarNode* v = find_node((r->kind & compiler::kAddressParameter) != 0 ? params_tree(info) : locals_tree(info), r->am);
    char line[96];
    std::snprintf(line, sizeof line, "%u reg %d weight %u%s\n", r->am != nullptr ? r->am->sequence : 0u,
                  r->reg_number, v != nullptr ? v->weight : 0u,
                  (r->kind & compiler::kAddressParameter) != 0 ? " param" : "");
    out += line;
  }
  return out;
}

std::string dump_register_candidates(FuncInfo* info) {
  std::string out;
  for (const Candidate* k = candidates(info); k != nullptr; k = k->next) {
    char line[160];
    int n = std::snprintf(line, sizeof line, "%u mask %x best %d costs", k->variable->am->sequence,
                          k->allowed_classes & 0x7fu, k->best_cost);
    // snprintf returns the length it would have needed, so `n` can pass the end of the buffer. The
    // test stops the loop before `sizeof line - n` could wrap around.
    for (int c = 0; c < kClasses && n > 0 && n < static_cast<int>(sizeof line); ++c)
      n += std::snprintf(line + n, sizeof line - n, " %d", k->weighted_costs[c]);
    out += line;
    out += '\n';
  }
  return out;
}

// Destroys the storage behind the pools, so pointers to nodes, candidates, entries and assignments
// from before the call are invalid afterwards.
void reset_register_distribution() {
  RunState& s = state();
  s.nodes.reset();
  s.occurrences.reset();
  s.candidates.reset();
  s.entries.reset();
  s.assignments.reset();
  s.sizes.reset();
  s.free_addresses.clear();
  s.arrivals.clear();
  s.layout = {};
}

}  // namespace optimizer
