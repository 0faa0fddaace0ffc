// The list of all break addresses with their break types: 64 chains keyed
// by the address's low six bits, entries recycled through a free list. An
// index by address finds an entry without walking its chain, so a range of
// thousands of breaks costs no more per address than one break.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace rimz80 {

struct BreakEntry {
  BreakEntry* next;
  BreakEntry* previous;  // null at the head of the chain
  uint32_t address;
  uint32_t type;  // never 0 while the entry is in a chain
  uint8_t memory_type;
  uint8_t monitor;  // 1: realised by a monitor patch
};

class BreakList {
 public:
  static constexpr int kChains = 64;

  BreakEntry* find(uint32_t address, uint8_t memory_type) const;
  // A new entry at the head of its chain, from the free list when it can.
  BreakEntry* add(uint32_t address, uint8_t memory_type, uint32_t type, uint8_t monitor);
  // Takes an entry whose type became 0 out of its chain; false when it is not there.
  bool remove(BreakEntry* entry);

  // Up to max addresses of entries of the memory type whose type meets the
  // mask and whose monitor flag is monitor; restart begins at chain 0,
  // otherwise the walk goes on after the last entry returned.
  int collect(uint32_t* buffer, int max, uint8_t memory_type, uint32_t mask, uint8_t monitor,
              bool restart);

  template <class Visit>
  void for_each(Visit&& visit) const {
    for (BreakEntry* head : chains_)
      for (BreakEntry* e = head; e; e = e->next) visit(*e);
  }

  int size() const { return in_use_; }
  void clear();

 private:
  static int chain_of(uint32_t address) { return static_cast<int>(address & (kChains - 1)); }
  static uint64_t key(uint32_t address, uint8_t memory_type) {
    return static_cast<uint64_t>(memory_type) << 32 | address;
  }

  std::array<BreakEntry*, kChains> chains_{};
  BreakEntry* free_ = nullptr;
  std::deque<BreakEntry> storage_;
  std::unordered_map<uint64_t, BreakEntry*> index_;
  int in_use_ = 0;
  // Where collect goes on.
  int cursor_chain_ = 0;
  BreakEntry* cursor_ = nullptr;
};

}  // namespace rimz80
