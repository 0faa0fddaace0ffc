/*
 * Turns a linked list of placement commands into the order in which they run, relinking the same
 * nodes through their next pointers. Names without content records leave first, the rest is sorted
 * by order number, ranges pass down to commands that have none, and only then do hard and BIT
 * commands move ahead. Inheritance must sit between the two sorts because it takes ranges from the
 * preceding command. The last two functions work on a single segment: they reorder its parts and
 * carry what the segment keeps in its first record over to the new head.
 */
#include "linker/placement/command_preparation.h"

#include <algorithm>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_types.h"
#include "linker/placement/list_sort.h"
#include "linker/placement/placement_command.h"
#include "linker/placement/placement_texts.h"

namespace linker {
namespace {

constexpr std::uint8_t kBitCode = 5;

placement_command*& next_of(placement_command* c) { return c->next; }

std::size_t count_of(placement_command* first) {
  std::size_t n = 0;
  for (placement_command* c = first; c != nullptr; c = c->next) ++n;
  return n;
}

template <class Before>
placement_command* stable_sort_commands(placement_command* first, Before before) {
  const std::size_t n = count_of(first);
  if (n < 2) return first;
  return list_merge_sort(n, first, next_of, before);
}

// Looks at the first record alone; a name without any record counts as well.
bool definition_only(const segment_name_node* node) {
  const segment_record* first = node->first_record;
  return first == nullptr || first->kind == kSegmentPlacement;
}

bool name_referenced(const segment_name_node* node) {
  return node->referenced || (node->flags & kSegmentNameReferenced) != 0;
}

bool first_segment_is_bit(const placement_command& command) {
  const segment_record* first = first_command_segment(command);
  return first != nullptr && first->segment_type == kBitCode;
}

VoArea command_area(const placement_command& command) {
  return VoArea::FromKind(segment_type_index_from_code(command.segment_type));
}

}  // namespace

segment_record* first_command_segment(const placement_command& command) {
  for (segment_name_node* node : command.names) {
    if (node != nullptr && node->first_record != nullptr) return node->first_record;
  }
  return nullptr;
}

placement_command* drop_definition_only_segments(placement_command* first) {
  placement_command* head = nullptr;
  // tail addresses the link to write next, so dropping the first command needs no special case.
  placement_command** tail = &head;
  for (placement_command* c = first; c != nullptr;) {
    placement_command* next = c->next;
    std::erase_if(c->names, [](const segment_name_node* node) {
      return node == nullptr || (definition_only(node) && !name_referenced(node));
    });
    if (!c->names.empty()) {
      *tail = c;
      tail = &c->next;
    }
    c = next;
  }
  *tail = nullptr;
  return head;
}

placement_command* sort_by_order_number(placement_command* first) {
  return stable_sort_commands(first, [](const placement_command* a, const placement_command* b) {
    return a->order_number < b->order_number;
  });
}

void inherit_placement_ranges(placement_command* first, PlacementRangeGroups& groups) {
  AreaRangeVector current;
  placement_range_group* group = nullptr;
  bool previous_bit = false;
  for (placement_command* c = first; c != nullptr; c = c->next) {
    const bool bit = first_segment_is_bit(*c);
    if (!c->ranges.empty()) {
      current = c->ranges;
      // Commands keep pointers to their groups; a deque leaves those valid when further groups are
      // appended, which a vector would not.
      group = &groups.emplace_back();
      c->range_group = group;
      previous_bit = bit;
      continue;
    }
    // With nothing to inherit the command gets error 130 and an empty range list. Later commands
    // without ranges then share this group silently, and the empty test below keeps front() from
    // being called on an empty list.
    if (group == nullptr) {
      diag_text_arg(3, c->option_text);
      diag_text_arg(4, c->argument);
      report_error(130);
      group = &groups.emplace_back();
    } else if (!current.empty() &&
               VoArea::Canonical(command_area(*c)) != VoArea::Canonical(current.front().area)) {
      diag_text_arg(3, range_list_text(current));
      diag_text_arg(4, c->option_text);
      diag_text_arg(5, c->argument);
      report_warning(64);
      // The offsets stay and only the area changes. The change is made in current, so following
      // commands of the same area inherit it without another warning; the new group keeps their
      // free space apart from that of the old area.
      for (AreaRange& range : current) range.area = command_area(*c);
      group = &groups.emplace_back();
    }
    c->ranges = current;
    c->range_group = group;
    // Compared with the command directly before, whether its ranges were given or inherited. The
    // flag starts as false, so a BIT command at the head without ranges gets error 127 besides
    // 130.
    if (bit != previous_bit) {
      diag_text_arg(3, c->option_text);
      diag_text_arg(4, c->argument);
      report_error(127);
    }
    previous_bit = bit;
  }
}

placement_command* sort_hard_and_bit_first(placement_command* first) {
  // The less important key is sorted first and the stable second sort preserves it, giving hard
  // BIT, other hard, BIT, then the rest.
  first = stable_sort_commands(first, [](const placement_command* a, const placement_command* b) {
    return first_segment_is_bit(*a) && !first_segment_is_bit(*b);
  });
  return stable_sort_commands(first, [](const placement_command* a, const placement_command* b) {
    return a->hard_placement == kPlacementOn && b->hard_placement != kPlacementOn;
  });
}

placement_command* prepare_placement_commands(placement_command* first,
                                              PlacementRangeGroups& groups) {
  first = drop_definition_only_segments(first);
  first = sort_by_order_number(first);
  inherit_placement_ranges(first, groups);
  first = sort_hard_and_bit_first(first);
  for (placement_command* c = first; c != nullptr; c = c->next) c->prepared = true;
  return first;
}

segment_record* relink_parts(segment_record* first, const std::vector<segment_record*>& parts) {
  if (parts.empty()) return first;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) parts[i]->next_in_name = parts[i + 1];
  parts.back()->next_in_name = nullptr;
  segment_record* head = parts.front();
  if (head == first) return first;
  // From here the old first record becomes an ordinary part. Its reserve is cleared so that it is
  // not counted twice. The preceding segment still links to the old record, so callers must put
  // the returned head in its place.
  head->next_segment = first->next_segment;
  head->range = first->range;
  head->reserve = first->reserve;
  first->reserve = 0;
  if (segment_name_node* node = first->name_node) {
    node->first_record = head;
    node->last_record = parts.back();
  }
  return head;
}

segment_record* order_keep_together(segment_record* first) {
  if (first == nullptr) return first;
  std::vector<segment_record*> parts;
  bool keep = false;
  for (segment_record* p = first; p != nullptr; p = p->next_in_name) {
    parts.push_back(p);
    // One marked part is enough to reorder the whole chain.
    if ((p->flags_a & kPartKeepTogether) != 0) keep = true;
  }
  if (!keep) return first;
  // Alignments 0, 2, 1, 2 become 2, 2, 1, 0, and parts of equal alignment keep their order.
  std::stable_sort(parts.begin(), parts.end(), [](const segment_record* a, const segment_record* b) {
    return a->alignment > b->alignment;
  });
  return relink_parts(first, parts);
}

}  // namespace linker
