// Liveness walks over the blocks' occurrence lists and the variable
// services. A variable is an object named by address CVMs (-182, -179);
// its occurrences in a block are the entries of its address usage record,
// whose events count the block's definitions of it before each entry.
#include "compiler/optimizer/life_services.h"

#include <deque>

#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/usage_tree.h"
#include "compiler/optimizer/value_class.h"
#include "compiler/optimizer/xrefs.h"

namespace optimizer {
namespace {

bool& entry_query() {
  static bool on = false;
  return on;
}

// The size nodes of a run: the pool owns them, the free list holds the
// ones given back.
std::deque<SizeNode>& size_node_pool() {
  static std::deque<SizeNode> pool;
  return pool;
}

std::vector<SizeNode*>& free_size_nodes() {
  static std::vector<SizeNode*> nodes;
  return nodes;
}

bool names(const CvmRecord* address, const Am* variable) {
  if (address->op != kFrameAddress && address->op != kStaticAddress) return false;
  const AddressRecord* a = address_of(address);
  return a != nullptr && a->am == variable;
}

// The usage records of the tree whose first real occurrence names the
// variable (an aggregate has one per part it reaches).
std::vector<const UsageRecord*> records_of(const UsageTree* tree, const Am* variable, bool* aggregate) {
  std::vector<const UsageRecord*> found;
  if (tree == nullptr) return found;
  for (const UsageRecord* u : *tree) {
    const ClistEntry* first = next_real_entry(u->cvm_list);
    if (first == nullptr || first->cvm == nullptr || !names(first->cvm, variable)) continue;
    found.push_back(u);
    if (is_aggregate_address(first->cvm)) *aggregate = true;
  }
  return found;
}

// 1 when the entries from `e` on use the value of event `seen` before a
// store gives the variable a new one, 2 when a store comes first, 0 when
// the list ends first. A store into part of an aggregate, an alias event
// or any other event may leave the value in use: live.
int decide_from(const ClistEntry* e, std::uint16_t seen, bool aggregate) {
  for (; e != nullptr; e = e->next) {
    if (e->kind == kStoreMark) return aggregate ? 1 : 2;
    if (e->kind != kRealEntry || e->event == seen) return 1;
  }
  return 0;
}

// The answers of several records: live when any is, else not live when
// any says so.
int combine(int a, int b) { return a == 1 || b == 1 ? 1 : a == 2 || b == 2 ? 2 : 0; }

// Without cross references the block is found by its trees: the record
// is compared by identity only, within the tree of its type.
bool block_holds(Block* b, const UsageRecord* usage) {
  const UsageTree* tree = tree_for(b, usage->type);
  if (tree == nullptr) return false;
  for (const UsageRecord* u : *tree)
    if (u == usage) return true;
  return false;
}

SizeNode* take_size_node() {
  auto& nodes = free_size_nodes();
  if (nodes.empty()) return &size_node_pool().emplace_back();
  SizeNode* n = nodes.back();
  nodes.pop_back();
  *n = SizeNode{};
  return n;
}

}  // namespace

void set_entry_query_X08(bool on) { entry_query() = on; }

int life_in_block_X08(const UsageTree* tree, const Am* variable) {
  bool aggregate = false;
  int result = 0;
  for (const UsageRecord* u : records_of(tree, variable, &aggregate)) {
    // A record of the block that mentions the variable and never uses
    // its entry value is not live: its list starts with a store.
    const int r = decide_from(u->cvm_list, 0, aggregate);
    result = combine(result, r == 0 ? 2 : r);
  }
  return result;
}

int life_after_point_X08(const UsageTree* tree, const Am* variable, std::uint32_t point) {
  bool aggregate = false;
  int result = 0;
  for (const UsageRecord* u : records_of(tree, variable, &aggregate)) {
    // The newest event seen up to the point.
    std::uint16_t seen = 0;
    const ClistEntry* e = u->cvm_list;
    for (; e != nullptr && e->stat_no <= point; e = e->next)
      if (e->event > seen) seen = e->event;
    result = combine(result, decide_from(e, seen, aggregate));
  }
  return result;
}

int scan_life_X08(CtrlNode* node, const Am* variable) {
  // An explicit stack: paths can be as long as the function.
  std::vector<CtrlNode*> todo{node};
  while (!todo.empty()) {
    CtrlNode* n = todo.back();
    todo.pop_back();
    if (n->block == nullptr) internal_error("scan_life_X08", "No block");
    if ((n->flags & kReached) != 0) continue;
    n->flags |= kReached;
    const int r = life_in_block_X08(n->block->address_usages, variable);
    if (r == 1) return 1;
    if (r == 2) continue;
    // The exits in list order: the first is tried first.
    std::vector<CtrlNode*> exits;
    for (ConnectionLink* l = n->exits; l != nullptr; l = l->next) exits.push_back(l->node);
    for (auto it = exits.rbegin(); it != exits.rend(); ++it) todo.push_back(*it);
  }
  return 0;
}

Block* block_of_usage(const UsageRecord* usage) {
  if (usage->xlist != nullptr) return get_block_from_usage_X11(usage);
  FunctionModel& m = model();
  for (Block* b = m.blocks != nullptr ? m.blocks->next : nullptr; b != nullptr; b = b->next)
    if (block_holds(b, usage)) return b;
  return nullptr;
}

int start_scan_life_in_block_X08(CvmRecord* statement, const Am* variable) {
  CvmRecord* s = statement;
  CvmRecord* operand = nullptr;
  for (;;) {
    if (s == nullptr || s->left == nullptr) internal_error("start_scan_life_in_block_X08", "Illegal CVM", s != nullptr ? s->op : 0);
    operand = left_of(s);
    if (usage_of(operand) != nullptr) break;
    if (operand->op != kControlExpression) internal_error("start_scan_life_in_block_X08", "Illegal CVM", s->op);
    s = right_of(operand);
  }
  Block* b = block_of_usage(usage_of(operand));
  if (b == nullptr) internal_error("start_scan_life_in_block_X08", "Illegal CVM", s->op);
  if (b->address_usages != nullptr) {
    const ClistEntry* own = find_real_entry(usage_of(operand), operand);
    const std::uint32_t point = entry_query() || own == nullptr ? 0 : own->stat_no;
    const int r = life_after_point_X08(b->address_usages, variable, point);
    entry_query() = false;
    if (r == 1) return 1;
    if (r == 2) return 0;
  }
  entry_query() = false;
  if (b->ctrl == nullptr) return 1;
  clear_reached(model().root);
  for (ConnectionLink* l = b->ctrl->exits; l != nullptr; l = l->next) {
    if (l->node == b->ctrl) return 1;
    if (scan_life_X08(l->node, variable) == 1) return 1;
  }
  return 0;
}

VariableNode* get_variable(VariableNode** root) {
  if (*root == nullptr) internal_error("get_variable - X08", "No variables left!");
  VariableNode* r = *root;
  auto leaf = [](const VariableNode* n) { return n->smaller == nullptr && n->greater == nullptr; };
  if (leaf(r)) {
    *root = nullptr;
    return r;
  }
  for (VariableNode* current = r;;) {
    if (current->smaller != nullptr) {
      VariableNode* s = current->smaller;
      if (!leaf(s)) {
        current = s;
        continue;
      }
      current->smaller = nullptr;
      return s;
    }
    VariableNode* g = current->greater;
    if (leaf(g)) {
      current->greater = nullptr;
      return g;
    }
    current = g;
  }
}

VariableNode* find_variable_node_X08(VariableNode* root, const Am* key) {
  for (VariableNode* n = root; n != nullptr;) {
    if (n->key == key) return n;
    n = key->sequence > n->key->sequence ? n->greater : n->smaller;
  }
  return nullptr;
}

VariableNode* insert_variable_node(VariableNode** root, VariableNode* node) {
  VariableNode** slot = root;
  while (*slot != nullptr) {
    if ((*slot)->key == node->key) return *slot;
    slot = node->key->sequence > (*slot)->key->sequence ? &(*slot)->greater : &(*slot)->smaller;
  }
  node->greater = node->smaller = nullptr;
  *slot = node;
  return node;
}

void insert_by_weight_X08(SizeNode** head, FrameVariable* entry) {
  SizeNode* n = take_size_node();
  n->entry = entry;
  SizeNode* at = *head;
  SizeNode* last = nullptr;
  while (at != nullptr && at->entry->weight >= entry->weight) {
    last = at;
    at = at->next;
  }
  n->next = at;
  n->previous = last;
  if (at != nullptr) at->previous = n;
  if (last != nullptr) last->next = n;
  else *head = n;
}

int place_variable_X08(SizeNode** head, std::int32_t offset) {
  SizeNode* n = *head;
  if (n == nullptr) internal_error("place_variable_X08", "No variables left!");
  for (CvmRecord* a : n->entry->addresses)
    if (a->op == kFrameAddress) a->aux = offset;
  *head = n->next;
  if (n->next != nullptr) n->next->previous = nullptr;
  const int size = n->entry->size;
  free_size_nodes().push_back(n);
  return size;
}

std::int32_t assign_frame_offsets_X08(SizeNode** head, std::int32_t offset, bool pairing) {
  if (!pairing) {
    while (*head != nullptr) offset += place_variable_X08(head, offset);
    return offset;
  }
  if (*head == nullptr) return offset;
  offset += place_variable_X08(head, offset);
  if (*head == nullptr) return offset + 1;  // a padding byte after a single one
  for (;;) {
    offset += place_variable_X08(head, offset);  // completes a pair
    if (*head == nullptr || (*head)->next == nullptr) return offset;
    offset += place_variable_X08(head, offset);
  }
}

CvmRecord* new_cvm_X08(std::int32_t op) {
  CvmRecord* r = services().new_cvm();
  r->op = op;
  r->next = r->prev = nullptr;
  r->left = r->right = nullptr;
  r->info = 0;
  r->parst = 0;
  r->aux = 0;
  return r;
}

void reset_life_services() {
  entry_query() = false;
  free_size_nodes().clear();
  size_node_pool().clear();
}

}  // namespace optimizer
