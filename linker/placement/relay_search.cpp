/*
 * Decides which copies of a multiply defined function stay in the program by alternating test
 * placements with decisions on the references to those copies. The tables are built first,
 * place_with_relays cuts the starting set, and run_relay_rounds repeats a round until no reference
 * is undecided and the relay uses settle, or the limit is reached. The steps share relay_tables
 * and the flag bits of the parts: suppression can be lifted in a later round, while set_suppressed
 * never brings a dropped copy back. After the search, drop_suppressed_relay_entries relies on the
 * suppressed flags left behind, and relay_served_address on the server links that choose_relays
 * recorded.
 */
#include "linker/placement/relay_search.h"

#include <algorithm>

#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/option_flags.h"
#include "linker/input/function_records.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_load_data.h"
#include "linker/input/module_selection.h"
#include "linker/input/segment_chaining.h"
#include "linker/placement/packed_placement.h"
#include "linker/placement/placement_driver.h"
#include "linker/placement/segment_bounds.h"

namespace linker {
namespace {

constexpr int kErrorNoLastResort = 144;

// Visits only modules whose load_state is 1. The cleanup in run_relay_search walks the lists
// itself instead, so it reaches the modules skipped here as well.
template <class Visit>
void for_each_program_module(Visit visit) {
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (m->load_state == 1) visit(*m);
    }
  }
}

bool suppressed(const segment_record* part) {
  return part != nullptr && (part->flags_b & kPartSuppressed) != 0;
}
bool overflow_placed(const segment_record* part) {
  return part != nullptr && (part->flags_b & kPartOverflowPlaced) != 0;
}

// merged_into doubles as the mark of a dropped part, which is why unlink_from_segment must store
// something non-null in it.
bool dropped(const segment_record* part) { return segment_side_or_none(*part).merged_into != nullptr; }

// The two parts of a relay pair go together.
void set_suppressed(segment_record* part, bool on) {
  for (segment_record* p : {part, segment_side_or_none(*part).relay_partner}) {
    if (p == nullptr) continue;
    // A dropped copy is out of the program for good.
    if (!on && dropped(p)) continue;
    if (on) {
      p->flags_b |= kPartSuppressed;
    } else {
      p->flags_b &= static_cast<std::uint8_t>(~kPartSuppressed);
    }
    // The partner is touched only when the part carries one of the relay copy flags; otherwise the
    // loop ends after the part itself.
    if ((part->flags_a & (kPartHasRelayCopy | kPartIsRelayCopy)) == 0) break;
  }
}

// A dropped copy leaves its segment chain, so that placement and the
// segment sizes never meet it again; a first part hands the segment's
// attributes to the part after it. The module keeps the part (suppressed),
// so its bytes are read over in the output.
void unlink_from_segment(segment_record& part) {
  // A second call for the same part must do nothing, since its links are already cut and its
  // attributes handed on.
  if (segment_side_or_none(part).merged_into != nullptr) return;
  // A part that no other copy serves points at itself, so that the mark stays non-null and
  // dropped() still recognizes it.
  set_segment_side(part, &segment_side_data::merged_into, segment_side_or_none(part).relay_part_used != nullptr ? segment_side_or_none(part).relay_part_used : &part);
  segment_name_node* node = part.name_node;
  if (node == nullptr) return;
  segment_record* before = nullptr;
  // The chain is singly linked, so the walk remembers the part before the one to be removed.
  segment_record* p = node->first_record;
  while (p != nullptr && p != &part) {
    before = p;
    p = p->next_in_name;
  }
  if (p == nullptr) return;
  segment_record* next = part.next_in_name;
  if (before != nullptr) {
    before->next_in_name = next;
  } else {
    node->first_record = next;
    if (next != nullptr) {
      next->next_segment = part.next_segment;
      next->range = part.range;
      next->reserve = part.reserve;
      next->stack = part.stack;
      next->bank_flag = part.bank_flag;
      next->bank_kind = part.bank_kind;
      set_segment_side(*next, &segment_side_data::duplicate_data, segment_side_or_none(part).duplicate_data);
    }
  }
  // When the part was the only one, before is null here and both ends of the chain become null
  // together.
  if (node->last_record == &part) node->last_record = before;
  part.next_in_name = nullptr;
}

