// Breakpoint commands: defining, clearing, enabling and disabling range
// records, their placement in the break layer and their line marks.
#include "simulator/engine/run/breakpoints.h"

#include <algorithm>
#include <vector>

#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/recovery_point.h"
#include "simulator/engine/run/access_types.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/break_layer.h"

namespace rimz80 {

namespace {

// Values of the low 16 bits of a command's action word; the users mask off the upper bits.
enum BreakAction : uint32_t {
  kToggle = 3, kSet = 4, kClear = 5, kClearAll = 6, kModify = 7, kEnable = 8, kDisable = 9,
  kQuery = 16, kResetCount = 20,
};

// A breakpoint's or map's command number is its list index plus one, so list order matters.
// Removed breakpoints wait in pending until free_pending_records_M40, which keeps pointers to them
// valid until then.
struct BreakpointState {
  RangeList breakpoints;
  RangeList maps;
  RangeList pending;
};

BreakpointState g;

const char kEmptyText[] = "";

// Without a hook the address is used unchanged.
uint32_t converted(uint32_t address, uint8_t space) {
  const AddressConversionHook hook = target_record().address_conversion;
  return hook ? hook(address, space) : address;
}

// The break layer's type word of a breakpoint: its FETCH bit becomes the
// breakpoint kind, the other bits are attribute bits.
uint32_t type_word(const RangeRecord& r) {
  uint32_t type = r.access & ~uint32_t{kAttrFetch};
  if (r.access & kAttrFetch) type |= kKindBreakpoint;
  return type;
}

// Hands the range over in arrays of at most kPortion addresses. The 64-bit counter lets a range
// ending at 0xFFFFFFFF finish, where a 32-bit one would wrap to 0 and loop forever.
template <class Each>
void for_portions(const RangeRecord& r, Each&& each) {
  uint32_t buffer[kPortion];
  uint64_t a = r.first;
  while (a <= r.last) {
    int n = 0;
    while (n < kPortion && a <= r.last) buffer[n++] = static_cast<uint32_t>(a++);
    each(buffer, n);
  }
}

void place(const RangeRecord& r) {
  const uint32_t type = type_word(r);
  for_portions(r, [&](const uint32_t* list, int n) { set_breaks_M50(list, n, r.space, type); });
}

// Rebuilds the type word used by place, so the record's range, space and access must not change
// while it is placed.
void withdraw(const RangeRecord& r) {
  const uint32_t type = type_word(r);
  for_portions(r, [&](const uint32_t* list, int n) { asmClrBreak_M50(list, n, r.space, type); });
}

void mark_lines(const RangeRecord& r, bool mark) {
  // Only code breakpoints in banked memory have line marks; for other records this does nothing.
  if (!(r.access & code_break_mask_M40()) || r.space != kMemBanked) return;
  for (uint64_t a = r.first; a <= r.last; ++a) {
    if (mark)
      mark_break_line_M21(static_cast<uint32_t>(a));
    else
      unmark_break_line_M21(static_cast<uint32_t>(a));
  }
}

bool overlaps(const RangeRecord& a, const RangeRecord& b) {
  // Both ends are inclusive. The last test covers a range that encloses the other: for 0x10-0x40
  // against 0x20-0x30 neither end lies inside, yet they overlap.
  return (a.first >= b.first && a.first <= b.last) || (a.last >= b.first && a.last <= b.last) ||
         (a.first <= b.first && a.last >= b.last);
}

// Error 30 for an enabled record of the list that the new one collides with.
void check_conflict(const RangeList& list, const RangeRecord& r, const char* what) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const RangeRecord& old = *list[i];
    // Skipping the record itself lets kEnable check one that is already in the list.
    if (&old == &r || !old.enabled || old.space != r.space) continue;
    // Overlap alone is no conflict: a read and a write breakpoint may share an address because
    // they have no access bit in common.
    if (!overlaps(r, old) || !(old.access & r.access)) continue;
    set_message_text_M00(MessageTable::error, what);
    set_message_number_M00(MessageTable::error, static_cast<long>(i + 1));
    error_M00(30);
  }
}

[[noreturn]] void out_of_range(uint32_t address) {
  set_message_number_M00(MessageTable::error, static_cast<long>(address));
  error_M00(21);
}

void check_range(const RangeRecord& r) {
  Engine& e = kernel_engine();
  if (e.validateAddress_P10(r.first, r.space, 1)) out_of_range(r.first);
  // A last address below the first is refused: a map of length 0 at 0x100, with no conversion
  // hook, ends at 0xFF and raises error 21. A single address needs only the first check.
  if (r.last != r.first && (r.last < r.first || e.validateAddress_P10(r.last, r.space, 1)))
    out_of_range(r.last);
}

