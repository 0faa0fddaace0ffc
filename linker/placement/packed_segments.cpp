/*
 * Turns placed blocks into segments by sorting them by address, grouping neighbours and relinking
 * each group's parts into one chain. form_packed_segments drives the work: joins decides where a
 * group ends, chain_group links the parts, and the group then gets a made-up name or keeps its old
 * one. The blocks are only read, but the part records and name nodes behind them are rewritten.
 * The name counters and the table of source names outlive a call, so they must be cleared between
 * runs.
 */
#include "linker/placement/packed_segments.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "linker/input/name_trees.h"
#include "linker/input/object_model.h"
#include "linker/placement/fillers.h"

namespace linker {
namespace {

// Both limits are compared before the closing ">" is added. A name that is not the last may bring
// the text to 28 characters, which leaves room for ".." and ">" within 31; the last name may bring
// it to 30.
constexpr std::size_t kNameLimit = 29;      // for every name but the last
constexpr std::size_t kLastNameLimit = 31;  // the last name may use the ">" room

// Per base name, the next number to give (first: 1).
std::map<std::string, int> base_name_counters;
// Looked up by part, never walked.
std::unordered_map<const segment_record*, segment_name_node*> source_names;

bool takes_space(const segment_record* part) {
  return !part->size.IsZero() || part->reserve != 0;
}

bool joins(const pack_item& block, const pack_item* previous) {
  if (previous == nullptr || block.moved) return false;
  if (block.kind == kPackSegment || previous->kind == kPackSegment) return false;
  // The first part stands for its whole block: only its segment type and side data are compared.
  const segment_record* a = previous->parts.front();
  const segment_record* b = block.parts.front();
  if (a->segment_type != b->segment_type) return false;
  if (!(block.start.area == previous->start.area)) return false;
  // Blocks join only when this one starts at the first aligned offset behind the previous one.
  // With a previous block at 0x100 of size 5 and alignment 2 (4 bytes), the end 0x105 rounds up to
  // 0x108; a block at 0x10C starts a new group.
  const CheckedInt64 end = previous->start.offset + previous->size;
  if (!(block.start.offset == CheckedInt64::AlignUp(end, CheckedInt64::PowerOfTwo(block.alignment)))) {
    return false;
  }
  return segment_side_or_none(*a).duplicate_data == segment_side_or_none(*b).duplicate_data;
}

// With relays, the references were decided on the test placement. A gap
// between two joined blocks that opened since (the first block shrank, or
// a block that lay there is gone) is filled as "-H" asks; the alignment
// gaps the test placement had as well are left as packing leaves them.
bool gap_is_new(const pack_item& previous, const pack_item& block, const CheckedInt64& end) {
  // Without a test position for both blocks there is no earlier gap to compare with, so the gap
  // counts as new.
  if (!previous.tested || !block.tested) return true;
  // A gap that grew is new: blocks tested at 0x100 (size 6) and 0x108 were 2 bytes apart, so a gap
  // of 4 now counts. If the gap did not grow, it is still new when a block since gone or moved
  // covered part of it.
  const CheckedInt64 before = block.test_start.offset - (previous.test_start.offset + previous.test_size);
  if (before < block.start.offset - end) return true;
  return packed_before_in(block.start.area, end, block.start.offset - CheckedInt64::One());
}

void fill_new_gaps(const std::vector<const pack_item*>& group) {
  for (std::size_t k = 1; k < group.size(); ++k) {
    const pack_item& previous = *group[k - 1];
    const pack_item& block = *group[k];
    if (previous.parts.empty()) continue;
    const CheckedInt64 end = previous.start.offset + previous.size;
    // Blocks that touch have no gap. Otherwise the filler covers the end up to the byte before the
    // next block, both inclusive: end 0x204 and start 0x208 give 0x204 to 0x207.
    if (!(end < block.start.offset) || !gap_is_new(previous, block, end)) continue;
    const VoArea area = block.start.area;
    note_placement_filler(fill_gap(previous.parts.back(), AreaAddress(end, area),
                                   AreaAddress(block.start.offset - CheckedInt64::One(), area),
                                   true));
  }
}

// The group's parts in address order behind its first part.
segment_record* chain_group(const std::vector<const pack_item*>& group) {
  segment_record* head = nullptr;
  segment_record* tail = nullptr;
  for (const pack_item* block : group) {
    for (segment_record* part : block->parts) {
      if (tail == nullptr) {
        head = part;
      } else {
        tail->next_in_name = part;
      }
      tail = part;
    }
  }
  // The last part may still link to a part of its old segment that now belongs to another group;
  // without this cut the chain would run on into it.
  if (tail != nullptr) tail->next_in_name = nullptr;
  return head;
}

segment_record* last_of_chain(segment_record* first) {
  segment_record* last = first;
  while (last->next_in_name != nullptr) last = last->next_in_name;
  return last;
}

// A group of one block keeps its segment name; the first such group in
// memory order becomes the name's segment.
void keep_name(segment_record* head, std::unordered_set<segment_name_node*>& kept) {
  segment_name_node* node = head->name_node;
  // Later groups with the same name leave the node alone, so its first and last record both
  // describe the first group.
  if (node == nullptr || !kept.insert(node).second) return;
  node->first_record = head;
  node->last_record = last_of_chain(head);
}

}  // namespace

std::string packed_segment_base_name(const segment_record* first) {
  std::vector<std::string> names;
  for (const segment_record* p = first; p != nullptr; p = p->next_in_name) {
    if (p->kind == kSegmentPlacement || !takes_space(p)) continue;
    // A part that was renamed before contributes its original name, so made-up names do not nest.
    const segment_name_node* node = packed_source_name(p);
    if (node == nullptr) node = p->name_node;
    if (node != nullptr && node->name != nullptr) names.emplace_back(node->name);
  }
  // Sorting makes the text independent of the address order and brings equal names together, which
  // std::unique needs.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string text = "<";
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t separator = i == 0 ? 0 : 1;
    const std::size_t limit = i + 1 == names.size() ? kLastNameLimit : kNameLimit;
    // Three names of 12 characters bring the text to 13, then 26; the third would make 39, so ".."
    // and ">" end it at 29 characters.
    if (text.size() + separator + names[i].size() < limit) {
      if (separator != 0) text += ',';
      text += names[i];
      continue;
    }
    if (text.size() < kNameLimit) text += "..";
    break;
  }
  text += '>';
  return text;
}