// Maps a part number to its part; a number beyond the table gives null rather than reading past
// its end, and callers test for that.
segment_record* module_part(const module_record& module, std::uint32_t number) {
  return number < module.part_table.size() ? module.part_table[number] : nullptr;
}

// Reads a number stored seven bits at a time, lowest group first, where a set high bit announces
// another byte. The bytes 0x96 0x01 give 22 + (1 << 7) = 150. The position moves past the bytes
// read, so that calls can be chained; at the end of the buffer the value gathered so far is
// returned.
std::uint32_t buffer_varint(const ByteVector& buffer, std::size_t& at) {
  std::uint32_t value = 0;
  for (unsigned group = 0; at < buffer.size() && group < 10; ++group) {
    const std::uint8_t byte = buffer[at++];
    // The modulo keeps the shift below 32, because shifting a 32-bit value by its width or more is
    // undefined.
    value |= static_cast<std::uint32_t>(byte & 0x7F) << ((7 * group) % 32);
    if ((byte & 0x80) == 0) break;
  }
  return value;
}

// Finds the record of a name or appends a new one. The maps keep plain pointers to these records,
// which works because appending to a deque leaves references to its elements valid; a vector would
// move them.
relay_function& function_for(relay_tables& tables, const scoped_name* name) {
  auto found = tables.function_of_name.find(name);
  if (found != tables.function_of_name.end()) return *found->second;
  relay_function& f = tables.functions.emplace_back();
  f.name = name;
  tables.function_of_name.emplace(name, &f);
  return f;
}

// Collects the MULTWEAK entries of a module as candidates, in module and entry order, which is
// also the order choose_relays tries them in. On the way, a name without a definition takes the
// first entry that is not resolve-only.
void add_candidates(relay_tables& tables, module_record& module) {
  for (entry_record* e = module.entries; e != nullptr; e = e->next) {
    if (e->name != nullptr && (e->flags & kEntryResolveOnly) == 0 &&
        name_definition(e->name) == nullptr) {
      set_name_definition(e->name, e);
    }
    if ((e->flags & kEntryMultweak) == 0) continue;
    segment_record* part = entry_part(*e);
    if (part == nullptr) continue;
    relay_function& f = function_for(tables, e->name);
    f.candidates.push_back(relay_candidate{e, part});
    // A part may hold entries of several functions; emplace keeps the first one, so a reference to
    // the part counts for that function alone.
    tables.function_of_part.emplace(part, &f);
    tables.candidate_parts.insert(part);
    const entry_record* definition = name_definition(e->name);
    const segment_record* defining = definition != nullptr ? entry_part(*definition) : part;
    if (defining != nullptr) tables.relay_segment_names.insert(defining->name_node);
  }
}

// Turns the stored reference items of a module into relay references. The expression bytes lie
// directly before the item's buffer offset, and the length followed by the target part number
// start at it: offset 40 with length 12 puts the expression at 28.
void add_references(relay_tables& tables, module_record& module) {
  const ModuleLoadData* data = find_module_load_data(module);
  if (data == nullptr) return;
  const ByteVector& buffer = module.expression_buffer;
  for (const ReferenceItem& item : data->reference_items) {
    // The top bit is not part of the part number and is masked off.
    segment_record* from = module_part(module, item.part_and_parity & 0x7FFFFFFFu);
    if (from == nullptr || suppressed(from)) continue;
    std::size_t at = item.buffer_offset;
    const std::uint32_t length = buffer_varint(buffer, at);
    segment_record* to = module_part(module, buffer_varint(buffer, at));
    // A length greater than the offset would make the unsigned subtraction for expression_start
    // wrap around.
    if (to == nullptr || to == from || length > item.buffer_offset) continue;
    auto function = tables.function_of_part.find(to);
    if (function == tables.function_of_part.end()) continue;
    relay_reference& r = tables.references.emplace_back();
    r.module = &module;
    r.expression_start = item.buffer_offset - length;
    r.expression_length = length;
    r.offset = static_cast<std::int32_t>(item.location);
    r.from = from;
    r.to = to;
    // The record is already in the deque here, so numbering starts at 1.
    r.sequence = static_cast<std::uint32_t>(tables.references.size());
    // The pointer stays good while further references are appended, since the deque does not move
    // its elements.
    function->second->references.push_back(&r);
    function->second->referenced = true;
  }
}

