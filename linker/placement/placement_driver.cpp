#include "linker/placement/placement_driver.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include <string>

#include "linker/driver/address_options.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/output_requests.h"
#include "linker/driver/processor.h"
#include "linker/driver/processor_tables.h"
#include "linker/driver/placement_options.h"
#include "linker/input/internal_modules.h"
#include "linker/input/module_reading.h"
#include "linker/input/object_records.h"
#include "linker/input/load_all_files.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_chaining.h"
#include "linker/input/segment_types.h"
#include "linker/placement/address_space_rules.h"
#include "linker/placement/bit_addresses.h"
#include "linker/placement/command_preparation.h"
#include "linker/placement/master_segment_list.h"
#include "linker/placement/bank_distribution.h"
#include "linker/placement/duplicates.h"
#include "linker/placement/fillers.h"
#include "linker/placement/packed_placement.h"
#include "linker/placement/packed_segments.h"
#include "linker/placement/placement_command.h"
#include "linker/placement/segment_size.h"
#include "linker/placement/sequential_placement.h"
#include "linker/placement/used_ranges.h"

namespace linker {
namespace {

constexpr std::uint8_t kBitCode = 5;

// The group records live as long as the command list they belong to.
PlacementRangeGroups range_groups;

struct SegmentChain {
  segment_record* head = nullptr;
  segment_record* tail = nullptr;
  void Append(segment_record* s) {
    s->next_segment = nullptr;
    if (tail == nullptr) {
      head = s;
    } else {
      tail->next_segment = s;
    }
    tail = s;
  }
  void AppendList(const SegmentChain& other) {
    if (other.head == nullptr) return;
    if (tail == nullptr) {
      head = other.head;
    } else {
      tail->next_segment = other.head;
    }
    tail = other.tail;
  }
};

// A list linked through next_segment, with its tail.
SegmentChain chain_of(segment_record* head) {
  SegmentChain chain;
  chain.head = head;
  chain.tail = head;
  while (chain.tail != nullptr && chain.tail->next_segment != nullptr) {
    chain.tail = chain.tail->next_segment;
  }
  return chain;
}

// The first part with contents among the command's segments.
segment_record* first_content_part_of(const placement_command& command) {
  for (const segment_name_node* node : command.names) {
    if (node == nullptr) continue;
    for (segment_record* p = node->first_record; p != nullptr; p = p->next_in_name) {
      if ((p->flags_a & kPartHasContents) != 0) return p;
    }
  }
  return nullptr;
}

bool has_parts(const segment_record* first) {
  return first != nullptr && first->kind != kSegmentPlacement;
}

// Only free space: what is reserved leaves the working ranges, area by
// area.
void take_out_used(UsedRangesTable& used, AreaRangeVector& working) {
  std::vector<VoArea> areas;
  for (const AreaRange& r : working) {
    const VoArea area = r.area.IsNull() ? r.area : VoArea::Canonical(r.area);
    if (std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
  }
  for (VoArea area : areas) remove_used_ranges(used.ListFor(area), working);
}

// The command's segments as first records linked through next_segment;
// a segment that an earlier command of this pass placed is not placed
// again.
SegmentChain command_segments(const placement_command& command,
                              std::unordered_set<const segment_name_node*>& seen) {
  SegmentChain chain;
  for (segment_name_node* node : command.names) {
    if (node == nullptr || node->first_record == nullptr) continue;
    if (!seen.insert(node).second) continue;
    segment_record* first = order_keep_together(node->first_record);
    chain.Append(first);
  }
  return chain;
}

const CheckedInt64 kFarPage = CheckedInt64::FromUnsigned64(0x10000);

}  // namespace

bool is_far_type(std::uint8_t type) { return type == 8 || type == 10 || type == 14; }

// Far segments must not cross a 64 KB boundary: the ranges are cut at
// every boundary, in range order, until the pieces hold three times what
// the command places.
AreaRangeVector far_pieces(const AreaRangeVector& ranges, bool downward,
                           const CheckedInt64& limit) {
  const CheckedInt64 one = CheckedInt64::One();
  AreaRangeVector pieces;
  CheckedInt64 total;
  for (const AreaRange& r : ranges) {
    if (r.IsEmpty() || r.Last() < r.First()) continue;
    CheckedInt64 p = downward ? r.Last() : r.First();
    while (downward ? r.First() <= p : p <= r.Last()) {
      CheckedInt64 lo, hi;
      if (downward) {
        lo = std::max(r.First(), CheckedInt64::AlignDown(p, kFarPage));
        hi = p;
      } else {
        lo = p;
        hi = std::min(r.Last(), CheckedInt64::AlignDown(p, kFarPage) + kFarPage - one);
      }
      pieces.push_back(AreaRange::FromOffsets(OffsetRange::FromFirstLast(lo, hi), r.area, r.flag));
      total += hi - lo + one;
      if (limit <= total) return pieces;
      p = downward ? lo - one : hi + one;
    }
  }
  return pieces;
}

// The full ranges continue where the first piece with room left starts.
void consume_far_pieces(AreaRangeVector& full, const AreaRangeVector& pieces, bool downward) {
  if (pieces.empty()) {
    full.clear();
    return;
  }
  const AreaRange& piece = pieces.front();
  for (std::size_t i = 0; i < full.size(); ++i) {
    const AreaRange& r = full[i];
    if (r.area != piece.area || r.IsEmpty() || piece.First() < r.First() ||
        r.Last() < piece.Last()) {
      continue;
    }
    const AreaRange kept = AreaRange::FromOffsets(
        downward ? OffsetRange::FromFirstLast(r.First(), piece.Last())
                 : OffsetRange::FromFirstLast(piece.First(), r.Last()),
        r.area, r.flag);
    full.erase(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(i));
    full.front() = kept;
    return;
  }
  full.clear();
}

namespace {

CheckedInt64 chain_size(segment_record* head) {
  CheckedInt64 total;
  for (segment_record* s = head; s != nullptr; s = s->next_segment) {
    total += total_segment_size_all(s);
  }
  return total;
}

void place_sequential(placement_command& command, SegmentChain& chain, UsedRangesTable& used,
                      bool final_placement, AreaRange* overflow, AreaRangeVector& working) {
  const bool downward = command.range_direction == kRangesDownward;
  bool split = command.split == kPlacementOn;
  if (downward) std::reverse(working.begin(), working.end());
  const bool far = !split && is_far_type(chain.head->segment_type);
  AreaRangeVector pieces;
  if (far) {
    pieces = far_pieces(working, downward, chain_size(chain.head) * CheckedInt64::FromUnsigned32(3));
    split = true;
  }
  AreaRangeVector& target = far ? pieces : working;
  SequentialRun run{used, &command, target, command.range_direction, final_placement, overflow};
  place_sequential_command(run, split, chain.head);
  if (far) consume_far_pieces(working, pieces, downward);
  if (downward) std::reverse(working.begin(), working.end());
}

// Packed commands leave the group's remaining ranges alone: what they
// placed is in the used-ranges table, which later commands subtract.
// False for a packed command whose blocks did not fit (error 104).
bool place_command(placement_command& command, SegmentChain& chain, UsedRangesTable& used,
                   bool final_placement, AreaRange* overflow, PackResults& packed) {
  placement_range_group* group = command.range_group;
  AreaRangeVector working =
      group != nullptr && group->has_remaining ? group->remaining : command.ranges;
  if (command.hard_placement != kPlacementOn && !working.empty()) take_out_used(used, working);
  if (command.kind == kPlacementPacked) {
    if (command.range_direction == kRangesDownward) std::reverse(working.begin(), working.end());
    if (relay_packing()) {
      return place_packed_command_relay(command, working, chain.head, used, packed,
                                        final_placement, overflow);
    }
    return place_packed_command(command, working, chain.head, used, packed, final_placement,
                                overflow);
  }
  place_sequential(command, chain, used, final_placement, overflow, working);
  if (group != nullptr) {
    group->remaining = working;
    group->has_remaining = true;
  }
  return true;
}

// Far segments carry the mark on their names for the outputs.
void mark_far_names(const placement_command& command) {
  if (!is_far_type(static_cast<std::uint8_t>(command.segment_type))) return;
  for (segment_name_node* node : command.names) {
    if (node != nullptr) node->flags |= kSegmentNameFar;
  }
}

// A split command cuts its segments into runs: a segment that must stay
// together becomes runs of one part each instead.
void runs_for_split_commands(placement_command* commands) {
  for (placement_command* c = commands; c != nullptr; c = c->next) {
    if (c->kind != kPlacementSequential || c->split != kPlacementOn) continue;
    for (segment_name_node* node : c->names) {
      if (node == nullptr) continue;
      bool keep = false;
      for (segment_record* p = node->first_record; p != nullptr; p = p->next_in_name) {
        keep = keep || (p->flags_a & kPartKeepTogether) != 0;
      }
      if (!keep) continue;
      for (segment_record* p = node->first_record; p != nullptr; p = p->next_in_name) {
        p->flags_a = (p->flags_a & ~kPartKeepTogether) | kPartEndsRun;
      }
    }
  }
}

// Big-endian rx code is written as bi-endian code, which needs code
// segments aligned to 4 bytes at both ends; the driver settles the byte
// order once the modules are read. Checked once per run.
void check_rx_code_alignment(placement_command* commands) {
  if (selected_cpu_row() != kCpuRowRx) return;
  if (!bi_endian_code_output()) return;
  std::string names;
  for (placement_command* c = commands; c != nullptr; c = c->next) {
    for (segment_name_node* node : c->names) {
      const segment_record* first = node != nullptr ? node->first_record : nullptr;
      if (first == nullptr || base_segment_type(first->segment_type) != 1) continue;
      if (first->alignment >= 2 || node->alignment >= 2) continue;
      names += std::string("\t") + node->name + "\n";
    }
  }
  if (names.empty()) return;
  diag_text_arg(3, kCpuTable[kCpuRowRx].name);
  diag_number_arg(6, 4);
  diag_text_arg(4, "\n" + names);
  report_error(172);
}

segment_record* new_alignment_part(segment_name_node* node, const segment_record* model) {
  module_record& module = *get_internal_module(kInternalAbsEntries);
  // The part number is given when the part joins the module.
  segment_record* part = create_segment_record_M06(model->kind, node, node->alignment, false, 0,
                                                   model->open_closed, &module, 0, 0,
                                                   model->segment_type);
  part->flags_a |= kPartEndsRun;
  append_internal_part(module, part);
  return part;
}

// "|align|" after a segment name: an empty part with the alignment leads the
// segment, and with the closing bar a second one ends it, so that the
// segment starts and ends on the alignment. Once per run.
void add_alignment_parts(placement_command* commands) {
  for (placement_command* c = commands; c != nullptr; c = c->next) {
    for (segment_name_node* node : c->names) {
      if (node == nullptr || node->alignment == 0) continue;
      segment_record* first = node->first_record;
      if (first == nullptr || first->kind == kSegmentPlacement) continue;
      segment_record* lead = new_alignment_part(node, first);
      lead->next_in_name = first;
      lead->next_segment = first->next_segment;
      lead->range = first->range;
      lead->reserve = first->reserve;
      lead->stack = first->stack;
      lead->bank_flag = first->bank_flag;
      lead->bank_kind = first->bank_kind;
      set_segment_side(*lead, &segment_side_data::duplicate_data, segment_side_or_none(*first).duplicate_data);
      first->reserve = 0;
      node->first_record = lead;
      if (!node->pad_at_end && (node->flags & kSegmentNamePadAtEnd) == 0) continue;
      segment_record* tail = new_alignment_part(node, first);
      segment_record* last = lead;
      while (last->next_in_name != nullptr) last = last->next_in_name;
      last->next_in_name = tail;
      node->last_record = tail;
    }
  }
}

}  // namespace

AreaRange overflow_area() {
  const CheckedInt64 first = CheckedInt64::FromUnsigned64(0x100000000u);
  const CheckedInt64 size = CheckedInt64::FromUnsigned64(0x200000000u);
  return AreaRange::FromOffsets(OffsetRange::FromFirstLast(first, first + size - CheckedInt64::One()),
                                VoArea::FromKind(OgSegmentConstants::CODE));
}

void reserve_absolute_content(UsedRangesTable& used, segment_record* absolute_segments,
                              bool final_placement) {
  const CheckedInt64 one = CheckedInt64::One();
  for (segment_record* s = absolute_segments; s != nullptr; s = s->next_segment) {
    AreaAddress bit;
    if (one < s->size && used.SharesSpaceWithBitArea(s->address) &&
        byte_to_bit_address(&bit, s->address)) {
      const CheckedInt64 bits = s->size * CheckedInt64::FromUnsigned32(8);
      used.Reserve(bit.offset, bit.offset + bits - one, bit.area, s, nullptr);
    }
    used.Reserve(s->address.offset, s->address.offset + s->size - one, s->address.area, s, nullptr);
    if (!s->size.IsZero()) reserve_duplicates(s->address, s, s->size, used, final_placement);
  }
  const VoArea code = VoArea::FromKind(OgSegmentConstants::CODE);
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (m->load_state != 1) continue;
      for (const AreaRange& block : module_absolute_areas(*m)) {
        if (block.IsEmpty()) continue;
        used.Reserve(block.First(), block.Last(), code, nullptr, m);
      }
    }
  }
}

