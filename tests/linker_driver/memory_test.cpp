#include "linker/driver/memory.h"

#include <gtest/gtest.h>

#include <string>

#include "linker/driver/internal_error.h"
#include "run_capture.h"

namespace {

using linker::dynamic_memory_used;
using linker::pool_alloc;
using linker_test::capture;

// The run's own set-up already takes pool memory (the type model's global
// scope); these cases start from an untouched pool.
class PoolTest : public linker_test::LinkerRunTest {
 protected:
  void SetUp() override {
    LinkerRunTest::SetUp();
    linker::reset_memory_accounting();
  }
};

TEST_F(PoolTest, FirstRequestOpensABlock) {
  EXPECT_EQ(dynamic_memory_used(), 0u);
  pool_alloc(100);
  EXPECT_EQ(dynamic_memory_used(), 32700u);
}

TEST_F(PoolTest, LargeRequestsGetABlockOfTheirOwn) {
  void* whole = pool_alloc(32696);  // the largest size that fits a block
  EXPECT_EQ(dynamic_memory_used(), 32700u);
  void* own = pool_alloc(32697);  // rounds to 32704
  EXPECT_EQ(dynamic_memory_used(), 32700u + 32704u);
  EXPECT_NE(whole, own);
  // The pool block is still full: the next small request opens another.
  pool_alloc(8);
  EXPECT_EQ(dynamic_memory_used(), 2 * 32700u + 32704u);
}

TEST_F(PoolTest, RequestsShareABlockUntilItIsFull) {
  auto* a = static_cast<char*>(pool_alloc(16344));
  auto* b = static_cast<char*>(pool_alloc(16344));
  EXPECT_EQ(b - a, 16344);
  auto* c = static_cast<char*>(pool_alloc(8));  // 32,696 used
  EXPECT_EQ(c - a, 32688);
  EXPECT_EQ(dynamic_memory_used(), 32700u);
  auto* d = static_cast<char*>(pool_alloc(8));
  EXPECT_EQ(dynamic_memory_used(), 2 * 32700u);
  EXPECT_TRUE(d < a || d >= a + 32700);
}

TEST_F(PoolTest, SizesKeepEightByteAlignment) {
  auto* a = static_cast<char*>(pool_alloc(1));
  auto* b = static_cast<char*>(pool_alloc(3));
  auto* c = static_cast<char*>(pool_alloc(0));
  auto* d = static_cast<char*>(pool_alloc(8));
  EXPECT_EQ(b - a, 8);
  EXPECT_EQ(c - a, 16);
  EXPECT_EQ(d, c);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 8, 0u);
}

TEST_F(PoolTest, ZeroSizeFirstRequestGetsARealAddress) {
  EXPECT_NE(pool_alloc(0), nullptr);
}

TEST_F(PoolTest, CountedHeapAddsItsSize) {
  pool_alloc(10);
  void* block = linker::heap_alloc_counted(1000);
  EXPECT_NE(block, nullptr);
  EXPECT_EQ(dynamic_memory_used(), 33700u);
  std::free(block);
}

// A host of many runs gives the blocks back; the pool then starts afresh
// (under the sanitizer build a block kept or freed twice is a report).
TEST_F(PoolTest, ReleasedBlocksAreFreedAndThePoolReopens) {
  pool_alloc(100);
  pool_alloc(40000);
  linker::release_pool_memory();
  linker::reset_run_state();
  auto* a = static_cast<char*>(pool_alloc(16));
  a[15] = 1;
  EXPECT_EQ(dynamic_memory_used(), 32700u);
  linker::release_pool_memory();
}

constexpr char kOutOfMemory[] =
    "\n            * * *   L I N K E R   O U T   O F   M E M O R Y   * * *\n"
    "\n                    Dynamic memory used: ";

TEST_F(PoolTest, FailedHeapRequestReportsOutOfMemory) {
  void* kept = linker::heap_alloc_counted(5000);
  auto heap = capture([] {
    linker::fail_next_heap_request();
    linker::heap_alloc_counted(10);
  });
  EXPECT_EQ(heap.status, 3);
  EXPECT_EQ(heap.output, std::string(kOutOfMemory) + "5000 bytes\n");

  linker::reset_run_state();
  linker::reset_memory_accounting();
  auto pool = capture([] {
    linker::fail_next_heap_request();
    pool_alloc(10);
  });
  EXPECT_EQ(pool.status, 3);
  EXPECT_EQ(pool.output, std::string(kOutOfMemory) + "32700 bytes\n");
  std::free(kept);
}

}  // namespace