// Turns a command into a record without placing or listing it. Null comes back only for a
// breakpoint whose condition is not accepted; maps ignore condition, macro and skip count.
std::unique_ptr<RangeRecord> build(const rimz80_command* c, bool breakpoint) {
  auto r = std::make_unique<RangeRecord>();
  r->condition_kind =
      static_cast<uint8_t>(c->condition_kind) == kConditionChanged ? kConditionChanged : kConditionTrue;
  if (breakpoint && c->condition && *c->condition) {
    // A condition that does not check was reported; no record then, since
    // without it the breakpoint would stop unconditionally.
    r->condition = make_stored_condition_M30(c->condition, r->condition_kind);
    if (!r->condition) return nullptr;
    r->has_condition = true;
    r->condition_text = c->condition;
  }
  r->first = c->address;
  // The end is inclusive: address 0x100 with length 4 gives 0x103. Both ends are converted only
  // after this sum.
  r->last = c->address + c->length - 1;
  r->space = static_cast<uint8_t>(c->space);
  r->access = command_to_stored_access(c->access);
  // Skip counts 0 and 1 both become 1.
  r->skip = breakpoint ? std::max<uint32_t>(c->skip_count, 1) : 1;
  r->remaining = r->skip;
  // Every action but kDisable yields an enabled record.
  r->enabled = (c->action & 0xFFFF) != kDisable;
  r->first = converted(r->first, r->space);
  r->last = converted(r->last, r->space);
  // A "CHANGED" condition records its first value now.
  if (r->condition && r->condition_kind == kConditionChanged)
    under_recovery_point([&] { eval_condition_M30(r->condition); });
  if (breakpoint && c->macro) {
    r->has_macro = true;
    r->macro = c->macro;
  }
  if (c->text) {
    r->has_location = true;
    r->location = c->text;
  }
  return r;
}

void retire(std::unique_ptr<RangeRecord> r) { g.pending.push_back(std::move(r)); }

// A new breakpoint, or the replacement of old (at its place in the list).
void define(const rimz80_command* c, RangeRecord* old) {
  // Checked before build, where length 0 would put the end below the start.
  if (c->length == 0) error_M00(37);
  std::unique_ptr<RangeRecord> r = build(c, true);
  if (!r) return;
  check_range(*r);
  const bool old_enabled = old && old->enabled;
  // The old record is switched off so that its replacement does not conflict with it. Its breaks
  // stay placed until the check has passed, so restoring the flag is enough to undo this on an
  // error.
  if (old) old->enabled = false;
  try {
    if (r->enabled) check_conflict(g.breakpoints, *r, "breakpoint");
  } catch (const KernelAbort&) {
    if (old) old->enabled = old_enabled;
    retire(std::move(r));
    throw;
  }
  // The old breaks go before the new ones are placed; in the reverse order, withdrawing could
  // remove breaks from addresses both ranges share.
  if (old && old_enabled) {
    withdraw(*old);
    mark_lines(*old, false);
  }
  if (r->enabled) place(*r);
  if (r->enabled) mark_lines(*r, true);
  if (!old) {
    g.breakpoints.push_back(std::move(r));
    return;
  }
  for (auto& slot : g.breakpoints) {
    if (slot.get() != old) continue;
    // The new record takes the old one's slot, so breakpoint numbers stay the same; after the swap
    // r owns the old record.
    slot.swap(r);
    retire(std::move(r));
    return;
  }
}

void clear_one(std::size_t index) {
  std::unique_ptr<RangeRecord> r = std::move(g.breakpoints[index]);
  // Breakpoints behind this one move down, so their numbers drop by one.
  g.breakpoints.erase(g.breakpoints.begin() + static_cast<std::ptrdiff_t>(index));
  if (r->enabled) {
    withdraw(*r);
    mark_lines(*r, false);
  }
  retire(std::move(r));
}

int find_by_location(const rimz80_command* c) {
  const uint8_t space = static_cast<uint8_t>(c->space);
  // Records hold converted addresses, so the command's address is converted before comparing. The
  // first record that contains it and shares an access bit wins.
  const uint32_t address = converted(c->address, space);
  const uint32_t bits = command_to_stored_access(c->access);
  for (std::size_t i = 0; i < g.breakpoints.size(); ++i) {
    const RangeRecord& r = *g.breakpoints[i];
    if (r.space == space && address >= r.first && address <= r.last && (r.access & bits))
      return static_cast<int>(i);
  }
  return -1;
}

// Resolves the location text into the record's address and memory space;
// false (with the text emptied) when it is neither a source position nor an
// address expression.
bool resolve_location(rimz80_command* c) {
  if (break_position_text_M21(c)) return true;
  if (parse_location_M32(c, 1)) return true;
  c->text = kEmptyText;
  return false;
}

