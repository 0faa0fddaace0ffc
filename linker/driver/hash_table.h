// A hash table driven by its owner's callbacks. It owns only its bucket
// array; the items belong to whoever made them. Every item begins with the
// two words the table uses: the next item of its bucket and its hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace linker {

// The member initialisers are not only defaults: an owner that holds its
// item as a [[no_unique_address]] member may place its own small fields in
// the item's four bytes of tail padding (see scoped_name).
struct HashItem {
  HashItem* next = nullptr;
  std::uint32_t hash = 0;
};

struct HashTable {
  std::uint32_t capacity = 0;  // number of buckets, a power of two
  std::uint32_t count = 0;     // number of items
  HashItem** buckets = nullptr;  // absent until the first insertion
  std::uint32_t (*hash)(const void* key, void* context) = nullptr;
  bool (*equal)(const void* key, const HashItem* item, void* context) = nullptr;
  std::uint32_t item_size = 0;  // for the default node maker
  // Makes the item of a new key; without one the key itself is the item.
  HashItem* (*node_maker)(const void* key, HashTable* table) = nullptr;
  void* (*alloc)(std::size_t bytes) = nullptr;
  void (*free)(void* memory) = nullptr;
  std::uint32_t initial_capacity = 0;  // rounded up to a power of two
  // Look-ups that found an item, and the calls of equal they made.
  std::uint64_t found = 0;
  std::uint64_t found_compares = 0;
};

// The item equal to the key, or the new item inserted for it. The table
// doubles once it holds more than two items per three buckets. The bucket
// comes from all bits of the key's hash, well mixed, so an owner's hash
// need only tell keys apart, not spread them.
HashItem* hash_find_or_insert(const void* key, HashTable* table, void* context);

// FNV-1a over the bytes: every byte reaches every bit of the result.
inline std::uint32_t hash_bytes(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

// The bucket of a hash in a power-of-two table: the final mix of
// MurmurHash3, so that sums and small numbers spread over every bucket.
inline std::uint32_t bucket_of(std::uint32_t hash, std::uint32_t capacity) {
  hash ^= hash >> 16;
  hash *= 0x85EBCA6Bu;
  hash ^= hash >> 13;
  hash *= 0xC2B2AE35u;
  hash ^= hash >> 16;
  return hash & (capacity - 1);
}

// Copies item_size bytes of the key into memory from the table's alloc.
HashItem* hash_default_node_maker(const void* key, HashTable* table);

// Slots found by a name each slot leads to, without a node a key: open
// addressing, at most half full, only looked up and added to. A `Slot` is
// a pointer or a number whose zero value is an empty slot; `name_of(slot)`
// gives a slot's name, the key.
template <typename Slot>
class NameIndex {
 public:
  // The slot of the name, or the empty slot.
  template <typename NameOf>
  Slot find(std::string_view name, NameOf name_of) const {
    if (slots_.empty()) return Slot{};
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = first_slot(name); slots_[i] != Slot{}; i = (i + 1) & mask) {
      if (name_of(slots_[i]) == name) return slots_[i];
    }
    return Slot{};
  }
  // The slot's name must not be in the index yet.
  template <typename NameOf>
  void insert(Slot slot, NameOf name_of) {
    if (2 * (count_ + 1) > slots_.size()) {
      std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size(), Slot{});
      old.swap(slots_);
      for (const Slot moved : old) {
        if (moved != Slot{}) place(moved, name_of);
      }
    }
    place(slot, name_of);
    ++count_;
  }
  // Every slot, the empty ones too.
  const std::vector<Slot>& slots() const { return slots_; }
  void clear() {
    slots_ = {};
    count_ = 0;
  }

 private:
  std::size_t first_slot(std::string_view name) const {
    return bucket_of(hash_bytes(name), static_cast<std::uint32_t>(slots_.size()));
  }
  template <typename NameOf>
  void place(Slot slot, NameOf name_of) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = first_slot(name_of(slot));
    while (slots_[i] != Slot{}) i = (i + 1) & mask;
    slots_[i] = slot;
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace linker
