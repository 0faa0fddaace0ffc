// A hash table driven by its owner's callbacks. It owns only its bucket
// array; the items belong to whoever made them. Every item begins with the
// two words the table uses: the next item of its bucket and its hash.
#pragma once

#include <cstddef>
#include <cstdint>

namespace linker {

struct HashItem {
  HashItem* next;
  std::uint32_t hash;
};

struct HashTable {
  std::uint32_t capacity = 0;  // number of buckets
  std::uint32_t count = 0;     // number of items
  HashItem** buckets = nullptr;  // absent until the first insertion
  std::uint32_t (*hash)(const void* key, void* context) = nullptr;
  bool (*equal)(const void* key, const HashItem* item, void* context) = nullptr;
  std::uint32_t item_size = 0;  // for the default node maker
  // Makes the item of a new key; without one the key itself is the item.
  HashItem* (*node_maker)(const void* key, HashTable* table) = nullptr;
  void* (*alloc)(std::size_t bytes) = nullptr;
  void (*free)(void* memory) = nullptr;
  std::uint32_t initial_capacity = 0;
};

// The item equal to the key, or the new item inserted for it. The table
// doubles once it holds more than two items per three buckets.
HashItem* hash_find_or_insert(const void* key, HashTable* table, void* context);

// Copies item_size bytes of the key into memory from the table's alloc.
HashItem* hash_default_node_maker(const void* key, HashTable* table);

}  // namespace linker
