// The assembly window's line cache at kernel start and after memory changed.
#include <gtest/gtest.h>

#include "simulator/debugger/asm_cache/asm_line_cache.h"
#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {
namespace {

uint8_t g_unit_bits = 8;
rimz80_location g_asked{};

void answer_location(rimz80_location* record) {
  g_asked = *record;
  record->block_start = 0;
  record->block_size = 0x10000;
  record->display[0] = g_unit_bits;
  record->display[1] = 1;
}

TEST(AsmLineCache, StartsEmptyWithARingOf201Lines) {
  g_unit_bits = 8;
  init_asm_line_cache_M22(answer_location);
  EXPECT_EQ(g_asked.space, 1);
  EXPECT_EQ(g_asked.kind, 3);
  EXPECT_EQ(g_asked.address, 0u);
  EXPECT_EQ(asm_code_space_M22().first, 0u);
  EXPECT_EQ(asm_code_space_M22().last, 0xFFFFu);
  EXPECT_EQ(asm_code_space_M22().scale, 1u);
  AsmCacheControl* c = asm_cache_control_M22();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(asm_cache_empty_M22());
  EXPECT_EQ(c->top, c->head);
  int count = 0;
  const AsmCacheNode* node = c->head;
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

TEST(AsmLineCache, InvalidateEmptiesTheCacheAndCountsTheChange) {
  init_asm_line_cache_M22(answer_location);
  AsmCacheControl* c = asm_cache_control_M22();
  AsmCacheNode* head = c->head;
  c->tail = head->next->next;  // as if two lines were cached
  c->top = head->next;
  c->subline = 2;
  EXPECT_FALSE(asm_cache_empty_M22());
  const uint32_t before = memory_change_count_M22();
  invalidate_asm_cache_M22();
  EXPECT_EQ(memory_change_count_M22(), before + 1);
  EXPECT_TRUE(asm_cache_empty_M22());
  EXPECT_EQ(c->head, head);
  EXPECT_EQ(c->top, head);
  EXPECT_EQ(c->subline, 1);
}

TEST(AsmLineCache, CodeMemoryWiderThanABytePairsItsAddresses) {
  g_unit_bits = 16;
  init_asm_line_cache_M22(answer_location);
  EXPECT_EQ(asm_code_space_M22().scale, 2u);
  g_unit_bits = 8;
  init_asm_line_cache_M22(answer_location);
  EXPECT_EQ(asm_code_space_M22().scale, 1u);
}

}  // namespace
}  // namespace rimz80
