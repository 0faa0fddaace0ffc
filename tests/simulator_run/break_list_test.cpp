// The break list: chains by the address's low bits, the free list, and the
// collection in portions that goes on where it stopped.
#include <gtest/gtest.h>

#include <set>

#include "simulator/engine/run/break_list.h"

namespace {

TEST(BreakList, EntriesAreFoundByAddressAndMemoryTypeAndRecycled) {
  rimz80::BreakList list;
  rimz80::BreakEntry* a = list.add(0x1040, 1, 0x10000, 0);
  list.add(0x1000, 1, 0x400000, 0);  // same chain
  list.add(0x1040, 3, 0x2, 0);       // same address, I/O space
  EXPECT_EQ(list.find(0x1040, 1), a);
  EXPECT_EQ(list.find(0x1040, 3)->type, 0x2u);
  EXPECT_EQ(list.find(0x1041, 1), nullptr);
  a->type = 0;
  EXPECT_TRUE(list.remove(a));
  EXPECT_EQ(list.find(0x1040, 1), nullptr);
  EXPECT_FALSE(list.remove(a)) << "an entry not in its chain";
  EXPECT_EQ(list.add(0x2000, 1, 1, 0), a) << "the free list is used first";
  EXPECT_EQ(list.size(), 3);
}

TEST(BreakList, CollectGoesOnWhereItStopped) {
  rimz80::BreakList list;
  for (uint32_t a = 0; a < 250; ++a) list.add(a * 7, 1, a % 5 == 0 ? 0x2 : 0x10000, 0);
  std::set<uint32_t> seen;
  uint32_t buffer[100];
  int portions = 0;
  for (bool restart = true;; restart = false) {
    const int n = list.collect(buffer, 100, 1, 0x10000, 0, restart);
    if (n == 0) break;
    ++portions;
    for (int i = 0; i < n; ++i) EXPECT_TRUE(seen.insert(buffer[i]).second) << buffer[i];
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(portions, 2);
}

}  // namespace