segment_record* run_placement_commands(placement_command*& commands, UsedRangesTable& used,
                                       bool final_placement) {
  if (commands != nullptr && !commands->prepared) {
    runs_for_split_commands(commands);
    commands = prepare_placement_commands(commands, range_groups);
    check_rx_code_alignment(commands);
    add_alignment_parts(commands);
  }
  // Every pass starts from the same program: the relay search places the
  // commands again and again before the final placement.
  for (placement_command* c = commands; c != nullptr; c = c->next) {
    c->first_content_part = first_content_part_of(*c);
    if (c->range_group != nullptr) c->range_group->has_remaining = false;
    for (segment_name_node* node : c->names) {
      for (segment_record* p = node->first_record; p != nullptr; p = p->next_in_name) {
        p->flags_b &= static_cast<std::uint8_t>(~(kPartPlaced | kPartOverflowPlaced));
      }
    }
  }
  AreaRange overflow = overflow_area();
  PackResults packed;
  bool bits_mirrored = false;
  std::unordered_set<const segment_name_node*> seen;
  SegmentChain result;
  for (placement_command* c = commands; c != nullptr; c = c->next) {
    SegmentChain chain = command_segments(*c, seen);
    segment_record* first = chain.head;
    if (first == nullptr) continue;
    if (!bits_mirrored && has_parts(first) && first->segment_type != kBitCode) {
      used.MirrorBitRanges();
      bits_mirrored = true;
    }
    if (!has_parts(first)) continue;
    if (final_placement) mark_far_names(*c);
    const bool placed =
        place_command(*c, chain, used, final_placement, final_placement ? nullptr : &overflow, packed);
    // Packed segments join the list once formed; the segments of a packed
    // command that failed (the run goes on after "-B") keep their place in
    // it so that every part still gets an address.
    if (final_placement && (c->kind != kPlacementPacked || !placed)) result.AppendList(chain);
  }
  if (!final_placement) return nullptr;
  SegmentChain packed_segments;
  for (segment_record* s = form_packed_segments(packed); s != nullptr;) {
    segment_record* next = s->next_segment;
    packed_segments.Append(s);
    s = next;
  }
  result.AppendList(packed_segments);
  return result.head;
}

