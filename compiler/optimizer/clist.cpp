#include "compiler/optimizer/clist.h"

#include <cstddef>

#include "compiler/optimizer/services.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {

namespace {

// A list's last entry is kept in the field right after its head, in both
// kinds of owner, so the list operations that take the head keep it too.
static_assert(offsetof(UsageRecord, cvm_last) == offsetof(UsageRecord, cvm_list) + sizeof(ClistEntry*));
static_assert(offsetof(Block, defs_last) == offsetof(Block, defs) + sizeof(ClistEntry*));
ClistEntry** tail_of(ClistEntry** head) { return head + 1; }

}  // namespace

ClistEntry*& clist_cursor() {
  static ClistEntry* cursor = nullptr;
  return cursor;
}

ClistEntry* last_entry(ClistEntry* list) {
  ClistEntry* e = list;
  while (e != nullptr && e->next != nullptr) e = e->next;
  return e;
}

ClistEntry* find_clist_X05(ClistEntry* list, const CvmRecord* cvm, std::uint32_t stat_no, int mode) {
  switch (mode) {
    case kFindCvm:
      if (cvm_type(get_cvm_type_X05(cvm)) == kNoValue) return nullptr;
      for (ClistEntry* e = list; e != nullptr; e = e->next)
        if (e->cvm == cvm) return e;
      return nullptr;
    case kFindLast:
      return last_entry(list);
    case kFindBefore: {
      ClistEntry* before = nullptr;
      for (ClistEntry* e = list; e != nullptr; e = e->next) {
        if (e->stat_no >= stat_no) return before;
        before = e;
      }
      return before;
    }
    default:
      internal_error("find_clist_X05", "Wrong flag", mode);
  }
}

void cut_clist_X05(ClistEntry** head, ClistEntry* entry) {
  if (entry == nullptr) internal_error("cut_clist_X05", "empty clist");
  if (clist_cursor() == entry) clist_cursor() = entry->next;
  if (entry->prev != nullptr) entry->prev->next = entry->next;
  else *head = entry->next;
  if (entry->next != nullptr) entry->next->prev = entry->prev;
  else *tail_of(head) = entry->prev;
  entry->next = entry->prev = nullptr;
}

void insert_clist_X05(ClistEntry** head, ClistEntry* entry, ClistEntry* after, int mode) {
  if (entry == nullptr) internal_error("insert_clist_X05", "clist = null pointer");
  switch (mode) {
    case kAtHead: after = nullptr; break;
    case kAtEnd: after = *tail_of(head); break;
    case kAfter: break;
    default: internal_error("insert_clist_X05", "Wrong flag", mode);
  }
  ClistEntry* following = after != nullptr ? after->next : *head;
  entry->prev = after;
  entry->next = following;
  if (after != nullptr) after->next = entry;
  else *head = entry;
  if (following != nullptr) following->prev = entry;
  else *tail_of(head) = entry;
  if (clist_cursor() != nullptr && clist_cursor() == following) clist_cursor() = entry;
}

ClistEntry* find_real_entry(ClistEntry* list, const CvmRecord* cvm) {
  if (cvm_type(get_cvm_type_X05(cvm)) == kNoValue) return nullptr;
  for (ClistEntry* e = list; e != nullptr; e = e->next)
    if (e->kind == kRealEntry && e->cvm == cvm) return e;
  return nullptr;
}

// A CVM has one real entry; the one looked for is most often among the
// latest, so the search runs from the end.
ClistEntry* find_real_entry(const UsageRecord* usage, const CvmRecord* cvm) {
  if (cvm_type(get_cvm_type_X05(cvm)) == kNoValue) return nullptr;
  for (ClistEntry* e = usage->cvm_last; e != nullptr; e = e->prev)
    if (e->kind == kRealEntry && e->cvm == cvm) return e;
  return nullptr;
}

ClistEntry* next_real_entry(ClistEntry* entry) {
  while (entry != nullptr && entry->kind != kRealEntry) entry = entry->next;
  return entry;
}

ClistEntry* prev_real_entry(ClistEntry* entry) {
  while (entry != nullptr && entry->kind != kRealEntry) entry = entry->prev;
  return entry;
}

