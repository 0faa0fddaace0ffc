// The records of the back end: CVM and label records, reference links,
// qmark and address records, each recycled through a free list of its own
// (nothing goes back to the arena), the label reference chains, the
// replacement of a record in its tree and the stack of saved current CVMs.
#include <cstring>
#include <vector>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/tree_builder.h"

namespace compiler {
namespace {

// Takes records from the head of a free list, or zeroed from the arena when the list is empty, and
// pushes freed ones back on the head, so the last freed is the first reused. The lists and the
// qmark index sit in the one tree state of the run, which the functions here share. Freeing
// overwrites the record's link, so a caller reads what it still needs first. A label must have its
// label record before references are added, because the reference chain hangs on that record.
template <typename T>
T* from_arena() {
  auto* r = static_cast<T*>(arena_alloc_M00(sizeof(T)));
  std::memset(static_cast<void*>(r), 0, sizeof(T));
  return r;
}

// Below -99, left and right are operand records. Other records may use these fields differently: a
// label record keeps its Am in left and its RefLink chain in right, so they must not be walked as
// a tree.
bool is_operator(const CvmRecord* r) { return r->op < -99; }

}  // namespace

TreeState& tree_state() { return run().tree; }

CvmRecord* alloc_CVM_M26() {
  TreeState& t = tree_state();
  CvmRecord* r = t.free_cvms;
  if (r == nullptr) return from_arena<CvmRecord>();
  t.free_cvms = r->next;
  std::memset(static_cast<void*>(r), 0, sizeof *r);
  return r;
}

// With a null label, a recycled record takes the Am it served before, which free_CVM_M26 leaves in
// left. The reference count restarts at 0 to match the emptied chain.
CvmRecord* alloc_label_CVM_M26(Am* label) {
  TreeState& t = tree_state();
  CvmRecord* r = t.free_labels;
  if (r != nullptr) {
    t.free_labels = r->next;
    Am* kept = static_cast<Am*>(r->left);
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    if (label == nullptr) label = kept;
  } else {
    r = from_arena<CvmRecord>();
  }
  r->op = kCvmLabel;
  r->word = -1;
  if (label != nullptr) {
    r->left = label;
    r->value = reinterpret_cast<std::intptr_t>(label);
    label->label_cvm = r;
    label->ref_count = 0;
  }
  return r;
}

void free_CVM_M26(CvmRecord* r) {
  TreeState& t = tree_state();
  if (r->op == kCvmLabel) {
    r->next = t.free_labels;
    t.free_labels = r;
    return;
  }
  // Must come before the record is reused, or the qmark index would still map its address to the
  // old entry.
  if (r->op == kOpQmarkIfZero || r->op == kOpQmarkIfNotZero) remove_qmark(r);
  r->next = t.free_cvms;
  t.free_cvms = r;
}

// Walks with an explicit stack, so deep trees cost no recursion. The root's next is followed too:
// clear it first to keep the statements behind it.
void return_element_M26(CvmRecord* root) {
  if (root == nullptr) report_internal_error_M00("return_element_M26", "Nothing to delete!", 0, 0);
  if (root->op == kCvmStatementPosition) return;
  std::vector<CvmRecord*> work{root};
  while (!work.empty()) {
    CvmRecord* r = work.back();
    work.pop_back();
    // A statement position record is neither freed nor passed, so what follows it by next
    // survives.
    if (r->op == kCvmStatementPosition) continue;
    if (is_operator(r)) {
      if (r->left != nullptr) work.push_back(left_of(r));
      if (r->right != nullptr) work.push_back(right_of(r));
    }
    // Pushed before the free, which reuses next as the free list's link.
    if (r->next != nullptr) work.push_back(r->next);
    free_CVM_M26(r);
  }
}

AddressRecord* alloc_addr_rec_M30() {
  TreeState& t = tree_state();
  AddressRecord* r = t.free_addresses;
  if (r == nullptr) return from_arena<AddressRecord>();
  // The link to the next free record overlays the first bytes of the record itself.
  t.free_addresses = *reinterpret_cast<AddressRecord**>(r);
  std::memset(static_cast<void*>(r), 0, sizeof *r);
  return r;
}

void free_addr_rec_M30(AddressRecord* r) {
  *reinterpret_cast<AddressRecord**>(r) = tree_state().free_addresses;
  tree_state().free_addresses = r;
}

QmarkRecord* add_qmark(QmarkRecord*& list, CvmRecord* record) {
  TreeState& t = tree_state();
  QmarkRecord* q = t.free_qmarks;
  if (q != nullptr) t.free_qmarks = q->next;
  else q = from_arena<QmarkRecord>();
  q->record = record;
  q->prev = nullptr;
  q->next = list;
  if (list != nullptr) list->prev = q;
  list = q;
  // Only the function's own list is indexed, recognised by the address of its head; entries of
  // other lists, such as the hidden one, cannot be found by remove_qmark.
  if (&list == &t.qmarks) t.qmark_of[record] = q;
  return q;
}

void free_qmark_list(QmarkRecord*& list) {
  TreeState& t = tree_state();
  if (&list == &t.qmarks) t.qmark_of.clear();
  while (list != nullptr) {
    QmarkRecord* q = list;
    list = q->next;
    q->next = t.free_qmarks;
    t.free_qmarks = q;
  }
}

void remove_qmark(CvmRecord* record) {
  TreeState& t = tree_state();
  const auto at = t.qmark_of.find(record);
  // A record that was never entered in the index is passed over silently.
  if (at == t.qmark_of.end()) return;
  QmarkRecord* q = at->second;
  t.qmark_of.erase(at);
  if (q->prev != nullptr) q->prev->next = q->next;
  else t.qmarks = q->next;
  if (q->next != nullptr) q->next->prev = q->prev;
  q->next = t.free_qmarks;
  t.free_qmarks = q;
}

void setup_label(CvmRecord* record, Am* label) {
  CvmRecord* target = label != nullptr ? label->label_cvm : nullptr;
  if (target == nullptr) report_internal_error_M00("setup_label - M26", "No reference", record->op, 0);
  TreeState& t = tree_state();
  RefLink* link = t.free_links;
  if (link != nullptr) t.free_links = link->next;
  else link = from_arena<RefLink>();
  link->record = record;
  link->next = static_cast<RefLink*>(target->right);
  target->right = link;
  // The count equals the number of links in the chain; a record added twice holds two links and
  // needs two deletions.
  ++label->ref_count;
}

void delete_connection_M26(CvmRecord* record, Am* label) {
  CvmRecord* target = label != nullptr ? label->label_cvm : nullptr;
  // Walks the slots that point to links rather than the links, so the head and a middle link are
  // removed alike.
  RefLink** at = target != nullptr ? reinterpret_cast<RefLink**>(&target->right) : nullptr;
  for (; at != nullptr && *at != nullptr; at = &(*at)->next) {
    if ((*at)->record != record) continue;
    RefLink* gone = *at;
    *at = gone->next;
    gone->next = tree_state().free_links;
    tree_state().free_links = gone;
    --label->ref_count;
    return;
  }
  report_internal_error_M00("delete_connection - M26", "Nothing to delete!", record->op, 0);
}

// prev is the parent for an operand and the preceding record in a chain, hence the three tests.
// The new record's own next is overwritten. The old one keeps its left and right: when an operand
// replaces its conversion, free the conversion alone, not its subtree.
void replace_CVM_M26(CvmRecord* old_record, CvmRecord* new_record) {
  CvmRecord* parent = old_record->prev;
  new_record->prev = parent;
  if (parent != nullptr) {
    if (parent->left == old_record) parent->left = new_record;
    else if (parent->right == old_record) parent->right = new_record;
    else if (parent->next == old_record) parent->next = new_record;
  }
  new_record->next = old_record->next;
  if (new_record->next != nullptr) new_record->next->prev = new_record;
  old_record->next = nullptr;
  old_record->prev = nullptr;
  if (tree_state().cursor == old_record) tree_state().cursor = new_record;
}

CvmRecord* new_tree_record(std::int32_t op, std::int32_t parst, std::int32_t aux, std::intptr_t value) {
  CvmRecord* r = alloc_CVM_M26();
  r->op = op;
  r->parst = parst;
  r->aux = aux;
  r->value = value;
  return r;
}

CvmRecord* insert_conversion(CvmRecord* record, int parst) {
  CvmRecord* c = new_tree_record(kOpConversion, parst, record->parst, 0);
  // Must precede the linking below: it finds the parent through the record's prev and then clears
  // it. Converting a record of parst 1 to 3 gives a conversion with parst 3 and aux 1.
  replace_CVM_M26(record, c);
  c->left = record;
  record->prev = c;
  return c;
}

void save_CFE_list_ptr_M30() {
  ModuleState& m = run().module;
  if (m.saved_depth >= 9) report_internal_error_M00("save_CFE_list_ptr_M30", "Too many saves", m.saved_depth, 0);
  // The depth is the index of the top entry, so -1 means empty: a save at depth 2 fills slot 3,
  // and the restore reads slot 3 and returns to 2.
  m.saved[++m.saved_depth] = m.current;
}

void restore_CFE_list_ptr_M30() {
  ModuleState& m = run().module;
  if (m.saved_depth < 0) report_internal_error_M00("restore_CFE_list_ptr_M30", "Too many restores", 0, 0);
  m.current = m.saved[m.saved_depth--];
}

}  // namespace compiler
