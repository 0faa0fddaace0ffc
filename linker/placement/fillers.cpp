/*
 * Makes filler segments and parts for unused addresses when a filler is given. fill_gap and
 * fill_alignment_gaps close holes beside a known segment, while place_fillers derives the
 * remaining free space from the used ranges and the placed parts and covers it. That second path
 * enters each new filler in both records of used space, so overlapping ranges are not filled
 * twice. Fillers made during placement wait in a file-wide list until take_placement_fillers hands
 * them over.
 */
#include "linker/placement/fillers.h"

#include <cstdio>
#include <map>
#include <vector>

#include "linker/driver/filler_options.h"
#include "linker/driver/processor.h"
#include "linker/input/internal_modules.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_model.h"
#include "linker/input/object_records.h"
#include "linker/placement/address_space_rules.h"
#include "linker/placement/bank_distribution.h"
#include "linker/placement/area_range_list.h"
#include "linker/placement/placement_command.h"
#include "linker/placement/used_ranges.h"

namespace linker {
namespace {

constexpr std::uint8_t kBitType = 5;
const CheckedInt64 kOne = CheckedInt64::One();

int filler_counter = 0;
segment_record* fillers_head = nullptr;
segment_record* fillers_tail = nullptr;

module_record& filler_module() { return *get_internal_module(kInternalFillerBytes); }

// Both ends are inclusive, so 0x100 to 0x10F gives size 0x10.
void give_span(segment_record* part, const AreaAddress& first, const AreaAddress& last) {
  part->flags_a |= kPartHasContents;
  part->flags_b |= kPartPlaced;
  part->address = first;
  part->size = last.offset - first.offset + kOne;
}

// Starts at the name's first record because the owner may be any part of its segment. The final
// test covers an owner that is not linked into that chain.
bool segment_has_contents(const segment_record* owner) {
  const segment_record* first =
      owner->name_node != nullptr && owner->name_node->first_record != nullptr
          ? owner->name_node->first_record
          : owner;
  for (const segment_record* p = first; p != nullptr; p = p->next_in_name) {
    if ((p->flags_a & kPartHasContents) != 0) return true;
  }
  return (owner->flags_a & kPartHasContents) != 0;
}

// With "-h" only the spans inside one fill range of the owner's address
// space are filled.
bool inside_fill_range(const segment_record* owner, const AreaAddress& first,
                       const AreaAddress& last) {
  const filler_settings& settings = filler();
  if (settings.fill_ranges.empty()) return true;
  const VoArea area = VoArea::Canonical(first.area);
  for (const fill_range_record& record : settings.fill_ranges) {
    if (separate_address_spaces(owner->segment_type, record.segment_type)) continue;
    for (const AreaRange& r : record.ranges) {
      if (r.IsEmpty() || !(VoArea::Canonical(r.area) == area)) continue;
      // The whole span must fit in a single range. With a range of 0x1000 to 0x1FFF, a span from
      // 0x1FF0 to 0x2003 is refused, even if another range continues at 0x2000.
      if (r.First() <= first.offset && last.offset <= r.Last()) return true;
    }
  }
  return false;
}

std::uint8_t filler_type(std::int32_t type) {
  return static_cast<std::uint8_t>(base_segment_type(type) & 0xFF);
}

// What the placed segments occupy, part by part, with each segment's
// reserve behind its last part.
using Occupancy = std::map<VoArea, AreaRangeList>;

void occupy(Occupancy& occupied, const AreaAddress& at, const CheckedInt64& size) {
  // An empty size would put the last offset before the first, so such spans are dropped here and
  // callers need not test for them.
  if (size.IsZero() || size.IsNegative() || at.area.IsNull()) return;
  // Lists are keyed by the canonical area, so that different area values for the same addresses
  // meet in one list.
  const VoArea area = VoArea::Canonical(at.area);
  auto [it, added] = occupied.try_emplace(area, AreaRangeList(area));
  it->second.Insert(OffsetRange::FromFirstLast(at.offset, at.offset + size - kOne));
}

Occupancy occupancy_of(segment_record* placed) {
  Occupancy occupied;
  // The banks are filled by the address pass, which places their parts.
  for (segment_record* bank = bank_segment_list(); bank != nullptr; bank = bank->next_segment) {
    if (!bank->range.IsEmpty()) occupy(occupied, bank->range.FirstAddress(), bank->range.Size());
  }
  for (segment_record* s = placed; s != nullptr; s = s->next_segment) {
    const segment_record* last = nullptr;
    for (segment_record* p = s; p != nullptr; p = p->next_in_name) {
      if (p->kind == kSegmentPlacement || (p->flags_b & kPartSuppressed) != 0) continue;
      occupy(occupied, p->address, p->size);
      last = p;
    }
    // A part at 0x200 of size 0x20 with a reserve of 0x10 occupies up to 0x22F. The reserve
    // follows the last part counted above, and a segment whose parts were all skipped occupies
    // nothing.
    if (last != nullptr && s->reserve != 0) {
      occupy(occupied, last->address + last->size, CheckedInt64::FromSigned32(s->reserve));
    }
  }
  return occupied;
}

// Holds references to both records of used space, so these must outlive it. The fillers made are
// chained through next_segment in the order of creation.
class FillerMaker {
 public:
  FillerMaker(UsedRangesTable& used, Occupancy& occupied) : used_(used), occupied_(occupied) {}