void remove_clist_X05(UsageRecord* usage, const CvmRecord* cvm, bool decrement) {
  ClistEntry* e = find_real_entry(usage, cvm);
  if (e == nullptr) internal_error("remove_clist_X05", "Could't find any clist to cvm");
  cut_clist_X05(&usage->cvm_list, e);
  free_record(e);
  if (decrement) --usage->count;
}

namespace {

// The CVM of a real entry is a store or assignment: the list is a
// store's, whose defs entries follow its real entries.
bool stores(const ClistEntry* real) {
  const unsigned t = cvm_type(get_cvm_type_X05(real->cvm));
  return t == kStoreValue || t == kAssignValue;
}

void update_defs(Block* block, const ClistEntry* e) {
  if (block->defs == nullptr) internal_error("inc_event_in_cvm_list_X05", "store/asg cvm not found in block->defs");
  // Each store has one entry; the latest stores are the ones most often
  // changed.
  for (ClistEntry* d = block->defs_last; d != nullptr; d = d->prev) {
    if (d->cvm == e->cvm) {
      d->event = e->event;
      d->event2 = e->event2;
      return;
    }
  }
  internal_error("inc_event_in_cvm_list_X05", "store/asg cvm not found in block->defs");
}

// Only real entries from `entry` on have defs entries to follow, and all
// real entries of one list are of one kind: the first met tells whether
// the list is a store's. (Asking before the walk would walk back over
// every event since the list's last real entry, at each new event.)
void shift_events(Block* block, ClistEntry* entry, int flags, int delta) {
  int store_list = (flags & 2) != 0 ? -1 : 0;  // -1: not known yet
  for (ClistEntry* e = entry; e != nullptr; e = e->next) {
    e->event = static_cast<std::uint16_t>(e->event + delta);
    if ((flags & 1) == 0) e->event2 = static_cast<std::uint16_t>(e->event2 + delta);
    if (e->kind != kRealEntry || store_list == 0) continue;
    if (store_list < 0) store_list = stores(e) ? 1 : 0;
    if (store_list == 1) update_defs(block, e);
  }
}

}  // namespace

void inc_event_in_cvm_list_X05(Block* block, ClistEntry* entry, int flags) { shift_events(block, entry, flags, 1); }
void dec_event_in_cvm_list_X05(Block* block, ClistEntry* entry, int flags) { shift_events(block, entry, flags, -1); }

std::uint16_t get_event(const CvmRecord* operand) {
  if (operand->op == kSequence || operand->op == kControlExpression) {
    std::uint16_t sum = 0;
    for (const CvmRecord* e = right_of(operand); e != nullptr; e = e->next)
      if (e->op != kLabel && e->left != nullptr) sum = static_cast<std::uint16_t>(sum + get_event(left_of(e)));
    return static_cast<std::uint16_t>(sum + get_event(left_of(operand)));
  }
  if (operand->op == kArgument || operand->op == kStructArgument) return get_event(left_of(operand));
  const UsageRecord* u = usage_of(operand);
  ClistEntry* e = u != nullptr ? find_real_entry(u, operand) : nullptr;
  if (e == nullptr) internal_error("get_event", "No clist for given cvm", operand->op);
  ClistEntry* n = next_real_entry(e->next);
  if (n != nullptr && n->cvm == operand) return n->event;
  return e->event;
}

std::uint16_t get_event_sum(const CvmRecord* cvm) {
  std::uint16_t sum = 0;
  auto add_chain = [&](const CvmRecord* first, bool chain, bool only_first_following) {
    if (first == nullptr) return;
    sum = static_cast<std::uint16_t>(sum + get_event(first));
    if (!chain) return;
    for (const CvmRecord* e = first->next; e != nullptr; e = e->next) {
      if (e->op != kLabel) sum = static_cast<std::uint16_t>(sum + get_event(e));
      if (only_first_following) break;
    }
  };
  add_chain(left_of(cvm), cvm_uses_next_X05(cvm, 0), false);
  const unsigned t = cvm_type(get_cvm_type_X05(cvm));
  if (cvm->op != kCall && t != kStoreValue && t != kAssignValue)
    add_chain(right_of(cvm), cvm_uses_next_X05(cvm, 1), is_qmark(cvm->op));
  return sum;
}

}  // namespace optimizer
