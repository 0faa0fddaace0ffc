/*
 * Checks small helpers of the placement step against results worked out by hand: version numbers,
 * varints, list and array sorting, and big-endian stream reads. The sort tests give each element a
 * sequence number besides its key, so the order among equal keys shows whether a sort is stable.
 * Chains are built over the elements of a vector, which therefore owns the nodes and has to
 * outlive the sorted list. The sorts and the stream reader reach their data through the small
 * functions and types defined here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "linker/placement/byte_vector.h"
#include "linker/placement/checked_int64.h"
#include "linker/placement/list_sort.h"
#include "linker/placement/stream_words.h"
#include "linker/placement/vorda_version.h"

namespace linker {
namespace {

TEST(VordaVersion, IndexAndCode) {
  // Runs past both ends of the known versions. 3 and 4 share index 1, 5 to 10 map to 2 to 7, and
  // the rest, negative numbers included, give 0.
  for (std::int32_t version = -1; version <= 12; ++version) {
    const std::int32_t expected = version == 3 || version == 4    ? 1
                                  : version >= 5 && version <= 10 ? version - 3
                                                                  : 0;
    EXPECT_EQ(vorda_version_index(version), expected) << version;
  }
  // Versions 3 and 4 share index 1, and the way back yields the higher one, so a round trip turns
  // 3 into 4. Indexes 0 and 8 lie just outside 1 to 7 and give 0.
  EXPECT_EQ(vorda_version_code(1), 4);
  EXPECT_EQ(vorda_version_code(7), 10);
  EXPECT_EQ(vorda_version_index(10), 7);
  EXPECT_EQ(vorda_version_code(0), 0);
  EXPECT_EQ(vorda_version_code(8), 0);
}

TEST(ByteVector, Varints) {
  struct Case {
    std::uint64_t value;
    ByteVector bytes;
  };
  // Seven bits go into each byte, lowest first, and the top bit says that more follow. 0x80 has
  // seven zero bits and then a one, hence 80 01. A full 64-bit value takes ten bytes: nine hold 63
  // bits and the tenth the last one.
  const Case cases[] = {
      {0, {0x00}},
      {0x7F, {0x7F}},
      {0x80, {0x80, 0x01}},
      {0x3FFF, {0xFF, 0x7F}},
      {0xFFFFFFFFFFFFFFFFull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
  };
  for (const Case& c : cases) {
    ByteVector out = {0xAA};  // appends behind what is there
    append_varint64(c.value, out);
    ByteVector expected = {0xAA};
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(out, expected) << c.value;
  }
  const std::uint8_t span[] = {1, 2, 3, 4};
  // The end pointer is exclusive: span + 1 to span + 3 covers the elements 2 and 3, and equal
  // pointers give an empty vector.
  EXPECT_EQ(byte_vector_from_span(span + 1, span + 3), (ByteVector{2, 3}));
  EXPECT_TRUE(byte_vector_from_span(span, span).empty());
}

struct Item {
  int key;
  int seq;
  Item* next;
};

// Returns a reference, so the sort can rewrite the next pointer through it as well as read it.
Item*& link(Item* item) { return item->next; }

// Builds a linked list over the items in array order.
Item* chain(std::vector<Item>& items) {
  // The links point into the vector's own storage. Adding items afterwards could move them and
  // leave the links dangling.
  for (std::size_t i = 0; i < items.size(); ++i)
    items[i].next = i + 1 < items.size() ? &items[i + 1] : nullptr;
  return items.empty() ? nullptr : &items[0];
}

std::vector<int> seqs(Item* list) {
  std::vector<int> out;
  for (; list != nullptr; list = list->next) out.push_back(list->seq);
  return out;
}

TEST(ListMergeSort, StableForEveryLength) {
  for (int n = 0; n <= 17; ++n) {
    std::vector<Item> items;
    // The keys run 0, 2, 1, 0, 2, 1 and so on, so from four items on there are equal keys to keep
    // in order.
    for (int i = 0; i < n; ++i) items.push_back({(i * 5) % 3, i, nullptr});
    Item* head = chain(items);
    Item* sorted = list_merge_sort(items.size(), head, link,
                                   [](const Item* a, const Item* b) { return a->key < b->key; });
    // The sort takes its records off the front of the list and moves head along. Here it takes
    // them all, so nothing is left.
    EXPECT_EQ(head, nullptr);
    std::vector<int> expected;
    for (int key = 0; key < 3; ++key)
      for (int i = 0; i < n; ++i)
        if ((i * 5) % 3 == key) expected.push_back(i);
    EXPECT_EQ(seqs(sorted), expected) << n;
  }
}

TEST(ListMergeSort, AlwaysFalseKeepsTheOrderAndTakesOnlyCountRecords) {
  std::vector<Item> items;
  // Keys fall from 9 to 1, so a sort that compared keys by itself would reverse the list and be
  // noticed.
  for (int i = 0; i < 9; ++i) items.push_back({9 - i, i, nullptr});
  Item* head = chain(items);
  // A count of 6 cuts the list of nine: six records come back as a closed list and head is left at
  // the seventh.
  Item* sorted = list_merge_sort(6, head, link, [](const Item*, const Item*) { return false; });
  EXPECT_EQ(seqs(sorted), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(seqs(head), (std::vector<int>{6, 7, 8}));
}

TEST(ListMergeSort, MergeTakesTheLaterListOnlyWhenStrictlyBefore) {
  std::vector<Item> a = {{1, 0, nullptr}, {3, 1, nullptr}};
  std::vector<Item> b = {{1, 2, nullptr}, {2, 3, nullptr}, {3, 4, nullptr}};
  Item* merged = merge_sorted_lists(chain(a), chain(b), link,
                                    [](const Item* x, const Item* y) { return x->key < y->key; });
  // Both lists start with key 1, and the tie goes to the first list: 0, then 2. Key 2 follows as
  // 3, and the tie on key 3 again puts the first list's 1 before 4.
  EXPECT_EQ(seqs(merged), (std::vector<int>{0, 2, 3, 1, 4}));
}

struct TranslationEntry {
  CheckedInt64 logical;
  int seq;
};

TEST(SortTranslationRecords, StableWithTheTablesComparator) {
  std::vector<TranslationEntry> entries;
  // The negative start must come first, which an unsigned comparison would get wrong. The three
  // 0x8000 entries have to stay in the order 0, 3, 6 and the two 0x4000 entries in the order 2, 4.
  const std::int64_t starts[] = {0x8000, -0x10, 0x4000, 0x8000, 0x4000, 0, 0x8000};
  for (int i = 0; i < 7; ++i) entries.push_back({CheckedInt64::FromSigned64(starts[i]), i});
  sort_translation_records(
      entries.size(), entries.data(),
      [](const TranslationEntry& a, const TranslationEntry& b) { return a.logical < b.logical; });
  std::vector<int> order;
  for (const auto& e : entries) order.push_back(e.seq);
  EXPECT_EQ(order, (std::vector<int>{1, 5, 2, 4, 0, 3, 6}));
}

struct FakeStream {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
};

std::uint16_t stream_read_u16(FakeStream& s) {
  // The high byte is read in a statement of its own because both reads advance at, and within a
  // single expression their order would not be fixed.
  const std::uint16_t high = s.bytes[s.at++];
  return static_cast<std::uint16_t>((high << 8) | s.bytes[s.at++]);
}

TEST(StreamWords, ThirtyTwoBitsAreTwoWordsHighFirst) {
  FakeStream s{{0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0x00, 0x01}};
  EXPECT_EQ(stream_read_u32(s), 0x12345678u);
  EXPECT_EQ(stream_read_u32(s), 0xFFFF0001u);
}

}  // namespace
}  // namespace linker