bool module_has_candidates(const relay_tables& tables, const module_record& module) {
  for (const segment_record* p = module.first_part; p != nullptr; p = p->next_in_module) {
    if (tables.candidate_parts.count(p) != 0) return true;
  }
  return false;
}

bool chosen_by_some_reference(const relay_tables& tables, const segment_record* part) {
  return tables.chosen_parts.count(part) != 0;
}

// Copies the current offsets by value, so they outlive the next test placement that overwrites the
// part addresses. A negative offset is stored as 0.
void fill_part_map(PartAddressMap& map) {
  map.clear();
  for_each_program_module([&](module_record& m) {
    for (const segment_record* p = m.first_part; p != nullptr; p = p->next_in_module) {
      const CheckedInt64 offset = p->address.offset;
      map[p] = offset.IsNegative() ? 0 : offset.Magnitude();
    }
  });
}

// Orders the references of each function by target address or by the address of the reference
// itself. The sort is stable, so sorting by target first and by origin second leaves references
// with equal origins in target order.
void sort_references(relay_tables& tables, bool by_from) {
  for (relay_function& f : tables.functions) {
    std::stable_sort(f.references.begin(), f.references.end(),
                     [by_from](const relay_reference* a, const relay_reference* b) {
                       const AreaAddress x = by_from ? a->from->address + CheckedInt64::FromSigned32(a->offset)
                                                     : a->to->address;
                       const AreaAddress y = by_from ? b->from->address + CheckedInt64::FromSigned32(b->offset)
                                                     : b->to->address;
                       return x < y;
                     });
  }
}

// The two part texts use buffers 0 and 1; with the same buffer for both, the second text would
// overwrite the first.
void report_last_resort(const relay_reference& r) {
  diag_number_arg(6, r.offset);
  diag_text_arg(4, part_context_text(r.from, CheckedInt64(), CheckedInt64(), 0, false));
  diag_text_arg(5, part_context_text(r.to, CheckedInt64(), CheckedInt64(), 1, false));
  report_error(kErrorNoLastResort);
}

