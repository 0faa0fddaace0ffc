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

linker::HashTable make_table(std::uint32_t initial) {
  linker::HashTable table;
  table.hash = hash_int;
  table.equal = equal_int;
  table.item_size = sizeof(Item);
  table.node_maker = linker::hash_default_node_maker;
  table.alloc = std::malloc;
  table.free = std::free;
  table.initial_capacity = initial;
  return table;
}

TEST(HashTableTest, GrowsAtTwoItemsPerThreeBuckets) {
  linker::HashTable table = make_table(4);
  std::vector<std::uint32_t> capacity;
  for (int k = 1; k <= 7; ++k) {
    Item key{{}, k * 4};  // all in bucket 0 before the first growth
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
  linker::HashTable table = make_table(4);
  Item a{{}, 17};
  linker::HashItem* first = linker::hash_find_or_insert(&a, &table, nullptr);
  Item b{{}, 17};
  EXPECT_EQ(linker::hash_find_or_insert(&b, &table, nullptr), first);
  EXPECT_EQ(table.count, 1u);
}

TEST(HashTableTest, WithoutNodeMakerTheKeyIsTheItem) {
  linker::HashTable table = make_table(2);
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