  // The free pieces of the range: neither reserved nor occupied.
  AreaRangeVector FreePieces(const AreaRange& range) {
    const VoArea area = VoArea::Canonical(range.area);
    AreaRangeList free(area);
    free.Insert(range.Offsets());
    // Both subtractions are needed: the table holds reservations, while the occupancy holds what
    // the placed parts, their reserves and the banks cover.
    free.Subtract(used_.ListFor(area));
    if (auto it = occupied_.find(area); it != occupied_.end()) free.Subtract(it->second);
    // The pieces are a separate copy, so a caller can loop over them while Fill changes the lists
    // they came from.
    AreaRangeVector pieces;
    for (const OffsetRange& piece : free) pieces.push_back(free.WithArea(piece));
    return pieces;
  }

  // A filler over the piece; a piece right behind the last filler made
  // extends that filler instead.
  void Fill(const AreaRange& piece, std::uint8_t type) {
    if (piece.IsEmpty()) return;
    // A filler at 0x100 of size 0x10 grows when the next piece starts at 0x110 with the same type
    // and area. Only the most recent filler is considered, so pieces arriving in another order
    // become separate segments.
    if (last_ != nullptr && last_->segment_type == type && last_->address.area == piece.area &&
        last_->address.offset + last_->size == piece.First()) {
      last_->size += piece.Size();
    } else {
      last_ = new_fill_segment(type, &filler_module());
      give_span(last_, piece.FirstAddress(), piece.LastAddress());
      Append(last_);
    }
    // Only the new piece is entered, also when a filler grew, because its earlier span was entered
    // when that was filled.
    used_.Reserve(piece.First(), piece.Last(), piece.area, last_, nullptr);
    occupy(occupied_, piece.FirstAddress(), piece.Size());
  }

  segment_record* head() const { return head_; }

 private:
  void Append(segment_record* s) {
    s->next_segment = nullptr;
    if (tail_ == nullptr) {
      head_ = s;
    } else {
      tail_->next_segment = s;
    }
    tail_ = s;
  }

