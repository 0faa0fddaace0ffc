#include "platform/run_arena.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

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

}  // namespace