// The references from start on that one candidate serves; the index after
// the run.
std::size_t choose_relays(relay_tables& tables, relay_function& f, std::size_t start,
                          const PartAddressMap& map) {
  std::vector<relay_reference*>& refs = f.references;
  relay_reference& first = *refs[start];
  std::vector<const relay_candidate*> reached;
  // Candidates are tried in list order, and the first live one out of reach ends the loop. The
  // pointers collected point into f.candidates, so that vector must not grow from here on; chosen
  // keeps such a pointer too.
  for (const relay_candidate& c : f.candidates) {
    if (dropped(c.part)) continue;
    if (!reference_reaches(tables, first, c, map)) break;
    reached.push_back(&c);
  }
  if (reached.empty()) {
    // A reference from a suppressed part, or one with an end in the overflow area, is passed over
    // without an error and without a choice.
    if (suppressed(first.from) || overflow_placed(first.from) || overflow_placed(first.to)) {
      return start + 1;
    }
    report_last_resort(first);
    // After the error, the targets of all remaining references are brought back and lose their
    // relay use mark, so each reference falls back to the copy it names. Returning the list size
    // ends the work on this function.
    for (std::size_t j = start; j < refs.size(); ++j) {
      refs[j]->to->flags_b &= static_cast<std::uint8_t>(~(kPartSuppressed | kPartMultweakRelayUse));
    }
    return refs.size();
  }
  const relay_candidate* smallest = reached.front();
  for (const relay_candidate* c : reached) {
    if (c->part->size < smallest->part->size) smallest = c;
  }
  // This may suppress the last reached candidate as well; it is brought back right after as the
  // first choice. Copies chosen for earlier references are left alone.
  for (const relay_candidate* c : reached) {
    if (c != smallest && !chosen_by_some_reference(tables, c->part)) set_suppressed(c->part, true);
  }
  const relay_candidate* choice = reached.back();
  set_suppressed(choice->part, false);
  std::size_t end = start + 1;
  // Extends the run while the same copy serves the following references. A suppressed origin does
  // not break it, because that reference is not in the program at present.
  while (end < refs.size()) {
    relay_reference& r = *refs[end];
    if (overflow_placed(r.from)) break;
    if (!suppressed(r.from) && !reference_reaches(tables, r, *choice, map)) break;
    ++end;
  }
  // The smaller copy takes over the run if the last reference reaches it too; the first one is
  // already known to, as only reached candidates compete for smallest.
  if (smallest != choice && reference_reaches(tables, *refs[end - 1], *smallest, map)) {
    choice = smallest;
    set_suppressed(choice->part, false);
  }
  tables.chosen_parts.insert(choice->part);
  for (std::size_t j = start; j < end; ++j) refs[j]->chosen = choice;
  // Suppressed copies without a mark are tied to the chosen copy that now serves them. An existing
  // mark is skipped, so a copy keeps its first server and relay_uses counts new marks only.
  for (const relay_candidate& c : f.candidates) {
    if (c.part == choice->part || !suppressed(c.part)) continue;
    if ((c.part->flags_b & kPartMultweakRelayUse) != 0) continue;
    c.part->flags_b |= kPartMultweakRelayUse;
    set_segment_side(*c.part, &segment_side_data::relay_part_used, choice->part);
    ++tables.relay_uses;
  }
  return end;
}

// The round of the search over a placement.
class PlacementRounds final : public RelayRounds {
 public:
  PlacementRounds(relay_tables& tables, RelayPlacement& placement)
      : tables_(tables), placement_(placement) {}

  // Places the program twice. The first placement has the unmarked copies in, and its offsets are
  // saved in map_; the second has only the chosen copies of referenced functions, and its
  // addresses stay in the parts. reference_reaches draws on both, so this order must hold.
  RelayRound Round() override {
    set_relay_suppression(tables_, false);
    placement_.TestPlace();
    sort_references(tables_, false);
    fill_part_map(map_);
    set_relay_suppression(tables_, true);
    placement_.TestPlace();
    sort_references(tables_, true);
    tables_.relay_uses = 0;
    RelayRound round;
    for (relay_function& f : tables_.functions) {
      std::vector<relay_reference*> kept;
      std::size_t i = 0;
      while (i < f.references.size()) {
        relay_reference& r = *f.references[i];
        ++round.total;
        if (tables_.relay_required_names.count(r.from->name_node) != 0) {
          round.relay_required_met = true;
          ++round.undecided;
          f.decided = false;
          kept.push_back(&r);
          ++i;
          continue;
        }
        const int result = evaluate_reference(r, tables_, map_);
        // A reference decided this way is not put into kept, so later rounds no longer look at it.
        if (result == 0) {
          // The reference reaches the copy it names: that copy is needed.
          if (!suppressed(r.from)) tables_.chosen_parts.insert(r.to);
          ++round.decided;
          ++i;
          continue;
        }
        if (result == 1) {
          // The run from i to end is counted whole, with its first reference already in total. For
          // i = 3 and end = 7, total grows by 1 + 3 and decided likewise. These references are
          // kept, so the next round checks them against the new placement.
          const std::size_t end = choose_relays(tables_, f, i, map_);
          round.decided += 1;
          round.total += end - i - 1;
          round.decided += end - i - 1;
          for (std::size_t j = i; j < end; ++j) kept.push_back(f.references[j]);
          i = end;
          continue;
        }
        ++round.undecided;
        f.decided = false;
        kept.push_back(&r);
        ++i;
      }
      f.references = std::move(kept);
    }
    drop_unneeded_candidates(tables_);
    round.relay_uses = tables_.relay_uses;
    return round;
  }

