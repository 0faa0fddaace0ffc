#include "linker/driver/hash_table.h"

#include <cstring>

namespace linker {
namespace {

HashItem** new_buckets(HashTable* table, std::uint32_t capacity) {
  auto** buckets = static_cast<HashItem**>(table->alloc(sizeof(HashItem*) * capacity));
  std::memset(buckets, 0, sizeof(HashItem*) * capacity);
  return buckets;
}

// Moves every item, old buckets in order and each chain from its head, to
// the head of its chain in the doubled array.
void grow(HashTable* table) {
  std::uint32_t capacity = table->capacity * 2;
  HashItem** buckets = new_buckets(table, capacity);
  for (std::uint32_t i = 0; i < table->capacity; ++i) {
    for (HashItem* item = table->buckets[i]; item != nullptr;) {
      HashItem* next = item->next;
      HashItem*& head = buckets[bucket_of(item->hash, capacity)];
      item->next = head;
      head = item;
      item = next;
    }
  }
  table->free(table->buckets);
  table->buckets = buckets;
  table->capacity = capacity;
}

}  // namespace

HashItem* hash_find_or_insert(const void* key, HashTable* table, void* context) {
  std::uint32_t h = table->hash(key, context);
  if (table->buckets == nullptr) {
    // A table needs at least one bucket to take an item.
    std::uint32_t capacity = 1;
    while (capacity < table->initial_capacity && capacity < (1u << 31)) capacity *= 2;
    table->capacity = capacity;
    table->buckets = new_buckets(table, table->capacity);
  }
  HashItem*& head = table->buckets[bucket_of(h, table->capacity)];
  std::uint64_t compares = 0;
  for (HashItem* item = head; item != nullptr; item = item->next) {
    ++compares;
    if (table->equal(key, item, context)) {
      ++table->found;
      table->found_compares += compares;
      return item;
    }
  }
  HashItem* item = table->node_maker != nullptr
                       ? table->node_maker(key, table)
                       : static_cast<HashItem*>(const_cast<void*>(key));
  item->hash = h;
  item->next = head;
  head = item;
  ++table->count;
  if (std::uint64_t{table->capacity} < std::uint64_t{table->count} * 3 / 2) grow(table);
  return item;
}

HashItem* hash_default_node_maker(const void* key, HashTable* table) {
  void* memory = table->alloc(table->item_size);
  std::memcpy(memory, key, table->item_size);
  return static_cast<HashItem*>(memory);
}

}  // namespace linker