namespace {

// A new first part carries what the segment's first record carried.
void take_segment_attributes(segment_record* first, const segment_record* model) {
  if (model == nullptr || model == first) return;
  first->segment_type = model->segment_type;
  first->stack = model->stack;
  first->bank_flag = model->bank_flag;
  first->bank_kind = model->bank_kind;
}

}  // namespace

void invent_name_for_packed_segment(segment_record* first) {
  // form_packed_segments clears this link and copies from its saved models beforehand; a chain
  // handed in with its name's first record intact gets the attributes here.
  if (first->name_node != nullptr) take_segment_attributes(first, first->name_node->first_record);
  const std::string base = packed_segment_base_name(first);
  int& counter = base_name_counters.try_emplace(base, 1).first->second;
  segment_name_node* node = nullptr;
  // An object file may already use the made-up name: take the next number.
  while (node == nullptr) {
    // The counter advances on every attempt, so a number that turned out to be taken is not tried
    // again for this base name.
    const std::string name = base + " " + std::to_string(counter++);
    SegmentNameLookup found = find_or_insert_segment_name(false, name);
    if (found.node->first_record == nullptr && !found.had_part) node = found.node;
  }
  node->packed_name = true;
  node->first_record = first;
  segment_record* before = nullptr;
  for (segment_record* part = first; part != nullptr;) {
    segment_record* next = part->next_in_name;
    // Placement declarations drop out of the chain unless they lead it. The first part is never
    // skipped, so before is set by the time it is used.
    if (part->kind == kSegmentPlacement && part != first) {
      before->next_in_name = next;
      part = next;
      continue;
    }
    // Only the first renaming is recorded, which keeps the name from before packing even if the
    // part is renamed again.
    if (part->name_node != nullptr && source_names.count(part) == 0) {
      source_names.emplace(part, part->name_node);
    }
    part->name_node = node;
    part->flags_b |= kPartPackedMember;
    if (part != first) part->range = AreaRange();
    before = part;
    part = next;
  }
  node->last_record = before;
}

segment_name_node* packed_source_name(const segment_record* part) {
  auto found = source_names.find(part);
  return found == source_names.end() ? nullptr : found->second;
}

segment_record* form_packed_segments(PackResults& results) {
  std::vector<const pack_item*> blocks;
  std::unordered_set<segment_name_node*> packed_nodes;
  for (const pack_result& result : results) {
    for (const pack_item& block : result.blocks) {
      if (block.parts.empty()) continue;
      blocks.push_back(&block);
      for (segment_record* part : block.parts) {
        if (part->name_node != nullptr) packed_nodes.insert(part->name_node);
      }
    }
  }
  // Canonical areas bring different forms of one area together. Blocks with equal starts keep the
  // order of the packing results.
  std::stable_sort(blocks.begin(), blocks.end(), [](const pack_item* a, const pack_item* b) {
    const VoArea area_a = VoArea::Canonical(a->start.area);
    const VoArea area_b = VoArea::Canonical(b->start.area);
    if (!(area_a == area_b)) return area_a < area_b;
    return a->start.offset < b->start.offset;
  });
  std::vector<std::vector<const pack_item*>> groups;
  const pack_item* previous = nullptr;
  for (const pack_item* block : blocks) {
    // The first block has no predecessor, so joins returns false and opens the first group before
    // back() is used.
    if (!joins(*block, previous)) groups.emplace_back();
    groups.back().push_back(block);
    previous = block;
  }
  // Names all of whose parts end up in made-up segments have no segment
  // of their own any more.
  std::unordered_map<const segment_name_node*, const segment_record*> models;
  // The old first records are saved before the links are cleared, since the attributes are still
  // needed below. This must precede the group loop, which sets the links anew.
  for (segment_name_node* node : packed_nodes) {
    models.emplace(node, node->first_record);
    node->first_record = nullptr;
    node->last_record = nullptr;
  }
  std::unordered_set<segment_name_node*> kept;
  segment_record* head = nullptr;
  segment_record* tail = nullptr;
  for (const std::vector<const pack_item*>& group : groups) {
    if (relay_packing()) fill_new_gaps(group);
    segment_record* first = chain_group(group);
    first->range = AreaRange();
    // The lookup goes by the old name, so it has to come before the group is renamed.
    if (auto model = models.find(first->name_node); model != models.end()) {
      take_segment_attributes(first, model->second);
    }
    if (group.size() > 1) {
      invent_name_for_packed_segment(first);
    } else {
      keep_name(first, kept);
    }
    // The old link may lead to a segment outside the packed list; clearing it ends the list
    // properly at the last group.
    first->next_segment = nullptr;
    if (tail == nullptr) {
      head = first;
    } else {
      tail->next_segment = first;
    }
    tail = first;
  }
  return head;
}

void reset_packed_segments() {
  base_name_counters.clear();
  // The keys are record addresses, so entries kept from an earlier run could match new records at
  // the same addresses.
  source_names.clear();
}

}  // namespace linker
