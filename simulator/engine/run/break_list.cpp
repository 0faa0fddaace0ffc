#include "simulator/engine/run/break_list.h"

namespace rimz80 {

BreakEntry* BreakList::find(uint32_t address, uint8_t memory_type) const {
  for (BreakEntry* e = chains_[chain_of(address)]; e; e = e->next)
    if (e->address == address && e->memory_type == memory_type) return e;
  return nullptr;
}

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
  *e = BreakEntry{head, address, type, memory_type, monitor};
  head = e;
  ++in_use_;
  return e;
}

bool BreakList::remove(BreakEntry* entry) {
  for (BreakEntry** link = &chains_[chain_of(entry->address)]; *link; link = &(*link)->next) {
    if (*link != entry) continue;
    *link = entry->next;
    if (cursor_ == entry) cursor_ = entry->next;
    entry->next = free_;
    free_ = entry;
    --in_use_;
    return true;
  }
  return false;
}

int BreakList::collect(uint32_t* buffer, int max, uint8_t memory_type, uint32_t mask,
                       uint8_t monitor, bool restart) {
  if (restart) {
    cursor_chain_ = 0;
    cursor_ = chains_[0];
  }
  int n = 0;
  while (n < max && cursor_chain_ < kChains) {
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
  in_use_ = 0;
  cursor_chain_ = 0;
  cursor_ = nullptr;
}

}  // namespace rimz80