  // Works through whole runs and can therefore pass the count: with runs of 6 and a count of 15 it
  // stops at 18. The choices land in chosen_parts, which keeps those copies from being suppressed
  // in the next round.
  void Force(std::size_t count) override {
    std::size_t handled = 0;
    for (relay_function& f : tables_.functions) {
      std::size_t i = 0;
      while (i < f.references.size() && handled < count) {
        const std::size_t end = choose_relays(tables_, f, i, map_);
        handled += end - i;
        i = end;
      }
    }
  }

  // Marked copies stay suppressed through the first call, so the second one drops those of them
  // that no reference chose.
  void Finish() override {
    set_relay_suppression(tables_, false);
    drop_unneeded_candidates(tables_);
  }

 private:
  relay_tables& tables_;
  RelayPlacement& placement_;
  PartAddressMap map_;
};

// The placement driver's test placement.
class DriverPlacement final : public RelayPlacement {
 public:
  void TestPlace() override { place_all_segments(absolute_parts_list(), false); }
};

}  // namespace

int run_relay_rounds(RelayRounds& rounds) {
  std::uint32_t previous_uses = 0;
  for (int round = 1; round <= kRelayRoundLimit; ++round) {
    const RelayRound r = rounds.Round();
    if (r.undecided == 0) {
      // New relay uses mean that copies were just marked, which can shift addresses, so the result
      // is checked in another round. No new uses, or the same number as in the round before, ends
      // the search.
      if (r.relay_uses != 0 && r.relay_uses != previous_uses && round < kRelayRoundLimit) {
        previous_uses = r.relay_uses;
        continue;
      }
      rounds.Finish();
      return round;
    }
    previous_uses = r.relay_uses;
    // With under 25 percent decided, choices are forced to bring the round up to a quarter. For
    // 100 references and 10 decided, the quarter is 25 and 15 more are forced. The test on total
    // also avoids dividing by zero.
    if (!r.relay_required_met && r.total != 0 && r.decided * 100 / r.total < 25) {
      const std::size_t quarter = r.total / 4;
      if (quarter > r.decided) rounds.Force(quarter - r.decided);
    }
  }
  // At the cap every candidate stays, so each reference keeps a target.
  rounds.Finish();
  return kRelayRoundLimit;
}

// Candidates go first, since add_references finds the function of a target through the map that
// add_candidates fills. A module without candidate parts is skipped because its reference items
// can name only its own parts.
void build_relay_tables(relay_tables& tables) {
  for_each_program_module([&](module_record& m) { add_candidates(tables, m); });
  for_each_program_module([&](module_record& m) {
    if (module_has_candidates(tables, m)) add_references(tables, m);
  });
}

// Functions without conditional references are left untouched. Suppressing spares chosen copies;
// lifting spares copies marked as served by another, so that a relay use decided in one round
// holds in the next.
void set_relay_suppression(relay_tables& tables, bool suppress) {
  for (relay_function& f : tables.functions) {
    if (!f.referenced) continue;
    for (relay_candidate& c : f.candidates) {
      if (suppress) {
        if (!chosen_by_some_reference(tables, c.part)) set_suppressed(c.part, true);
      } else if ((c.part->flags_b & kPartMultweakRelayUse) == 0) {
        set_suppressed(c.part, false);
      }
    }
  }
}

int evaluate_reference(const relay_reference& r, relay_tables& tables, const PartAddressMap& map) {
  // Comes before the overflow test: a suppressed origin leaves nothing to decide, wherever its
  // part was placed.
  if (suppressed(r.from) || r.from == r.to) return 0;
  if (overflow_placed(r.from) || overflow_placed(r.to)) return 3;
  if (tables.relay_required_names.count(r.to->name_node) != 0) return 1;
  RelayStackHandler handler(*r.from, tables.names, map);
  handler.reference_offset = r.offset;
  handler.from_address = r.from->address;
  const bool accepted = evaluate_relay_expression(
      handler, r.module->expression_buffer.data() + r.expression_start, r.expression_length,
      r.module->version);
  if ((handler.flags & kRelayOverflowExternal) != 0) return 3;
  // Direct needs both an accepted expression and the try flag set during evaluation; either one
  // missing asks for a relay.
  return accepted && (handler.flags & kRelayTryMet) != 0 ? 0 : 1;
}