  UsedRangesTable& used_;
  Occupancy& occupied_;
  segment_record* last_ = nullptr;
  segment_record* head_ = nullptr;
  segment_record* tail_ = nullptr;
};

// A single placed part of any of the command's names is enough.
bool command_placed_something(const placement_command& command) {
  for (const segment_name_node* node : command.names) {
    if (node == nullptr) continue;
    for (const segment_record* p = node->first_record; p != nullptr; p = p->next_in_name) {
      if ((p->flags_b & kPartPlaced) != 0) return true;
    }
  }
  return false;
}

void fill_ranges_of_options(FillerMaker& maker) {
  for (const fill_range_record& record : filler().fill_ranges) {
    for (const AreaRange& range : record.ranges) {
      // Free pieces are worked out anew for each range, after the fillers of the ranges before it
      // have been entered.
      for (const AreaRange& piece : maker.FreePieces(range)) {
        maker.Fill(piece, filler_type(record.segment_type));
      }
    }
  }
}

// rx bi-endian code needs both ends of the free space on 4-byte bounds.
void fill_code_alignment_ends(FillerMaker& maker, placement_command* commands) {
  if (selected_cpu_row() != kCpuRowRx) return;
  const CheckedInt64 four = CheckedInt64::FromUnsigned32(4);
  // A filler that would end on the last 32-bit address is left out, at the head as well as at the
  // tail.
  const CheckedInt64 top = CheckedInt64::FromUnsigned32(0xFFFFFFFFu);
  for (placement_command* c = commands; c != nullptr; c = c->next) {
    if (c->first_content_part == nullptr || c->names.empty() || c->names.front() == nullptr ||
        c->names.front()->first_record == nullptr) {
      continue;
    }
    const std::uint8_t type = filler_type(c->segment_type);
    for (const AreaRange& range : c->ranges) {
      for (const AreaRange& piece : maker.FreePieces(range)) {
        // For a free piece from 0x1002 to 0x100D, head_end is 0x1003 and tail_start is 0x100C. The
        // fillers cover 0x1002 to 0x1003 and 0x100C to 0x100D, and the aligned middle stays free.
        // An aligned start puts head_end just before the piece, so no head is filled.
        const CheckedInt64 head_end = CheckedInt64::AlignUp(piece.First(), four) - kOne;
        if (!(piece.First() % four).IsZero()) {
          // A piece may end before the next 4-byte bound; the filler then stops at the end of the
          // piece.
          const CheckedInt64 last = head_end < piece.Last() ? head_end : piece.Last();
          if (!(last == top)) {
            maker.Fill(AreaRange::FromOffsets(OffsetRange::FromFirstLast(piece.First(), last),
                                              piece.area),
                       type);
          }
        }
        const CheckedInt64 tail_start = CheckedInt64::AlignDown(piece.Last() + kOne, four);
        // Comparing head_end with tail_start keeps the two fillers apart. For 0x1001 to 0x1002 the
        // tail would start at 0x1000, before the piece, but the head filler has already covered it
        // all.
        if (!((piece.Last() + kOne) % four).IsZero() && head_end < tail_start &&
            !(piece.Last() == top)) {
          maker.Fill(AreaRange::FromOffsets(OffsetRange::FromFirstLast(tail_start, piece.Last()),
                                            piece.area),
                     type);
        }
      }
    }
  }
}

void fill_command_ranges(FillerMaker& maker, placement_command* commands) {
  for (placement_command* c = commands; c != nullptr; c = c->next) {
    // The ranges of a command that placed nothing stay unfilled unless another command brings the
    // same addresses.
    if (c->first_content_part == nullptr || !command_placed_something(*c)) continue;
    const std::uint8_t type = filler_type(c->segment_type);
    for (const AreaRange& range : c->ranges) {
      if (range.IsEmpty()) continue;
      for (const AreaRange& piece : maker.FreePieces(range)) maker.Fill(piece, type);
    }
  }
}

}  // namespace

// Makes a segment of one part with a name of its own, ?FILL1, ?FILL2 and so on. The caller still
// has to give it a span and link it into a segment list.
segment_record* new_fill_segment(std::uint8_t segment_type, module_record* module) {
  char name[32];
  std::snprintf(name, sizeof name, "?FILL%d", ++filler_counter);
  segment_name_node* node = find_or_insert_segment_name(false, name).node;
  segment_record* record = create_segment_record_M06(kSegmentRelocatable, node, 0, false, 0, 1,
                                                     module, 0, 0, segment_type);
  append_internal_part(*module, record);
  node->first_record = record;
  node->last_record = record;
  return record;
}

segment_record* fill_gap(segment_record* owner, const AreaAddress& first, const AreaAddress& last,
                         bool new_segment) {
  // Null means that nothing was made, so callers must test the result. A last address before the
  // first stands for no gap.
  if (!filler().given || owner == nullptr || last.offset < first.offset) return nullptr;
  if (owner->segment_type == kBitType || !segment_has_contents(owner)) return nullptr;
  if (!inside_fill_range(owner, first, last)) return nullptr;
  module_record& module = filler_module();
  // As a segment of its own the filler gets a new name; otherwise it becomes a part under the
  // owner's name. Neither form is linked into a list or chain here, which is left to the caller.
  if (new_segment) {
    segment_record* segment = new_fill_segment(owner->segment_type, &module);
    give_span(segment, first, last);
    return segment;
  }
  segment_record* part =
      create_segment_record_M06(owner->kind, owner->name_node, 0, false, 0, owner->open_closed,
                                &module, 0, 0, owner->segment_type);
  append_internal_part(module, part);
  give_span(part, first, last);
  // In a common segment the filler starts where the owner does, and only its size comes from the
  // gap.
  if (owner->kind == kSegmentCommon) part->address = owner->address;
  part->flags_a |= kPartEndsRun;
  return part;
}

void note_placement_filler(segment_record* filler) {
  if (filler == nullptr) return;
  // Any old link is cut, since the filler becomes the new end of the list.
  filler->next_segment = nullptr;
  if (fillers_tail == nullptr) {
    fillers_head = filler;
  } else {
    fillers_tail->next_segment = filler;
  }
  fillers_tail = filler;
}

// Hands the list over and leaves it empty, so each noted filler is given out once.
segment_record* take_placement_fillers() {
  segment_record* head = fillers_head;
  fillers_head = nullptr;
  fillers_tail = nullptr;
  return head;
}

segment_record* place_fillers(UsedRangesTable& used, placement_command* commands,
                              segment_record* placed) {
  if (!filler().given) return nullptr;
  Occupancy occupied = occupancy_of(placed);
  FillerMaker maker(used, occupied);
  const filler_settings& settings = filler();
  // Just one method applies: given fill ranges come before code filling, and the commands' own
  // ranges serve when neither is set.
  if (!settings.fill_ranges.empty()) {
    fill_ranges_of_options(maker);
  } else if (settings.code_fill) {
    fill_code_alignment_ends(maker, commands);
  } else {
    fill_command_ranges(maker, commands);
  }
  return maker.head();
}

void fill_alignment_gaps(segment_record* first) {
  if (!filler().given || first == nullptr) return;
  // The parts of a common segment overlay each other, so a running end address would show no real
  // gaps between them.
  if (first->kind == kSegmentCommon || first->overlayable != 0) return;
  segment_record* previous = nullptr;
  CheckedInt64 running = first->address.offset;
  for (segment_record* part = first; part != nullptr; part = part->next_in_name) {
    if ((part->flags_b & kPartSuppressed) != 0 || part->kind == kSegmentPlacement) continue;
    const CheckedInt64 at = part->address.offset;
    // Only a gap the part's own alignment opened; parts split over
    // ranges leave the space between them to the range fillers.
    if (previous != nullptr && running < at &&
        at == CheckedInt64::AlignUp(running, CheckedInt64::PowerOfTwo(part->alignment))) {
      // If the previous part ends so that running is 0x103 and the next, with alignment 2 (4
      // bytes), lies at 0x104, one byte at 0x103 is filled. Were it at 0x108, the distance would
      // exceed the alignment and nothing would be made.
      segment_record* filler = fill_gap(previous, AreaAddress(running, part->address.area),
                                        AreaAddress(at - kOne, part->address.area), false);
      if (filler != nullptr) {
        // The filler goes in front of an existing part, so the name's last record stays correct.
        // The loop goes on from part and does not visit the filler.
        filler->next_in_name = part;
        previous->next_in_name = filler;
      }
    }
    running = at + part->size;
    previous = part;
  }
}

void reset_fillers() {
  // Names start again at ?FILL1 in the next run.
  filler_counter = 0;
  fillers_head = nullptr;
  fillers_tail = nullptr;
}

}  // namespace linker
