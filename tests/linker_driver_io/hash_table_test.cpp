#include "linker/driver/hash_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct Item {
  linker::HashItem link;
  int key;
};

std::uint32_t hash_int(const void* key, void*) { return static_cast<std::uint32_t>(static_cast<const Item*>(key)->key); }
bool equal_int(const void* key, const linker::HashItem* item, void*) {
  return static_cast<const Item*>(key)->key == reinterpret_cast<const Item*>(item)->key;
}

// A table on the C heap that frees, when the test ends, the buckets it owns
// and the copies its node maker made.
struct OwnedTable : linker::HashTable {
  explicit OwnedTable(std::uint32_t initial) {
    hash = hash_int;
    equal = equal_int;
    item_size = sizeof(Item);
    node_maker = linker::hash_default_node_maker;
    alloc = std::malloc;
    free = std::free;
    initial_capacity = initial;
  }
  OwnedTable(const OwnedTable&) = delete;
  OwnedTable& operator=(const OwnedTable&) = delete;
  ~OwnedTable() {
    // Without a node maker the items are the test's own keys.
    for (std::uint32_t i = 0; node_maker != nullptr && buckets != nullptr && i < capacity; ++i) {
      for (linker::HashItem* item = buckets[i]; item != nullptr;) {
        linker::HashItem* next = item->next;
        std::free(item);
        item = next;
      }
    }
    std::free(buckets);
  }
};

TEST(HashTableTest, GrowsAtTwoItemsPerThreeBuckets) {
  OwnedTable table(4);
  std::vector<std::uint32_t> capacity;
  for (int k = 1; k <= 7; ++k) {
    Item key{{}, k * 4};
    linker::hash_find_or_insert(&key, &table, nullptr);
    capacity.push_back(table.capacity);
  }
  EXPECT_EQ(capacity, (std::vector<std::uint32_t>{4, 4, 4, 8, 8, 16, 16}));
  EXPECT_EQ(table.count, 7u);
  for (int k = 1; k <= 7; ++k) {
    Item key{{}, k * 4};
    auto* found = reinterpret_cast<Item*>(linker::hash_find_or_insert(&key, &table, nullptr));
    EXPECT_EQ(found->key, k * 4);
    EXPECT_NE(found, &key);
  }
  EXPECT_EQ(table.count, 7u);
}

TEST(HashTableTest, EqualKeyReturnsTheExistingItem) {
  OwnedTable table(4);
  Item a{{}, 17};
  linker::HashItem* first = linker::hash_find_or_insert(&a, &table, nullptr);
  Item b{{}, 17};
  EXPECT_EQ(linker::hash_find_or_insert(&b, &table, nullptr), first);
  EXPECT_EQ(table.count, 1u);
}

TEST(HashTableTest, WithoutNodeMakerTheKeyIsTheItem) {
  OwnedTable table(2);
  table.node_maker = nullptr;
  std::vector<Item> items(20);
  for (int k = 0; k < 20; ++k) {
    items[k].key = k;
    EXPECT_EQ(linker::hash_find_or_insert(&items[k], &table, nullptr), &items[k].link);
  }
  EXPECT_EQ(table.capacity, 32u);
  for (int k = 0; k < 20; ++k) {
    Item key{{}, k};
    EXPECT_EQ(linker::hash_find_or_insert(&key, &table, nullptr), &items[k].link);
  }
}

}  // namespace