bool reference_reaches(relay_tables& tables, const relay_reference& r,
                       const relay_candidate& candidate, const PartAddressMap& map) {
  if (candidate.part == r.from) return true;
  if (overflow_placed(candidate.part) || overflow_placed(r.from)) return false;
  TestPlacementStackHandler handler(*r.from, tables.names, map);
  // Within one segment, both addresses go through the map, that is, the placement with the
  // unmarked copies in. Across segments, the addresses of the latest placement count. Mixing the
  // two would measure a distance that exists in neither placement.
  const bool same = candidate.part->name_node == r.from->name_node;
  handler.candidate_address =
      same ? mapped_part_address(*candidate.part, map) : candidate.part->address;
  const AreaAddress from = same ? mapped_part_address(*r.from, map) : r.from->address;
  handler.from_address = from + CheckedInt64::FromSigned32(r.offset);
  handler.flags = same ? kRelaySameSegment : 0;
  if (handler.candidate_address < handler.from_address) handler.flags |= kRelayCandidateBelow;
  return evaluate_relay_expression(handler,
                                   r.module->expression_buffer.data() + r.expression_start,
                                   r.expression_length, r.module->version);
}

// Removes for good the suppressed copies that no reference chose, together with their relay
// partner where the flags show one. Overflow-placed copies are spared. The offset is reset to zero
// but the area is kept.
void drop_unneeded_candidates(relay_tables& tables) {
  for (relay_function& f : tables.functions) {
    if (!f.referenced) continue;
    for (relay_candidate& c : f.candidates) {
      if (!suppressed(c.part) || chosen_by_some_reference(tables, c.part)) continue;
      if (overflow_placed(c.part)) continue;
      for (segment_record* p : {c.part, segment_side_or_none(*c.part).relay_partner}) {
        if (p == nullptr) continue;
        p->address = AreaAddress(CheckedInt64(), p->address.area);
        unlink_from_segment(*p);
        if ((c.part->flags_a & (kPartHasRelayCopy | kPartIsRelayCopy)) == 0) break;
      }
    }
  }
}

void place_with_relays(relay_tables& tables, RelayPlacement& placement) {
  set_relay_suppression(tables, true);
  // Only the copies that references name come back at first; the loop below then restores the
  // other candidates of each function that has one left, so the first round can choose among them.
  for (const relay_reference& r : tables.references) set_suppressed(r.to, false);
  for (relay_function& f : tables.functions) {
    const bool one_kept = std::any_of(f.candidates.begin(), f.candidates.end(),
                                      [](const relay_candidate& c) { return !suppressed(c.part); });
    if (!one_kept) continue;
    for (relay_candidate& c : f.candidates) set_suppressed(c.part, false);
  }
  drop_unneeded_candidates(tables);
  PlacementRounds rounds(tables, placement);
  run_relay_rounds(rounds);
}

