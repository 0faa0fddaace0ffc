// Stable merge sorts of the link phase: one for singly linked record lists,
// one for arrays of address-translation records. Equal records keep their
// order in both.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "linker/driver/internal_error.h"

namespace linker {

// Lists are chains of records linked through a field that link(record)
// returns by reference, for example
//   [](Part* p) -> Part*& { return p->next; }
// and before(x, y) is true when x must come before y.

// Merges two sorted, null-terminated lists. A record of b (the later half)
// is taken only when it must come before the record of a.
template <class Record, class Link, class Before>
Record* merge_sorted_lists(Record* a, Record* b, Link link, Before before) {
  Record* head = nullptr;
  Record** tail = &head;
  while (a != nullptr && b != nullptr) {
    Record*& from = before(b, a) ? b : a;
    *tail = from;
    tail = &link(from);
    from = link(from);
  }
  *tail = a != nullptr ? a : b;
  return head;
}

// Sorts the first count records of the list at head and returns them as a
// null-terminated list; head moves on past the records taken.
template <class Record, class Link, class Before>
Record* list_merge_sort(std::size_t count, Record*& head, Link link, Before before) {
  if (count == 0 || head == nullptr) return nullptr;
  if (count == 1) {
    Record* first = head;
    head = link(first);
    link(first) = nullptr;
    return first;
  }
  if (count == 2) {
    Record* first = list_merge_sort(1, head, link, before);
    Record* second = list_merge_sort(1, head, link, before);
    if (second == nullptr || !before(second, first)) {
      link(first) = second;
      return first;
    }
    link(second) = first;
    return second;
  }
  Record* a = list_merge_sort(count / 2, head, link, before);
  Record* b = list_merge_sort(count - count / 2, head, link, before);
  return merge_sorted_lists(a, b, link, before);
}

namespace list_sort_detail {

template <class Record, class Less>
void merge_sort_range(Record* records, Record* scratch, std::size_t count, Less& less) {
  if (count < 2) return;
  const std::size_t half = count / 2;
  merge_sort_range(records, scratch, half, less);
  merge_sort_range(records + half, scratch, count - half, less);
  std::size_t i = 0;
  std::size_t j = half;
  std::size_t k = 0;
  while (i < half && j < count)
    scratch[k++] = less(records[j], records[i]) ? records[j++] : records[i++];
  while (i < half) scratch[k++] = records[i++];
  while (j < count) scratch[k++] = records[j++];
  for (k = 0; k < count; ++k) records[k] = scratch[k];
}

}  // namespace list_sort_detail

// Top-down merge sort of count records with less(x, y) (the translation
// table's comparator); equal records keep their order.
template <class Record, class Less>
void sort_translation_records(std::size_t count, Record* records, Less less) {
  if (count < 2) return;
  std::vector<Record> scratch;
  try {
    scratch.resize(count);
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
  list_sort_detail::merge_sort_range(records, scratch.data(), count, less);
}

}  // namespace linker
