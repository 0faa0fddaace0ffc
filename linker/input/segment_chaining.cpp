/*
 * Links the segment parts of loaded modules into two lists joined through next_segment: the first
 * record of each segment name, and the absolute parts. A name's further parts hang behind its
 * first record through next_in_name. chain_segment_parts empties both lists, enters the placement
 * declarations, walks files, modules and parts in order, and then has check_segment_type put real
 * parts in place of declarations and compare kinds. The name nodes carry first_record and
 * last_record between these steps, so the declarations must be listed before the parts are
 * chained.
 */
#include "linker/input/segment_chaining.h"

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/placement_options.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_reading.h"
#include "linker/input/name_trees.h"

namespace linker {
namespace {

struct RecordList {
  segment_record* head = nullptr;
  segment_record* tail = nullptr;
  // Overwrites next_segment, so a record can stand in just one of the two lists at a time.
  void Append(segment_record* record) {
    record->next_segment = nullptr;
    if (tail != nullptr) {
      tail->next_segment = record;
    } else {
      head = record;
    }
    tail = record;
  }
};

RecordList segments;
RecordList absolute_parts;

void append_to_chain(segment_name_node& node, segment_record* part) {
  part->next_in_name = nullptr;
  if (node.last_record != nullptr) node.last_record->next_in_name = part;
  node.last_record = part;
}

// The placement declarations the options made start the segment list.
void list_declarations() {
  for_each_segment_name([](segment_name_node* node) {
    segment_record* first = node->first_record;
    if (first == nullptr || first->kind != kSegmentPlacement) return;
    // first_record later passes to a real part, so the node remembers the declaration separately.
    if (node->placement_declaration == nullptr) node->placement_declaration = first;
    // Cuts the chain back to the declaration alone; parts are then appended directly behind it.
    first->next_in_name = nullptr;
    node->last_record = first;
    segments.Append(first);
  });
}

void chain_part(segment_record* part) {
  segment_name_node& node = *part->name_node;
  if (part->overlayable != 0 && part->kind != kSegmentRelocatable) {
    diag_text_arg(3, node.name);
    report_error(84);
  }
  // An absolute part leaves before its name node is touched, so it joins no chain and needs no
  // declaration. Its type keeps the low five bits: 0x23 becomes 0x03.
  if ((part->flags_a & kPartIsAbsolute) != 0) {
    part->segment_type &= 0x1F;
    absolute_parts.Append(part);
    return;
  }
  segment_record* first = node.first_record;
  if (first != nullptr) {
    append_to_chain(node, part);
    // The first record decides the segment type of the whole chain.
    part->segment_type = first->segment_type;
    if (part->overlayable != first->overlayable && first->kind != kSegmentPlacement) {
      diag_text_arg(3, node.name);
      report_error(82);
    }
    return;
  }
  // The name has neither a declaration nor an earlier part. After error 72 the part still becomes
  // the first record, so later parts of the name chain behind it without repeating the error.
  diag_text_arg(3, node.name);
  report_error(72);
  node.first_record = part;
  node.last_record = part;
  part->next_in_name = nullptr;
  segments.Append(part);
}

const char* module_of(const segment_record& record) {
  return record.module != nullptr ? module_name_text(record.module) : "-NONE-";
}

// The first part takes the declaration's place in the list.
segment_record* replace_declaration(segment_record* declaration, segment_record* previous,
                                    segment_record*& head, segment_record*& tail) {
  segment_record* part = declaration->next_in_name;
  while (part != nullptr && part->kind == kSegmentPlacement) part = part->next_in_name;
  // A chain of declarations alone keeps its declaration in the list.
  if (part == nullptr) return declaration;
  part->reserve = declaration->reserve;
  part->stack = declaration->stack;
  part->bank_flag = declaration->bank_flag;
  part->range = declaration->range;
  part->origin = declaration->origin;
  part->bank_kind = declaration->bank_kind;
  part->segment_type = declaration->segment_type;
  segment_name_node& node = *declaration->name_node;
  node.first_record = part;
  // With a list A, D, C and P the first part behind declaration D, the list becomes A, P, C. P
  // keeps its own next_in_name, so the rest of the chain follows it.
  part->next_segment = declaration->next_segment;
  if (previous != nullptr) {
    previous->next_segment = part;
  } else {
    head = part;
  }
  if (tail == declaration) tail = part;
  return part;
}

void check_chain(segment_record& first) {
  segment_record* before = &first;
  for (segment_record* part = first.next_in_name; part != nullptr; part = before->next_in_name) {
    if (part->kind == kSegmentPlacement) {
      // before stays where it is, so the loop next looks at the new successor and copes with
      // several declarations in a row.
      before->next_in_name = part->next_in_name;
      if (first.name_node->last_record == part) first.name_node->last_record = before;
      continue;
    }
    if (part->kind != first.kind) {
      diag_text_arg(3, first.name_node->name);
      diag_text_arg(4, module_of(first));
      diag_text_arg(5, segment_kind_name(first.kind));
      diag_text_arg(10, module_of(*part));
      diag_text_arg(12, segment_kind_name(part->kind));
      report_error(124);
      // Taking over the first record's kind after the error leaves the chain uniform.
      part->kind = first.kind;
    }
    before = part;
  }
}

}  // namespace

const char* segment_kind_name(std::uint8_t kind) {
  switch (kind) {
    case kSegmentRelocatable: return "RELOCATABLE";
    case kSegmentStack: return "STACK";
    case kSegmentCommon: return "COMMON";
    default: return "???";
  }
}

void check_segment_type(segment_record*& head, segment_record*& tail) {
  segment_record* previous = nullptr;
  for (segment_record* s = head; s != nullptr; s = s->next_segment) {
    // s must become the replacement, since both the walk and previous go on from the record that
    // is now in the list.
    if (s->kind == kSegmentPlacement) s = replace_declaration(s, previous, head, tail);
    check_chain(*s);
    previous = s;
  }
}

void chain_segment_parts() {
  absolute_parts = RecordList{};
  segments = RecordList{};
  list_declarations();
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (m->load_state != 1) continue;
      for (segment_record* part = m->first_part; part != nullptr; part = part->next_in_module) {
        // declare_part also links a module's parts through next_segment; that old link is cleared,
        // even for a suppressed part.
        part->next_segment = nullptr;
        if ((part->flags_b & kPartSuppressed) != 0) continue;
        chain_part(part);
      }
    }
  }
  check_segment_type(segments.head, segments.tail);
  for (const banked_segment& banked : banked_segments()) {
    segment_record* head = banked.node->first_record;
    if (head == nullptr) continue;
    segment_record* tail = head;
    segment_record* saved_next = head->next_segment;
    // The check follows next_segment, so the record is cut off to form a list of one. The link
    // goes back on whichever record heads that list afterwards.
    head->next_segment = nullptr;
    check_segment_type(head, tail);
    head->next_segment = saved_next;
  }
}

segment_record* segment_list() { return segments.head; }
segment_record* absolute_parts_list() { return absolute_parts.head; }

void reset_segment_chaining() {
  segments = RecordList{};
  absolute_parts = RecordList{};
}

}  // namespace linker
