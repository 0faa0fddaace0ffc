/*
 * Walks a block's statement trees, operands first, and keeps for each value a usage record with an
 * ordered list of its occurrences and of the events that may have changed it. scan_block numbers
 * the statements and gives them to scan_cvm_X04, where act_on picks the work from the scan mode.
 * When recording, record_one finds the record, raises events, adds the entry and then links
 * operands to their users. That order matters, because a value's first event number is derived
 * from operands already recorded. The same walk answers queries and, in side-branch mode, repeats
 * the events of code that runs conditionally.
 */
#include "compiler/optimizer/cvm_scan.h"

#include <utility>
#include <vector>

#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/usage_tree.h"
#include "compiler/optimizer/value_class.h"

namespace optimizer {
namespace {

bool side_branch(const ScanRecord* s) { return (s->mode & kSideBranch) != 0; }

bool inserting(const ScanRecord* s) { return (s->mode & kInsert) != 0; }

// The entry after which an entry of the scan's statement goes in a list of
// a block that is already recorded: by statement number, then by the
// evaluation order inside the statement. None: at the head.
ClistEntry* insertion_point(const ScanRecord* s, ClistEntry* list, CvmRecord* cvm) {
  // The search by number finds the neighbourhood; get_clist_in_place_X05 then steps over entries
  // of this same statement that are evaluated earlier.
  ClistEntry* before = find_clist_X05(list, cvm, s->stat_no, kFindBefore);
  ClistEntry* after = before != nullptr ? before->next : list;
  get_clist_in_place_X05(s->stat_no, cvm, &before, &after);
  return before;
}

// A new entry with the usage record's events, at the end of its list; when
// statements are inserted into a recorded block, in its place with the
// events of the entry before it. An event entry that would come before
// every entry is not made (none is given back).
ClistEntry* append_entry(UsageRecord* u, std::uint8_t kind, const ScanRecord* s, CvmRecord* cvm) {
  ClistEntry* e = new_entry();
  e->kind = kind;
  e->stat_no = s->stat_no;
  e->cvm = cvm;
  // An insertion can't use the record's own counters, which stand for the state after the last
  // entry. An empty list has no neighbour to copy from, so it takes the append path below even in
  // insert mode.
  if (inserting(s) && u->cvm_list != nullptr) {
    // A real entry is placed by its own CVM, an event entry by s->top, the CVM that causes the
    // event.
    ClistEntry* before = insertion_point(s, u->cvm_list, kind == kRealEntry ? cvm : s->top);
    // Callers that add events must accept null here; a real entry is always made.
    if (before == nullptr && kind != kRealEntry) {
      free_record(e);
      return nullptr;
    }
    e->event = before != nullptr ? before->event : 0;
    e->event2 = before != nullptr ? before->event2 : 0;
    insert_clist_X05(&u->cvm_list, e, before, before != nullptr ? kAfter : kAtHead);
    return e;
  }
  e->event = u->event;
  e->event2 = u->event2;
  insert_clist_X05(&u->cvm_list, e, nullptr, kAtEnd);
  return e;
}

// The events of a real entry placed among later ones: at least those of
// its operands, and the later entries that would now look older move up.
void settle_inserted(Block* block, UsageRecord* u, ClistEntry* e) {
  if (u->type == kConstantValue || u->type == kAddressValue) return;
  // The neighbour's numbers copied by append_entry may be older than the operands' at this point,
  // so the operand sum sets the lower bound.
  std::uint16_t sum = get_event_sum(e->cvm);
  if (sum > e->event2) e->event2 = sum;
  ClistEntry* following = e->next;
  while (following != nullptr && following->event2 < e->event2) inc_event_in_cvm_list_X05(block, following, 2);
  // An event entry must be strictly newer than the occurrence before it. If the new entry has
  // event2 3 and the next entry is an event also at 3, the event is raised once more; a real entry
  // at 3 may stay, since it sees the same value.
  if (following != nullptr && following->event2 == e->event2 && following->kind != kRealEntry)
    inc_event_in_cvm_list_X05(block, following, 2);
  // Both numbers start equal, whatever the neighbour's event was.
  e->event = e->event2;
}

void dependency_event(ScanRecord* s, UsageRecord* u);

// Every dependent of a changed value changes too. A dependent reached twice
// for one statement (an operand used twice, diamonds of shared operands)
// takes the event once, so the walk is linear in the links.
void notify_dependents(ScanRecord* s, UsageRecord* u) {
  for (LinkRecord* l = u->depends; l != nullptr; l = l->next) dependency_event(s, l->usage);
}

void dependency_event(ScanRecord* s, UsageRecord* u) {
  ClistEntry* last = u->cvm_last;
  // Statement and cause both have to match. Returning here also ends the walk below this record,
  // whose dependents were notified the first time.
  if (last != nullptr && last->kind == kDependencyEvent && last->stat_no == s->stat_no && last->cvm == s->top) return;
  // The entry takes the old counters and is then raised, and the record's counters follow, so that
  // occurrences appended later start from the new number.
  if (ClistEntry* e = append_entry(u, kDependencyEvent, s, s->top)) {
    inc_event_in_cvm_list_X05(s->block, e, 2);
    ++u->event;
    ++u->event2;
  }
  // Runs even when no entry was made: a dependent has its own list and may already have
  // occurrences before this point.
  notify_dependents(s, u);
}

void record_alias_bits(ScanRecord* s, std::uint8_t bits) {
  Block* b = s->block;
  AliasEventRecord* newest = b->alias_events;
  if (newest == nullptr || newest->stat_no < s->stat_no) {
    // Bits accumulate, so the newest record covers every kind seen so far in the block. With 2
    // recorded earlier and 1 arriving now, a new record gets 3; with 3 already there, nothing can
    // be added and no record is made.
    const std::uint8_t merged = static_cast<std::uint8_t>(bits | (newest != nullptr ? newest->bits : 0));
    if (newest != nullptr && (newest->bits == 3 || merged < 3) && newest->bits == merged) return;
    AliasEventRecord* a = new_alias_event();
    a->stat_no = s->stat_no;
    a->bits = merged;
    a->next = newest;
    b->alias_events = a;
    return;
  }
  if (newest->stat_no == s->stat_no) newest->bits = static_cast<std::uint8_t>(newest->bits | bits);
}

// A value that may change through a pointer changes at this statement.
void alias_event(ScanRecord* s, CvmRecord* cvm, int kind) {
  if (kind < 0 || kind > 2) internal_error("inc_event_in_alias (X05)", "Wrong flag", kind);
  // Kind 0 gives bits 3, kind 1 gives 2 and kind 2 gives 1. Kind 1 passes over address values and
  // kind 2 over constants in the loop below.
  record_alias_bits(s, static_cast<std::uint8_t>(3 - kind));
  for (LinkRecord* l = s->block->aliases; l != nullptr; l = l->next) {
    UsageRecord* u = l->usage;
    if (u->count == 0) internal_error("inc_event_in_alias (X05)", "Empty cvm_list for alias");
    if (kind == 1 && u->type == kAddressValue) continue;
    if (kind == 2 && u->type == kConstantValue) continue;
    ClistEntry* last = u->cvm_last;
    if (last != nullptr && last->kind == kAliasEvent && last->stat_no == s->stat_no && last->cvm == cvm) continue;
    ClistEntry* e = append_entry(u, kAliasEvent, s, cvm);
    if (e == nullptr) continue;
    inc_event_in_cvm_list_X05(s->block, e, 1 | 2);
    // Unlike a dependency event, an alias event advances event and leaves the record's event2
    // alone.
    ++u->event;
    CvmRecord* saved = s->top;
    // dependency_event takes the cause from s->top, both for the entry it makes and for its
    // duplicate test, so the aliasing CVM stands in during this loop.
    s->top = cvm;
    for (LinkRecord* d = u->depends; d != nullptr; d = d->next) {
      ClistEntry* first = next_real_entry(d->usage->cvm_list);
      if (first == nullptr) internal_error("inc_event_in_alias (X05)", "Empty cvm_list for depend");
      // The dependent's first real occurrence stands for the whole record. Dependents that do not
      // access memory get no event from here.
      if (accesses_memory(first->cvm, false)) dependency_event(s, d->usage);
    }
    s->top = saved;
  }
}

// The value a new expression starts with when its operands never changed.
std::uint16_t alias_check(const ScanRecord* s, const CvmRecord* cvm) {
  if (!pointer_test(cvm)) return 0;
  for (const AliasEventRecord* a = s->block->alias_events; a != nullptr; a = a->next)
    if (a->stat_no < s->stat_no) return 1;
  return 0;
}

// Marks a change of the stored-to target in its own usage record and passes the event on to its
// dependents. The target must already have a real entry, which holds because operands are recorded
// before the store.
void mark_store(ScanRecord* s, CvmRecord* store, CvmRecord* target, CvmRecord* except_dependent) {
  UsageRecord* u = usage_of(target);
  if (u == nullptr) internal_error("update_event (X04)", "No usage rec for op1", target->op);
  ClistEntry* real = find_real_entry(u, target);
  if (real == nullptr) internal_error("update_event (X04)", "Can't find clist to cvm", target->op);
  ClistEntry* mark = new_entry();
  mark->stat_no = s->stat_no;
  mark->event = real->event;
  mark->event2 = real->event2;
  // In side-branch mode the mark goes behind the target's occurrence, so what follows the
  // conditional code sees the change. An assignment that also reads its target has two real
  // entries for it, and the mark must follow both.
  if (side_branch(s)) {
    mark->kind = kSideStoreMark;
    mark->cvm = s->top;
    ClistEntry* after = real;
    ClistEntry* second = next_real_entry(real->next);
    if (second != nullptr && second->cvm == target) after = second;
    insert_clist_X05(&u->cvm_list, mark, after, kAfter);
  } else {
    mark->kind = kStoreMark;
    mark->cvm = store;
    // Placed before the occurrence, the mark raises the occurrence too, so the target's entry
    // already carries the number after the store. extra_clist_for_asg relies on finding the mark
    // directly before it.
    insert_clist_X05(&u->cvm_list, mark, real->prev, real->prev != nullptr ? kAfter : kAtHead);
  }
  ++u->event;
  inc_event_in_cvm_list_X05(s->block, mark, 1 | 2);
  CvmRecord* saved = s->top;
  s->top = mark->cvm;
  // For a store to base plus offset, the sum is itself a dependent of the base. It was marked by
  // the first mark_store call and is left out here, so that one store does not advance it twice.
  for (LinkRecord* l = u->depends; l != nullptr; l = l->next)
    if (except_dependent == nullptr || l->usage != usage_of(except_dependent)) dependency_event(s, l->usage);
  s->top = saved;
}

// A read of a volatile object (or through a volatile address) is an event
// of its own: no two of them give one value.
void volatile_read_event(ScanRecord* s, CvmRecord* cvm, UsageRecord* u) {
  CvmRecord* saved = s->top;
  const std::uint32_t mode = s->mode;
  s->top = cvm;
  // A first read has no earlier occurrence to be told apart from. Later ones raise the number
  // before add_to_lists makes their entry, so the entry gets the new number.
  if (u->cvm_list != nullptr) dependency_event(s, u);
  s->top = saved;
  s->mode = mode;
}

// Raises the events a CVM causes and, at a value's first occurrence, sets its starting numbers. It
// must run before add_to_lists: an empty list is how a first occurrence is recognised, and the new
// entry copies the numbers set here.
void update_event(ScanRecord* s, CvmRecord* cvm, unsigned t) {
  UsageRecord* u = usage_of(cvm);
  switch (t) {
    case kConstantValue: break;
    case kAddressValue:
      if (is_volatile_address_load(cvm)) volatile_read_event(s, cvm, u);
      break;
    case kExpressionValue:
      if (compiler::is_volatile_load(cvm)) {
        volatile_read_event(s, cvm, u);
      } else if (cvm->op == kIntrinsic) {
        // Flag 1 asks whether the intrinsic's own result changes from one use to the next, flag 2
        // whether it may change memory seen through pointers; both can apply.
        if (intrinsic_side_effect_X05(cvm, 1) && u->cvm_list != nullptr) {
          CvmRecord* saved = s->top;
          s->top = cvm;
          dependency_event(s, u);
          s->top = saved;
        }
        if (intrinsic_side_effect_X05(cvm, 2)) alias_event(s, cvm, 0);
      } else if (cvm->op == kCall) {
        alias_event(s, cvm, 0);
      }
      break;
    case kStoreValue:
    case kAssignValue: {
      CvmRecord* target = store_to_what_X05(cvm);
      mark_store(s, cvm, target, nullptr);
      // A store through a computed address also changes what its base reaches, so the base's other
      // dependents need the event as well.
      if (target->op == kPointerAdd || target->op == kPointerSubtract) {
        CvmRecord* base = left_of(target);
        if (base != nullptr && usage_of(base) != nullptr && find_real_entry(usage_of(base), base) != nullptr)
          mark_store(s, cvm, base, target);
      }
      int kind = 0;
      if (!side_branch(s) && store_alias_kind(cvm, &kind)) alias_event(s, cvm, kind);
      break;
    }
    default:
      internal_error("update_event (X04)", "Wrong cvm_type", static_cast<int>(t));
  }
  // Side-branch mode repeats events for values already recorded, and a value with entries has
  // running counters; resetting them would make old and new occurrences look alike.
  if (side_branch(s) || u->cvm_list != nullptr) return;
  if (t == kConstantValue || t == kAddressValue) {
    u->event = u->event2 = 0;
    return;
  }
  u->event2 = get_event_sum(cvm);
  // With an operand sum of 2 both numbers start at 2. With a sum of 0 event2 stays 0, and event is
  // 1 if the value passes pointer_test and an earlier statement had an alias event, else 0.
  u->event = u->event2 != 0 ? u->event2 : alias_check(s, cvm);
}

// Gives an assignment that reads its target before writing a second real entry for the read. The
// list then runs read, store mark, write, so the read belongs to the old value. Needs the mark
// that update_event has just placed.
void extra_clist_for_asg(UsageRecord* u, CvmRecord* target) {
  ClistEntry* first = find_real_entry(u, target);
  if (first == nullptr) internal_error("extra_clist_for_asg (X04)", "Can't find clist to cvm", target->op);
  ClistEntry* next = next_real_entry(first->next);
  // The pair is already there, so a repeated call changes nothing.
  if (next != nullptr && next->cvm == target) return;
  ClistEntry* mark = first->prev;
  if (mark == nullptr || mark->kind != kStoreMark) internal_error("extra_clist_for_asg (X04)", "No dummy-store in cvm_list");
  if (first->event == 0) internal_error("extra_clist_for_asg (X04)", "Illegal event");
  ClistEntry* read = new_entry();
  read->kind = kRealEntry;
  read->stat_no = first->stat_no;
  read->cvm = target;
  // The mark raised the write's event by one, so the read gets the number before it: a write at 3
  // gives a read at 2. The zero test above keeps this from wrapping around.
  read->event = static_cast<std::uint16_t>(first->event - 1);
  read->event2 = first->event2;
  insert_clist_X05(&u->cvm_list, read, mark->prev, mark->prev != nullptr ? kAfter : kAtHead);
  ++u->count;
}

void add_link(LinkRecord** chain, UsageRecord* u) {
  LinkRecord* l = new_link();
  l->usage = u;
  l->next = *chain;
  *chain = l;
}

void add_to_lists(ScanRecord* s, CvmRecord* cvm, unsigned t) {
  UsageRecord* u = usage_of(cvm);
  if (t == kAssignValue) {
    CvmRecord* target = store_to_what_X05(cvm);
    extra_clist_for_asg(usage_of(target), target);
  }
  // Every pointer that may reach aliased memory joins the block's aliases,
  // not only the first of its statement: a store to an address-taken or
  // static object must reach what is read through each of them.
  if (pointer_test(cvm)) {
    if (!u->in_aliases) {
      add_link(&s->block->aliases, u);
      u->in_aliases = true;
    }
    // scan_cvm_X04 carries this bit upwards, which tells the callers that a pointer value was
    // recorded.
    s->mode |= kPointerQuery;
  }
  // Must be asked before append_entry, which makes the list non-empty.
  const bool placed = inserting(s) && u->cvm_list != nullptr;
  ClistEntry* e = append_entry(u, kRealEntry, s, cvm);
  if (placed) settle_inserted(s->block, u, e);
  ++u->count;
  if (t == kStoreValue || t == kAssignValue) {
    ClistEntry* d = new_entry();
    *d = *e;
    d->next = d->prev = nullptr;
    d->serial = next_serial();
    if (inserting(s) && s->block->defs != nullptr) {
      // Searches from the end for the last definition not later than this one. With numbers 0x100
      // and 0x300 in the list, 0x200 goes after 0x100; if all are later it goes to the head.
      ClistEntry* at = s->block->defs_last;
      while (at != nullptr && at->stat_no > s->stat_no) at = at->prev;
      insert_clist_X05(&s->block->defs, d, at, at != nullptr ? kAfter : kAtHead);
    } else {
      insert_clist_X05(&s->block->defs, d, nullptr, kAtEnd);
    }
  }
}

// An operand that runs its own control flow stands for the values it ends in.
void for_each_operand_value(CvmRecord* operand, DependsLink link, UsageRecord* u) {
  if (operand->op == kSequence || operand->op == kControlExpression) {
    // Each element of the chain contributes its left operand, and nested sequences are unfolded
    // the same way; labels carry no value.
    for (CvmRecord* e = right_of(operand); e != nullptr; e = e->next)
      if (e->op != kLabel && e->left != nullptr) for_each_operand_value(left_of(e), link, u);
    if (operand->left != nullptr) for_each_operand_value(left_of(operand), link, u);
    return;
  }
  // Argument records are wrappers, so the link goes to the value inside.
  if (operand->op == kArgument || operand->op == kStructArgument) {
    if (operand->left != nullptr) for_each_operand_value(left_of(operand), link, u);
    return;
  }
  if (usage_of(operand) != nullptr) link(usage_of(operand), u);
}

void add_depends(CvmRecord* cvm, UsageRecord* u) {
  // The link is stored with the operand and points to the user, the direction in which events
  // travel.
  for_each_depends_operand(cvm, [](UsageRecord* operand, UsageRecord* record) { add_link(&operand->depends, record); }, u);
}

bool is_value_arm(const CvmRecord* cvm, const CvmRecord* parent) {
  // The left operand is the condition, which always runs; any other direct operand is an arm that
  // may not.
  return parent != nullptr && is_qmark(parent->op) && parent->left != cvm;
}

// The first element of an owner's chain that is not a label.
const CvmRecord* first_chain_element(const CvmRecord* owner) {
  const CvmRecord* e = right_of(owner);
  while (e != nullptr && e->op == kLabel) e = e->next;
  return e;
}

void record_one(ScanRecord* s, CvmRecord* cvm) {
  // The op is changed before the type is determined and the record looked up, so that the CVM is
  // filed under its new form.
  if (s->mode & kSwap) {
    switch (cvm->op) {
      case kAdd: cvm->op = kSubtract; break;
      case kSubtract: cvm->op = kAdd; break;
      case kPointerAdd:
        cvm->op = kAdd;
        cvm->parst = left_of(cvm) != nullptr ? left_of(cvm)->parst : cvm->parst;
        break;
      default: internal_error("add_cvm_info_X04", "Wrong swap cvm", cvm->op);
    }
  }
  const unsigned c = get_cvm_type_X05(cvm);
  const unsigned t = cvm_type(c);
  if (t > 5) internal_error("add_cvm_info_X04", "No such cvm type", static_cast<int>(t));
  if (t == kNoValue) {
    if (is_conditional_jump(cvm->op) && cvm->info != 0) {
      // For a jump inside a sequence or control expression, info points to the owner rather than
      // to a usage record.
      auto* owner = reinterpret_cast<CvmRecord*>(cvm->info);
      // The first test of a chain always runs. The condition of a later one may be skipped, so its
      // events are repeated with the owner as their cause. The scan works on a copy, which leaves
      // the mode and top of the caller as they were.
      if (first_chain_element(owner) != cvm && cvm->left != nullptr) {
        ScanRecord side = *s;
        side.mode = (s->mode & ~0xffu) | kSideBranch;
        side.top = owner;
        scan_cvm_X04(&side, left_of(cvm));
      }
    }
    return;
  }
  bool created = false;
  UsageRecord* u = find_usage_X05(tree_for(s->block, c), cvm, c, &created);
  // From here on usage_of can reach the record; update_event and add_to_lists below depend on it.
  cvm->info = reinterpret_cast<std::uintptr_t>(u);
  update_event(s, cvm, t);
  add_to_lists(s, cvm, t);
  // The event follows the call's own entry, so the next equal call gets a higher number and the
  // two are not taken for one value.
  if (cvm->op == kCall) {
    CvmRecord* saved = s->top;
    s->top = cvm;
    dependency_event(s, u);
    s->top = saved;
  }
  // Links are made once per record, not per occurrence, and after the entry is in place:
  // alias_event treats a linked dependent without a real entry as an error.
  if (created) add_depends(cvm, u);
  CvmRecord* parent = operand_parent(cvm);
  // What an arm changes may or may not have happened once the ?: is done, so its events are
  // repeated in the name of the ?: record.
  if (is_value_arm(cvm, parent)) {
    ScanRecord side = *s;
    side.mode = (s->mode & ~0xffu) | kSideBranch;
    side.top = parent;
    scan_cvm_X04(&side, cvm);
  }
}

void visit_chain(ScanRecord* s, CvmRecord* first, bool chain, std::uint32_t* flags) {
  if (first == nullptr) return;
  *flags |= scan_cvm_X04(s, first);
  if (!chain) return;
  for (CvmRecord* e = first->next; e != nullptr; e = e->next)
    if (e->op != kLabel) *flags |= scan_cvm_X04(s, e);
}

// A local of an inner block: its place in the frame, or in the static area
// of the autos with -d, may hold another block's local after its block ends.
bool is_inner_block_local(const CvmRecord* cvm) {
  if (cvm->op != kFrameAddress && cvm->op != kStaticAddress) return false;
  const AddressRecord* a = address_of(cvm);
  if (a == nullptr || a->am->scope_level < 3) return false;
  return cvm->op == kFrameAddress || a->am->segment == compiler::kTempSegment;
}

void act_on(ScanRecord* s, CvmRecord* cvm) {
  const std::uint32_t lo = s->mode & 0xff;
  // A recording keeps 0x800 to say the alias list was updated; only a
  // scan without a recording mode is a query.
  const std::uint32_t hi = lo == 0 ? s->mode & 0xff00 : 0;
  if (hi != 0) {
    // The walk does not stop at an answer, so the first one found has to be kept.
    if (s->result != 0) return;
    if (hi & kWhichFirst) {
      if (cvm == s->top) s->result = 1;
      else if (cvm == s->found) s->result = 2;
    } else if (hi & kSideEffectQuery) {
      const CvmRecord* p = operand_parent(cvm);
      // A constant that serves as the address of a memory access counts as a side effect, like a
      // volatile read.
      if ((cvm->op == kConstant && p != nullptr && p->left == cvm && accesses_memory(p, true)) ||
          is_volatile_address_load(cvm) || compiler::is_volatile_load(cvm) ||
          is_inner_block_local(cvm) ||
          (cvm->op == kIntrinsic && intrinsic_side_effect_X05(cvm, 1)))
        s->result = 1;
    } else if (hi & kStatNoQuery) {
      if (usage_of(cvm) != nullptr) {
        const ClistEntry* e = find_real_entry(usage_of(cvm), cvm);
        if (e != nullptr) {
          s->stat_no = e->stat_no;
          s->result = 1;
        }
      }
    } else if (hi & kPointerQuery) {
      // Operands come before the top, so everything below the top is tested and the top itself is
      // not; reaching it closes the query.
      if (s->found == nullptr) {
        if (cvm == s->top) s->found = cvm;
        else s->result = pointer_test(cvm) ? 1 : 0;
      }
    } else {
      internal_error("scan_cvm_X04", "Illegal flag (hi word)", static_cast<int>(hi));
    }
    return;
  }
  if (lo & kSideBranch) {
    const unsigned t = cvm_type(get_cvm_type_X05(cvm));
    // Events are raised for values already recorded, but no occurrence is added.
    if (t != kNoValue && usage_of(cvm) != nullptr) update_event(s, cvm, t);
    return;
  }
  if (lo == kInitial || lo == kInsert) {
    add_cvm_info_X04(s, cvm, cvm);
    return;
  }
  if (lo == kRenumber) {
    change_stat_no(s->block, cvm, s->new_stat_no);
    return;
  }
  if (lo == kCrossRef) return;  // the cross-reference pass keeps its own lists
  internal_error("scan_cvm_X04", "Illegal flag (lo word)", static_cast<int>(lo));
}

}  // namespace

// Visits the operands in evaluation order and then the CVM itself. Labels are passed over. The
// result collects the mode bits of the whole subtree, while s->mode is restored on the way so that
// one operand's pointer bit does not reach unrelated ones.
std::uint32_t scan_cvm_X04(ScanRecord* s, CvmRecord* cvm) {
  if (cvm == nullptr) internal_error("scan_cvm_x04", "cvm is 0");
  std::uint32_t flags = 0;
  const std::uint32_t entered = s->mode;
  if (cvm->op == kSequence || cvm->op == kControlExpression) {
    for (CvmRecord* e = right_of(cvm); e != nullptr; e = e->next)
      if (e->op != kLabel) {
        s->mode = entered;
        flags |= scan_cvm_X04(s, e);
      }
    s->mode = entered;
    if (cvm->left != nullptr) flags |= scan_cvm_X04(s, left_of(cvm));
  } else if (is_qmark(cvm->op)) {
    // The condition comes first, then exactly two arms: the head of the right chain and its
    // successor.
    if (cvm->left != nullptr) flags |= scan_cvm_X04(s, left_of(cvm));
    CvmRecord* first = right_of(cvm);
    s->mode = entered;
    if (first != nullptr) {
      flags |= scan_cvm_X04(s, first);
      s->mode = entered;
      if (first->next != nullptr) flags |= scan_cvm_X04(s, first->next);
    }
  } else {
    if (cvm->op != kLabel && is_operator(cvm)) {
      // The right side is evaluated before the left. The next field is followed when
      // cvm_uses_next_X05 says that side is a list of operands.
      visit_chain(s, right_of(cvm), cvm->right != nullptr && cvm_uses_next_X05(cvm, 1), &flags);
      s->mode = (s->mode & kPointerQuery) | entered;
      visit_chain(s, left_of(cvm), cvm->left != nullptr && cvm_uses_next_X05(cvm, 0), &flags);
    }
  }
  s->mode = (s->mode & kPointerQuery) | entered;
  if (cvm->op == kLabel) return flags;
  act_on(s, cvm);
  return flags | s->mode;
}

// Records a CVM and then its ancestors up to top, from the bottom up, so that operands exist
// before their users. Running out of parents before top is an internal error.
void add_cvm_info_X04(ScanRecord* s, CvmRecord* cvm, CvmRecord* top) {
  CvmRecord* r = cvm;
  for (;;) {
    record_one(s, r);
    if (r == top) return;
    // These have no operand parent when they stand in a chain; info leads to the owner instead. A
    // zero info means the climb has passed the statement's end without meeting top.
    if (r->op == kJumpTrue || r->op == kJumpFalse || r->op == kDiscard) {
      if (r->info == 0) internal_error("add_cvm_info_X04", "should be top cvm");
      r = reinterpret_cast<CvmRecord*>(r->info);
    } else {
      r = operand_parent(r);
      if (r == nullptr) internal_error("add_cvm_info_X04", "should be top cvm");
    }
  }
}

void get_clist_in_place_X05(std::uint32_t stat_no, CvmRecord* cvm, ClistEntry** before, ClistEntry** after) {
  CvmRecord* top = get_top_cvm_X05(cvm);
  while (*after != nullptr && (*after)->stat_no == stat_no) {
    int result = 0;
    if ((*after)->cvm == cvm) {
      result = 2;  // the CVM's own events come before its occurrence
    } else {
      // The query scans the statement and reports which of the two CVMs is met first: 1 for the
      // one being placed, 2 for the list entry. The block may be null because this query does not
      // use it.
      ScanRecord q{nullptr, stat_no, 0, cvm, (*after)->cvm, 0, kWhichFirst};
      if (top->left != nullptr) scan_cvm_X04(&q, left_of(top));
      result = q.result;
      // The statement itself is evaluated after all of its operands.
      if (result == 0 && (*after)->cvm == top) result = 1;
    }
    // The CVM comes before this entry, so the place is between the two pointers as they now stand.
    if (result == 1) return;
    if (result != 2) internal_error("get_clist_in_place_X05", "Corrupt cvm_list");
    *before = *after;
    *after = (*after)->next;
  }
}

void record_statement(ScanRecord* s, CvmRecord* cvm, CvmRecord* top) {
  // Climbing from cvm does not visit the operands below it, so a separate query looks for pointer
  // values there and sets the bit a full scan would have set.
  if ((s->mode & kPointerQuery) == 0) {
    ScanRecord q{s->block, s->stat_no, 0, cvm, nullptr, 0, kPointerQuery};
    scan_cvm_X04(&q, cvm);
    if (q.result != 0) s->mode |= kPointerQuery;
  }
  add_cvm_info_X04(s, cvm, top);
}

void mark_usage_tree(Block* block, UsageTree* tree, bool count, bool call) {
  if (tree == nullptr) return;
  for (UsageRecord* u : *tree) {
    if (count) {
      const ClistEntry* prev = nullptr;
      for (const ClistEntry* e = next_real_entry(u->cvm_list); e != nullptr; e = next_real_entry(e->next)) {
        // Neighbouring real entries with the same event2 hold one value. Numbers 1, 1, 2, 2, 2 add
        // 3 to the count: one pair of 1s and two pairs of 2s.
        if (prev != nullptr && prev->event2 == e->event2) ++u->common_count;
        prev = e;
      }
    }
    if (call && (block->flags & kHasPointerCall) == 0) {
      // The first occurrence is enough, since the entries of a record stand for the same
      // expression.
      const ClistEntry* first = u->cvm_list;
      if (first != nullptr && first->cvm != nullptr) {
        const CvmRecord* c = first->cvm;
        bool pointer_argument = false;
        if (c->op == kIntrinsic)
          for (const CvmRecord* a = left_of(c); a != nullptr; a = a->next)
            pointer_argument = pointer_argument || a->parst == 7 || (a->left != nullptr && left_of(a)->parst == 7);
        if (is_indirect_call(c) || pointer_argument) block->flags |= kHasPointerCall;
      }
    }
  }
}

namespace {

// The scan follows operands recursively: a block with a statement nested
// deeper than this keeps no records, and the passes leave it as it is.
constexpr std::size_t kDeepestRecordedStatement = 5000;

bool too_deep(CvmRecord* top) {
  // Measured with an explicit stack, because recursion would run into the very depth it is meant
  // to detect. The statement itself is level 1, so a 5001st nested operator is refused.
  std::vector<std::pair<CvmRecord*, std::size_t>> todo{{top, 1}};
  while (!todo.empty()) {
    auto [r, depth] = todo.back();
    todo.pop_back();
    if (depth > kDeepestRecordedStatement) return true;
    for (CvmRecord* operand : {left_of(r), right_of(r)})
      for (CvmRecord* e = operand; e != nullptr; e = e->next)
        if (e->op != kLabel && is_operator(e)) todo.push_back({e, depth + 1});
  }
  return false;
}

}  // namespace

void scan_block(Block* block) {
  // Statement numbers go up in steps of 0x100, which leaves 255 free numbers between two
  // neighbours for statements inserted later.
  ScanRecord s{block, 0x100, 0, nullptr, nullptr, 0, kInitial};
  CvmRecord* stop = block->last_cvm != nullptr ? block->last_cvm->next : nullptr;
  // All statements are checked before the first is recorded, so a block has records for all of
  // them or for none.
  for (CvmRecord* c = block->first_cvm; c != nullptr && c != stop; c = c->next)
    if (is_statement_top(c) && too_deep(c)) return;
  for (CvmRecord* c = block->first_cvm; c != nullptr && c != stop; c = c->next) {
    if (!is_statement_top(c)) continue;
    // The pointer bit may still be set from the statement before.
    s.mode = kInitial;
    s.top = c;
    scan_cvm_X04(&s, c);
    s.stat_no += 0x100;
  }
  mark_usage_tree(block, block->const_usages, false, false);
  mark_usage_tree(block, block->address_usages, true, false);
  mark_usage_tree(block, block->expr_usages, true, true);
}

void for_each_depends_operand(CvmRecord* cvm, DependsLink link, UsageRecord* u) {
  if (CvmRecord* l = left_of(cvm)) {
    for_each_operand_value(l, link, u);
    if (cvm_uses_next_X05(cvm, 0))
      for (CvmRecord* e = l->next; e != nullptr; e = e->next)
        if (e->op != kLabel) for_each_operand_value(e, link, u);
  }
  const unsigned t = cvm_type(get_cvm_type_X05(cvm));
  // For calls and stores the right side gets no links; the left operands handled above are the
  // ones whose changes reach the record.
  if (cvm->op == kCall || t == kStoreValue || t == kAssignValue) return;
  if (CvmRecord* r = right_of(cvm)) {
    for_each_operand_value(r, link, u);
    if (cvm_uses_next_X05(cvm, 1))
      for (CvmRecord* e = r->next; e != nullptr; e = e->next) {
        if (e->op != kLabel) for_each_operand_value(e, link, u);
        // A ?: has two arms, so the chain ends after the second, as in scan_cvm_X04.
        if (is_qmark(cvm->op)) break;
      }
  }
}

}  // namespace optimizer
