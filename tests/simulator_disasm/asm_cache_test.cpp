// The assembly window's line cache at kernel start and after memory changed.
#include <gtest/gtest.h>

#include "fake_kernel.h"
#include "simulator/debugger/asm_cache/asm_line_cache.h"

namespace rimz80 {
namespace {

class DisasmAsmLineCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { disasm_fake::reset_kernel(); }
};

TEST_F(DisasmAsmLineCacheTest, StartsEmptyWithARingOf201Lines) {
  // The last address is the size less one: 0x1000000 gives 0xFFFFFF.
  disasm_fake::kernel().code_size = 0x1000000;
  init_asm_line_cache_M22();
  EXPECT_EQ(disasm_fake::kernel().queried_spaces, std::vector<uint8_t>{1});
  EXPECT_EQ(disasm_fake::kernel().queried_kinds, std::vector<uint8_t>{3});
  EXPECT_EQ(asm_code_space_M22().first, 0u);
  EXPECT_EQ(asm_code_space_M22().last, 0xFFFFFFu);
  EXPECT_EQ(asm_code_space_M22().scale, 1u);
  AsmCacheControl* c = asm_cache_control_M22();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(asm_cache_empty_M22());
  EXPECT_EQ(c->top, c->head);
  int count = 0;
  const AsmCacheNode* node = c->head;
  // Walks the ring once, checking the back link of each next node. The limit on count ends the
  // loop if the ring never returns to head.
  do {
    EXPECT_EQ(node->next->previous, node);
    EXPECT_EQ(node->address, 0xFFFFFFFFu);
    EXPECT_STREQ(node->text, "");
    EXPECT_EQ(node->line_count, 0);
    node = node->next;
    ++count;
  } while (node != c->head && count <= kAsmCacheNodes);
  EXPECT_EQ(count, kAsmCacheNodes);
}

TEST_F(DisasmAsmLineCacheTest, InvalidateEmptiesTheCacheAndCountsTheChange) {
  init_asm_line_cache_M22();
  AsmCacheControl* c = asm_cache_control_M22();
  AsmCacheNode* head = c->head;
  // Emptiness depends on where tail stands relative to head, so moving the pointers by hand is
  // enough to look filled.
  c->tail = head->next->next;  // as if two lines were cached
  c->top = head->next;
  c->subline = 2;
  EXPECT_FALSE(asm_cache_empty_M22());
  const uint32_t before = disasm_fake::kernel().memory_writes;
  invalidate_asm_cache_M22();
  EXPECT_EQ(disasm_fake::kernel().memory_writes, before + 1);
  EXPECT_TRUE(asm_cache_empty_M22());
  // Invalidating keeps head where it is and brings the others to it; the subline goes back to 1,
  // not 0.
  EXPECT_EQ(c->head, head);
  EXPECT_EQ(c->top, head);
  EXPECT_EQ(c->subline, 1);
}

// The scale is worked out during initialisation, so it has to run again after each change of
// width: 16 bits give 2, 8 bits give 1.
TEST_F(DisasmAsmLineCacheTest, CodeMemoryWiderThanABytePairsItsAddresses) {
  disasm_fake::kernel().unit_bits = 16;
  init_asm_line_cache_M22();
  EXPECT_EQ(asm_code_space_M22().scale, 2u);
  disasm_fake::kernel().unit_bits = 8;
  init_asm_line_cache_M22();
  EXPECT_EQ(asm_code_space_M22().scale, 1u);
}

}  // namespace
}  // namespace rimz80
