/*
 * Repeats a placed segment at multiples of a fixed step, as records of an internal module that
 * point back to their source part. Copies first collect in a list shared by these functions, one
 * head per segment name; appending sorts them, chains them into the master list and empties the
 * collection. The source must have its final address beforehand, since each copy's address is
 * computed from it when the copy is made.
 */
#include "linker/placement/duplicates.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "linker/driver/segment_relation_options.h"
#include "linker/input/internal_modules.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_model.h"
#include "linker/input/object_records.h"
#include "linker/placement/address_pass.h"
#include "linker/placement/bank_distribution.h"
#include "linker/placement/master_segment_list.h"
#include "linker/placement/segment_size.h"

namespace linker {
namespace {

// The first record of every copy segment, in the order made.
std::vector<segment_record*> copies;

// Copy 2 of segment CONST is named ?DUPL-2-CONST. Cutting the source name at 200 characters keeps
// the result within the buffer for any copy number.
segment_name_node* copy_name(std::int64_t copy, const segment_record* source) {
  char name[240];
  std::snprintf(name, sizeof name, "?DUPL-%lld-%.200s", static_cast<long long>(copy),
                segment_name_of(source));
  return find_or_insert_segment_name(false, name).node;
}

// A copy of source at the address; joins the chain of its name (copies of
// the parts of one segment follow each other), else starts a segment.
void make_copy(std::int64_t copy, segment_record* source, const AreaAddress& at, bool absolute) {
  module_record& module = *get_internal_module(kInternalDuplicates);
  segment_name_node* node = copy_name(copy, source);
  segment_record* record =
      create_segment_record_M06(source->kind, node, 0, false, 0, source->open_closed, &module, 0, 0,
                                source->segment_type);
  append_internal_part(module, record);
  // Without duplicate data of its own a copy is never duplicated again: make_duplicates returns at
  // once for it.
  set_segment_side(*record, &segment_side_data::duplicate_data, nullptr);
  set_segment_side(*record, &segment_side_data::duplicate_source, source);
  record->address = at;
  record->size = source->size;
  record->flags_a |= kPartHasContents | kPartEndsRun;
  if (absolute) record->flags_a |= kPartIsAbsolute;
  record->flags_b |= kPartPlaced;
  if (node->first_record == nullptr) {
    node->first_record = record;
    copies.push_back(record);
  } else {
    node->last_record->next_in_name = record;
  }
  node->last_record = record;
}

}  // namespace

std::int64_t duplicate_copy_count(std::uint32_t count) {
  if (count != kDuplicateCountAllBanks) return count;
  // With 8 as the highest bank number this gives 7 copies. A result of zero or below makes none,
  // because the loop in make_duplicates starts at 1.
  return static_cast<std::int64_t>(highest_bank_number()) - 1;
}

void make_duplicates(segment_record* first) {
  if (first == nullptr || segment_side_or_none(*first).duplicate_data == nullptr) return;
  const auto* data = static_cast<const duplicate_record*>(segment_side_or_none(*first).duplicate_data);
  const std::int64_t count = duplicate_copy_count(data->count);
  const bool absolute = (first->flags_a & kPartIsAbsolute) != 0;
  // Copy 0 would be the source itself. A source at 0x18000 with a step of 0x10000 gets copies at
  // 0x28000, 0x38000 and so on.
  for (std::int64_t copy = 1; copy <= count; ++copy) {
    const CheckedInt64 step = data->increment * CheckedInt64::FromSigned64(copy);
    if (absolute) {
      make_copy(copy, first, first->address + step, true);
      continue;
    }
    for (segment_record* part = first; part != nullptr; part = part->next_in_name) {
      if ((part->flags_a & kPartHasContents) == 0 || (part->flags_b & kPartSuppressed) != 0) continue;
      make_copy(copy, part, part->address + step, false);
    }
  }
}

void append_duplicate_segments() {
  if (!duplicates_used() || copies.empty()) return;
  // Each chain is sorted before the segments are, because the head's address decides the segment's
  // place and sorting may change the head.
  for (segment_record*& head : copies) head = sort_parts_by_address(head);
  std::stable_sort(copies.begin(), copies.end(),
                   [](const segment_record* a, const segment_record* b) {
                     return a->address < b->address;
                   });
  for (std::size_t i = 0; i < copies.size(); ++i) {
    copies[i]->next_segment = i + 1 < copies.size() ? copies[i + 1] : nullptr;
  }
  append_to_master_list(copies.front());
  // The master list now holds these records; clearing keeps a later call from appending them
  // again.
  copies.clear();
}

void reset_duplicates() { copies.clear(); }

}  // namespace linker