namespace {

// Entry values hold addresses once placement is over: the offset of an
// entry within its part.
CheckedInt64 offset_in_part(const entry_record& e, const segment_record& part) {
  return e.value.offset - part.address.offset;
}

// The entry of a MULTWEAK name in the part at or below the offset; the
// first one when none lies below it.
// The entries of a dropped copy are among its module's dropped entries.
const entry_record* copy_entry(const segment_record& part, const CheckedInt64& offset,
                               const scoped_name* name) {
  const entry_record* best = nullptr;
  if (part.module == nullptr) return nullptr;
  for (const entry_record* list : {part.module->entries, part.module->dropped_entries}) {
    for (const entry_record* e = list; e != nullptr; e = e->next) {
      if ((e->flags & kEntryMultweak) == 0 || entry_part(*e) != &part) continue;
      if (name != nullptr && e->name != name) continue;
      // The first match is kept until a better one appears. With entries at 20, 0 and 8 and an
      // offset of 12, best goes from 20 to 0, as 20 lies above the offset, and then to 8, which is
      // closer.
      if (best == nullptr) {
        best = e;
        continue;
      }
      const CheckedInt64 at = offset_in_part(*e, part);
      const CheckedInt64 best_at = offset_in_part(*best, part);
      const bool below = at <= offset;
      if (below && (!(best_at <= offset) || best_at < at)) best = e;
    }
  }
  return best;
}

}  // namespace

bool relay_served_address(const segment_record& part, const CheckedInt64& offset,
                          AreaAddress& address) {
  if ((part.flags_b & kPartSuppressed) == 0 || (part.flags_b & kPartMultweakRelayUse) == 0) {
    return false;
  }
  // The serving copy may itself be served by another one, so the links are followed to a copy that
  // is in the program. The hop limit ends the walk if the links form a circle.
  const segment_record* server = segment_side_or_none(part).relay_part_used;
  for (int hops = 0; server != nullptr && (server->flags_b & kPartMultweakRelayUse) != 0 &&
                     (server->flags_b & kPartSuppressed) != 0 && hops < 1024;
       ++hops) {
    if (segment_side_or_none(*server).relay_part_used == nullptr) break;
    server = segment_side_or_none(*server).relay_part_used;
  }
  if (server == nullptr) return false;
  const entry_record* from = copy_entry(part, offset, nullptr);
  const entry_record* to = from != nullptr ? copy_entry(*server, CheckedInt64(), from->name) : nullptr;
  // Without a matching entry on both sides, the offset is taken unchanged from the start of the
  // serving copy.
  if (from == nullptr || to == nullptr) {
    address = server->address + offset;
    return true;
  }
  // With the entry at 4 in the dropped copy and at 2 in a server placed at 0x100, offset 10
  // becomes 0x100 + 2 + (10 - 4) = 0x108.
  address = server->address + offset_in_part(*to, *server) +
            (offset - offset_in_part(*from, part));
  return true;
}

void run_relay_search(RelayPlacement& placement) {
  if (!multweak_entries_seen() || relay_optimization_off_flag != 0) return;
  relay_tables tables;
  build_relay_tables(tables);
  // Packed commands place their blocks where the last test placement put
  // them from now on, final placement included, so that the addresses the
  // references were decided on hold.
  if (!tables.functions.empty()) set_relay_packing(true);
  place_with_relays(tables, placement);
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      // The expressions are needed only while references are evaluated, and the tables pointing
      // into them end with this function. Swapping with an empty temporary also gives up the
      // storage, which clear() need not do.
      ByteVector().swap(m->expression_buffer);
      if (find_module_load_data(*m) != nullptr) {
        std::vector<ReferenceItem>().swap(module_load_data(*m).reference_items);
      }
    }
  }
}

void run_relay_search() {
  DriverPlacement placement;
  run_relay_search(placement);
}

void drop_suppressed_relay_entries() {
  if (!multweak_entries_seen() || relay_optimization_off_flag != 0) return;
  for_each_program_module([](module_record& m) {
    // Starts at the end of the dropped list, so entries already there stay in front and moved ones
    // keep their order. copy_entry searches this list too.
    entry_record** dropped = &m.dropped_entries;
    while (*dropped != nullptr) dropped = &(*dropped)->next;
    entry_record** link = &m.entries;
    while (*link != nullptr) {
      entry_record* e = *link;
      // On removal link stays where it is, because the unlinking already makes it lead to the next
      // entry.
      if ((e->flags & kEntryMultweak) == 0 || !suppressed(entry_part(*e))) {
        link = &e->next;
        continue;
      }
      *link = e->next;
      e->next = nullptr;
      *dropped = e;
      dropped = &e->next;
    }
  });
}

}  // namespace linker