void act(rimz80_command* c) {
  uint32_t action = c->action & 0xFFFF;
  if (action == kQuery) {
    // Output is off while the text is parsed, so a query prints nothing; the previous setting is
    // put back afterwards. An emptied text tells the caller that parsing failed.
    const bool was_on = output_switch_M00();
    set_output_switch_M00(false);
    // The location is read as a C expression, as when a breakpoint is set.
    if (!c->text || !parse_location_M32(c, 0)) c->text = kEmptyText;
    set_output_switch_M00(was_on);
    return;
  }
  if (c->text && *c->text && !resolve_location(c)) return;
  int found = -1;
  // Toggle and set go by location even if a number is given; other actions use a nonzero number,
  // counted from 1.
  if (action != kToggle && action != kSet && c->number != 0) {
    if (c->number > g.breakpoints.size()) {
      internal_error_M00("handleBreakNo_M40", "Illegal breakpoint", static_cast<long>(c->number), 0);
      return;
    }
    found = static_cast<int>(c->number) - 1;
  } else {
    found = find_by_location(c);
  }
  // Toggle clears a breakpoint found at the location and sets a new one otherwise.
  if (action == kToggle) action = found >= 0 ? kClear : kSet;
  RangeRecord* record = found >= 0 ? g.breakpoints[static_cast<std::size_t>(found)].get() : nullptr;
  switch (action) {
    case kSet: define(c, nullptr); return;
    case kClear:
      // Raised before found is used as an index, since it is -1 here.
      if (!record) error_M00(32);
      clear_one(static_cast<std::size_t>(found));
      return;
    case kClearAll:
      while (!g.breakpoints.empty()) clear_one(g.breakpoints.size() - 1);
      return;
    case kModify:
      if (!record) error_M00(32);
      define(c, record);
      return;
    case kEnable:
      if (!record) {
        // Enabling or disabling where no breakpoint exists creates one, and build takes its
        // enabled state from the action.
        define(c, nullptr);
        return;
      }
      if (record->enabled) return;
      // Checked while the record is still disabled, so a conflict leaves it disabled with nothing
      // placed.
      check_conflict(g.breakpoints, *record, "breakpoint");
      record->enabled = true;
      place(*record);
      mark_lines(*record, true);
      return;
    case kDisable:
      if (!record) {
        define(c, nullptr);
        return;
      }
      if (!record->enabled) return;
      record->enabled = false;
      withdraw(*record);
      mark_lines(*record, false);
      return;
    case kResetCount:
      if (!record) error_M00(32);
      record->remaining = record->skip;
      return;
    default:
      internal_error_M00("handleBreak_M40", "Illegal what", static_cast<long>(action), 0);
  }
}

}  // namespace

RangeList& breakpoint_list_M40() { return g.breakpoints; }
RangeList& map_list_M40() { return g.maps; }
// Drops all three lists, pending records included, without touching the break layer or the line
// marks.
void reset_breakpoints_M40() { g = BreakpointState{}; }

void handleBreak_M40(rimz80_command* record) {
  if (!record) return;
  // The destructor also runs when act leaves by an exception, so the message number is cleared
  // after errors too.
  struct ClearNumberSlot {
    ~ClearNumberSlot() { set_message_number_M00(MessageTable::error, 0); }
  } clear_slot;
  act(record);
}

bool break_at_source_line_M40(uint32_t address) {
  const uint32_t code = code_break_mask_M40();
  for (const auto& r : g.breakpoints)
    if (r->space == kMemBanked && (r->access & code) && address >= r->first && address <= r->last)
      return true;
  return false;
}

void free_pending_records_M40() { g.pending.clear(); }

// --- memory maps ------------------------------------------------------------------------

void setMap_M40(rimz80_command* c) {
  std::unique_ptr<RangeRecord> r = build(c, false);
  check_range(*r);
  {
    MessageModeScope mode(kModeProminent);
    for (std::size_t i = 0; i < g.maps.size(); ++i) {
      const RangeRecord& old = *g.maps[i];
      // Unlike breakpoints, maps in one space may not overlap at all, whatever their access bits.
      if (old.space != r->space || !overlaps(*r, old)) continue;
      set_message_text_M00(MessageTable::error, "memory map");
      set_message_number_M00(MessageTable::error, static_cast<long>(i + 1));
      error_M00(30);
    }
  }
  // The map operation, if there is one, gets 1 to add a range and 0 to remove it.
  if (const MapOperation op = engine_record().map_operation)
    op(1, r->first, r->last, r->space, r->access);
  g.maps.push_back(std::move(r));
}

void clearMap_M40(rimz80_command* c) {
  const MapOperation op = engine_record().map_operation;
  if ((c->action & 0xFFFF) == kClearAll) {
    for (const auto& m : g.maps)
      if (op) op(0, m->first, m->last, m->space, m->access);
    g.maps.clear();
    return;
  }
  int found = -1;
  if (c->number != 0) {
    if (c->number > g.maps.size()) {
      internal_error_M00("clearMap_M40", "Illegal breakpoint", static_cast<long>(c->number), 0);
      error_M00(31);
    }
    found = static_cast<int>(c->number) - 1;
  } else {
    const uint8_t space = static_cast<uint8_t>(c->space);
    for (std::size_t i = 0; i < g.maps.size(); ++i) {
      const RangeRecord& m = *g.maps[i];
      // A command with access 0 matches a map of any access.
      if (m.space == space && c->address >= m.first && c->address <= m.last &&
          (c->access == 0 || (m.access & c->access))) {
        found = static_cast<int>(i);
        break;
      }
    }
  }
  if (found < 0) error_M00(31);
  const RangeRecord& m = *g.maps[static_cast<std::size_t>(found)];
  // Must precede the erase, because m refers to the record that the erase destroys.
  if (op) op(0, m.first, m.last, m.space, m.access);
  g.maps.erase(g.maps.begin() + found);
}

}  // namespace rimz80