segment_record* place_all_segments(segment_record* absolute_segments, bool final_placement) {
  install_address_space_rule();
  // Segments that no command names lead the master list; take them before
  // the commands relink the next-segment links. Banked segments follow
  // them as the banks they were spread over.
  std::vector<segment_record*> unnamed;
  if (final_placement) {
    std::unordered_set<const segment_name_node*> named;
    for (placement_command* c = placement_commands(); c != nullptr; c = c->next) {
      named.insert(c->names.begin(), c->names.end());
    }
    for (const banked_segment& banked : banked_segments()) named.insert(banked.node);
    for (segment_record* s = segment_list(); s != nullptr; s = s->next_segment) {
      if (s->name_node == nullptr || named.count(s->name_node) == 0) unnamed.push_back(s);
    }
  }
  UsedRangesTable used(&address_sharing_table());
  reserve_absolute_content(used, absolute_segments, final_placement);
  placement_command* commands = placement_commands();
  segment_record* placed = run_placement_commands(commands, used, final_placement);
  set_placement_commands(commands);
  if (!final_placement) return nullptr;
  SegmentChain result;
  result.AppendList(chain_of(placed));
  for (segment_record* s = absolute_segments; s != nullptr; s = s->next_segment) {
    make_duplicates(s);
  }
  result.AppendList(chain_of(take_placement_fillers()));
  result.AppendList(chain_of(place_fillers(used, commands, result.head)));
  reset_master_segment_list();
  SegmentChain leading;
  for (segment_record* s : unnamed) {
    if ((s->flags_a & kPartHasContents) == 0) s->flags_b |= kPartEmptyUnplaced;
    leading.Append(s);
  }
  append_to_master_list(leading.head);
  append_to_master_list(bank_segment_list());
  append_to_master_list(result.head);
  return result.head;
}

}  // namespace linker
