#include "platform/run_arena.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

TEST(RunArena, AlignsEveryAllocationAndGrows) {
  platform::RunArena arena;
  ASSERT_TRUE(arena.ok());
  for (std::size_t size : {1u, 3u, 17u, 100u, 0x100000u, 5u, 0x300000u, 0x1FFFF0u, 0x200000u, 0u}) {
    void* p = arena.allocate(size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
    if (size) static_cast<unsigned char*>(p)[size - 1] = 0xAA;
  }
  EXPECT_GE(arena.reserved(), 0x400000u);
  arena.release();
  EXPECT_EQ(arena.reserved(), 0u);
  EXPECT_NE(arena.allocate(8), nullptr);
}

// Through the large chunks, whose pages are made present ahead of use: what
// was written stays, for small steps and for steps wider than the span made
// present at a time.
TEST(RunArena, LargeChunksKeepWhatWasWritten) {
  platform::RunArena arena;
  ASSERT_TRUE(arena.ok());
  std::vector<std::pair<unsigned char*, std::size_t>> taken;
  for (std::size_t i = 0; i < 700; ++i) {
    const std::size_t size = i % 50 == 7 ? 0x300000u : 0x10000u + 24 * i;
    auto* p = static_cast<unsigned char*>(arena.allocate(size));
    ASSERT_NE(p, nullptr) << i;
    p[0] = static_cast<unsigned char>(i);
    p[size - 1] = static_cast<unsigned char>(~i);
    taken.emplace_back(p, size);
  }
  EXPECT_GE(arena.reserved(), std::size_t{90} << 20);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(taken[i].first[0], static_cast<unsigned char>(i)) << i;
    EXPECT_EQ(taken[i].first[taken[i].second - 1], static_cast<unsigned char>(~i)) << i;
  }
}

// Past the chunk size and across a release: a request larger than any chunk
// gets one of its own, the chunks made ahead are given back, and the arena
// serves a second run from fresh memory.
TEST(RunArena, LargeRequestsAndASecondRun) {
  platform::RunArena arena;
  ASSERT_TRUE(arena.ok());
  for (int run = 0; run < 2; ++run) {
    std::vector<std::pair<unsigned char*, std::size_t>> taken;
    for (std::size_t i = 0; i < 120; ++i) {
      const std::size_t size = i == 60 ? std::size_t{40} << 20 : 0x40000u + 8 * i;
      auto* p = static_cast<unsigned char*>(arena.allocate(size));
      ASSERT_NE(p, nullptr) << run << ' ' << i;
      p[0] = static_cast<unsigned char>(i + run);
      p[size / 2] = static_cast<unsigned char>(i ^ 0x5A);
      p[size - 1] = static_cast<unsigned char>(~i);
      taken.emplace_back(p, size);
    }
    EXPECT_GE(arena.reserved(), std::size_t{70} << 20);
    for (std::size_t i = 0; i < taken.size(); ++i) {
      const auto [p, size] = taken[i];
      EXPECT_EQ(p[0], static_cast<unsigned char>(i + run)) << i;
      EXPECT_EQ(p[size / 2], static_cast<unsigned char>(i ^ 0x5A)) << i;
      EXPECT_EQ(p[size - 1], static_cast<unsigned char>(~i)) << i;
    }
    arena.release();
    EXPECT_EQ(arena.reserved(), 0u);
  }
}

}  // namespace
