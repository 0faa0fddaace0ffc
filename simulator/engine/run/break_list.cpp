/*
 * Keeps each entry in two structures at once, a doubly linked chain for walking and an index for
 * lookup, and add and remove must change both together. Entries live in a deque, whose growth at
 * the end does not move them, so pointers to them hold until clear. Removed entries go to a free
 * list and are reused by the next add. The collect cursor is part of the list, so only one walk
 * can be in progress.
 */
#include "simulator/engine/run/break_list.h"

namespace rimz80 {

BreakEntry* BreakList::find(uint32_t address, uint8_t memory_type) const {
  const auto it = index_.find(key(address, memory_type));
  return it == index_.end() ? nullptr : it->second;
}

// The address and memory type must not be in the list yet: a second entry would take over the
// index, and the first could no longer be found or removed.
BreakEntry* BreakList::add(uint32_t address, uint8_t memory_type, uint32_t type,
                           uint8_t monitor) {
  BreakEntry* e = free_;
  if (e) {
    free_ = e->next;
  } else {
    storage_.push_back(BreakEntry{});
    e = &storage_.back();
  }
  BreakEntry*& head = chains_[chain_of(address)];
  *e = BreakEntry{head, nullptr, address, type, memory_type, monitor};
  if (head) head->previous = e;
  head = e;
  index_[key(address, memory_type)] = e;
  ++in_use_;
  return e;
}

bool BreakList::remove(BreakEntry* entry) {
  const auto it = index_.find(key(entry->address, entry->memory_type));
  if (it == index_.end() || it->second != entry) return false;
  index_.erase(it);
  if (entry->previous)
    entry->previous->next = entry->next;
  else
    chains_[chain_of(entry->address)] = entry->next;
  if (entry->next) entry->next->previous = entry->previous;
  // Moves the cursor on before next is reused for the free list; otherwise collect would wander
  // into the free entries.
  if (cursor_ == entry) cursor_ = entry->next;
  entry->next = free_;
  entry->previous = nullptr;
  free_ = entry;
  --in_use_;
  return true;
}

int BreakList::collect(uint32_t* buffer, int max, uint8_t memory_type, uint32_t mask,
                       uint8_t monitor, bool restart) {
  if (restart) {
    cursor_chain_ = 0;
    cursor_ = chains_[0];
  }
  int n = 0;
  while (n < max && cursor_chain_ < kChains) {
    // End of a chain: go on with the next one, until chain 63 is done.
    if (!cursor_) {
      if (++cursor_chain_ < kChains) cursor_ = chains_[cursor_chain_];
      continue;
    }
    BreakEntry* e = cursor_;
    cursor_ = e->next;
    if (e->memory_type == memory_type && (e->type & mask) && e->monitor == monitor)
      buffer[n++] = e->address;
  }
  return n;
}

void BreakList::clear() {
  chains_.fill(nullptr);
  free_ = nullptr;
  storage_.clear();
  index_.clear();
  in_use_ = 0;
  cursor_chain_ = 0;
  cursor_ = nullptr;
}

}  // namespace rimz80
