/*
 * Keeps the list's head and its last record, so that appending need not walk the records already
 * there.
 */
#include "linker/placement/master_segment_list.h"

#include "linker/input/object_model.h"

namespace linker {
namespace {

segment_record* head = nullptr;
segment_record* tail = nullptr;

}  // namespace

segment_record* master_segment_list() { return head; }

void append_to_master_list(segment_record* first) {
  if (first == nullptr) return;
  if (tail == nullptr) {
    head = first;
  } else {
    tail->next_segment = first;
  }
  tail = first;
  while (tail->next_segment != nullptr) tail = tail->next_segment;
}

void replace_master_list_entry(segment_record* previous, segment_record* entry,
                               segment_record* replacement) {
  if (entry == replacement) return;
  // Overwrites the replacement's own link, so only a single record can be put in, not a chain.
  replacement->next_segment = entry->next_segment;
  if (previous == nullptr) {
    head = replacement;
  } else {
    previous->next_segment = replacement;
  }
  // Otherwise the next append would link behind a record that has left the list.
  if (tail == entry) tail = replacement;
}

void reset_master_segment_list() {
  head = nullptr;
  tail = nullptr;
}

}  // namespace linker
