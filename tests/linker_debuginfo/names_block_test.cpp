/*
 * Checks blocks of named resources and frames, which can be stacked on a parent block. A child
 * continues the parent's index numbers, passes lower indexes up to it and holds a reference to it.
 * Display names are worked out from the frames present at the time of the call. The later tests
 * build small blocks from descriptions and check that equality and order go by content and agree
 * with each other.
 */
#include <string>
#include <vector>

#include "linker/debuginfo/cfi_names_block.h"
#include "tests/linker_debuginfo/debuginfo_test_support.h"

namespace {

using namespace linker;
using debuginfo_test::DebugInfoTest;

class NamesBlockTest : public DebugInfoTest {};

TEST_F(NamesBlockTest, ChildBlocksContinueTheParentsNumbering) {
  RcPtr<CfiNamesBlock> parent = CfiNamesBlock::Create();
  std::vector<const CfiResource*> registers;
  for (int i = 0; i < 10; ++i) {
    // The address is kept while more resources are added and is compared with a lookup later, so
    // entries must not move when the block grows.
    registers.push_back(&parent->AddNamedResource("R" + std::to_string(i), 1, false));
  }
  // With the two calls after it, this gives the parent three frames, which is why the child's
  // frames start at 3.
  parent->AddStackFrame(*registers[9], 3);
  parent->AddNamedFrame("X");
  parent->AddMemoryFrame(2);
  parent->AddPart(*registers[0], *registers[1]);
  parent->AddPart(*registers[0], *registers[2]);

  // Converting to a pointer to const copies the reference, so the parent is held by both the test
  // and the child.
  RcPtr<CfiNamesBlock> child = CfiNamesBlock::Create(RcPtr<const CfiNamesBlock>(parent));
  EXPECT_EQ(parent->reference_count(), 2u);
  EXPECT_EQ(child->FrameBase(), 3u);
  EXPECT_EQ(child->ResourceBase(), 10u);
  const CfiFrame& own_frame = child->AddMemoryFrame(1);
  const CfiResource& place = child->AddFrameResource(*parent->Frame(0), -4, 2);
  // Own entries are numbered after the inherited ones: 3 frames and 10 resources come from the
  // parent, so the first new ones get 3 and 10.
  EXPECT_EQ(own_frame.index, 3u);
  EXPECT_EQ(place.index, 10u);
  // Index 4 is below the child's base of 10, so the answer is the parent's own object.
  EXPECT_EQ(child->Resource(4), registers[4]);
  EXPECT_EQ(child->Resource(10), &place);
  // One past the last index gives null, not an error.
  EXPECT_EQ(child->Resource(11), nullptr);
  EXPECT_EQ(child->Frame(4), nullptr);
  EXPECT_EQ(child->TotalFrames(), 4u);
  EXPECT_EQ(child->TotalResources(), 11u);
  // Parts are answered by the block that owns the whole resource.
  EXPECT_EQ(child->PartCount(*registers[0]), 2u);
  EXPECT_EQ(child->Part(*registers[0], 1), registers[2]);
  // Parts are numbered from 0, so with two of them index 2 gives null.
  EXPECT_EQ(child->Part(*registers[0], 2), nullptr);
  EXPECT_EQ(child->PartCount(*registers[3]), 0u);
  EXPECT_EQ(parent->RootOrNull(), parent.get());
  // Only a block without a parent counts as a root; a child does not answer with its ancestor.
  EXPECT_EQ(child->RootOrNull(), nullptr);

  // Destroys the child and with it own_frame and place, which must not be used below this line.
  child.reset();
  EXPECT_EQ(parent->reference_count(), 1u);
}

TEST_F(NamesBlockTest, DisplayNames) {
  RcPtr<CfiNamesBlock> block = CfiNamesBlock::Create();
  const CfiResource& sp = block->AddNamedResource("SP", 0, false);
  const CfiFrame& stack = block->AddStackFrame(sp, 3);
  // Asked while the stack frame is the only one. The same frame answers CFA_SP further down, after
  // two more were added, so names must not be stored early.
  EXPECT_EQ(stack.DisplayName(), "CFA");
  const CfiFrame& named = block->AddNamedFrame("IX");
  const CfiFrame& memory = block->AddMemoryFrame(3);
  EXPECT_EQ(stack.DisplayName(), "CFA_SP");
  EXPECT_EQ(named.DisplayName(), "CFA_IX");
  // A memory frame has no name or register to show, so its index is used.
  EXPECT_EQ(memory.DisplayName(), "CBA_2");

  // A block whose only frame is in its parent: the child's own frame is not alone.
  RcPtr<CfiNamesBlock> root = CfiNamesBlock::Create();
  const CfiResource& rsp = root->AddNamedResource("SP", 0, false);
  const CfiFrame& only = root->AddStackFrame(rsp, 3);
  RcPtr<CfiNamesBlock> child = CfiNamesBlock::Create(RcPtr<const CfiNamesBlock>(root));
  const CfiFrame& second = child->AddMemoryFrame(3);
  // Frames of a child do not count for the parent, so the short name stays.
  EXPECT_EQ(only.DisplayName(), "CFA");
  EXPECT_EQ(second.DisplayName(), "CBA_1");
}

// Builds a root block from a description, for equality and order cases.
struct BlockSpec {
  std::vector<std::string> registers;
  // Either empty, which means 0 for all registers, or one entry per register.
  std::vector<std::uint8_t> tags;
  // Follows the same rule as the tags, with false for an empty list. spec() leaves it empty, so a
  // test that needs flags sets them on the result.
  std::vector<bool> flags;
  int memory_kind = 2;        // of a kind-2 frame
  std::string frame_name;     // a kind-1 frame when not empty
  // Makes register 1 a part of register 0, so it needs at least two registers.
  bool part = false;
};

BlockSpec spec(std::vector<std::string> registers, std::vector<std::uint8_t> tags = {},
               std::string frame_name = "", bool part = false) {
  BlockSpec result;
  result.registers = std::move(registers);
  result.tags = std::move(tags);
  result.frame_name = std::move(frame_name);
  result.part = part;
  return result;
}

RcPtr<CfiNamesBlock> build(const BlockSpec& spec) {
  RcPtr<CfiNamesBlock> block = CfiNamesBlock::Create();
  for (std::size_t i = 0; i < spec.registers.size(); ++i) {
    block->AddNamedResource(spec.registers[i], spec.tags.empty() ? 0 : spec.tags[i],
                            !spec.flags.empty() && spec.flags[i]);
  }
  // Exactly one frame is added, and a frame name takes precedence over the memory kind.
  if (spec.frame_name.empty()) {
    block->AddMemoryFrame(spec.memory_kind);
  } else {
    block->AddNamedFrame(spec.frame_name);
  }
  if (spec.part) block->AddPart(*block->Resource(0), *block->Resource(1));
  return block;
}

TEST_F(NamesBlockTest, EqualityIgnoresFlagsAndMemoryKindsOfMemoryFrames) {
  const BlockSpec base = spec({"A", "B"}, {1, 2});
  BlockSpec flagged = base;
  flagged.flags = {true, false};
  BlockSpec other_kind = base;
  other_kind.memory_kind = 7;
  EXPECT_TRUE(cfi_names_block_equal(*build(base), *build(flagged)));
  EXPECT_TRUE(cfi_names_block_equal(*build(base), *build(other_kind)));
  // Neither block is less than the other, which has to go with being equal: an ordered container
  // would otherwise keep both.
  EXPECT_FALSE(cfi_names_block_less(*build(base), *build(other_kind)));
  EXPECT_FALSE(cfi_names_block_less(*build(other_kind), *build(base)));
}

TEST_F(NamesBlockTest, BlocksAreOrderedByFramesResourcesPartsAndParent) {
  struct Case {
    BlockSpec smaller;
    BlockSpec larger;
  };
  // Each pair differs in one respect, so a failing index points at the comparison step to look at.
  const Case cases[] = {
      {spec({"A"}, {}, "N"), spec({"A"})},                    // frame kind 1 before 2
      {spec({"A", "B"}, {1, 1}), spec({"A", "B"}, {1, 2})},   // tag byte
      {spec({"A", "B"}), spec({"A", "C"})},                   // name
      {spec({"A"}), spec({"A", "B"})},                        // a proper prefix first
      {spec({"A", "B"}), spec({"A", "B"}, {}, "", true)},     // parts
      {spec({"A"}, {}, "M"), spec({"A"}, {}, "N")},           // frame name
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    RcPtr<CfiNamesBlock> a = build(cases[i].smaller);
    RcPtr<CfiNamesBlock> b = build(cases[i].larger);
    // A strict order needs all three answers: less one way, not less the other way, and not equal.
    EXPECT_TRUE(cfi_names_block_less(*a, *b)) << i;
    EXPECT_FALSE(cfi_names_block_less(*b, *a)) << i;
    EXPECT_FALSE(cfi_names_block_equal(*a, *b)) << i;
  }

  // A block without parent comes before an equal block with one.
  RcPtr<CfiNamesBlock> root = build(spec({"A"}));
  RcPtr<CfiNamesBlock> lone = CfiNamesBlock::Create();
  // Neither this block nor lone has entries of its own, so the parent is the sole difference.
  RcPtr<CfiNamesBlock> child = CfiNamesBlock::Create(RcPtr<const CfiNamesBlock>(root));
  EXPECT_TRUE(cfi_names_block_less(*lone, *child));
  EXPECT_FALSE(cfi_names_block_equal(*lone, *child));
  // The parent is a temporary that the child's reference keeps alive. It has the content of root
  // but another address, so equality must compare parents by value.
  RcPtr<CfiNamesBlock> child2 = CfiNamesBlock::Create(RcPtr<const CfiNamesBlock>(build(spec({"A"}))));
  EXPECT_TRUE(cfi_names_block_equal(*child, *child2));
}

TEST_F(NamesBlockTest, ResourceListsCompareByValue) {
  RcPtr<CfiNamesBlock> one = build(spec({"A", "B", "C"}));
  RcPtr<CfiNamesBlock> two = build(spec({"A", "B", "C"}));
  // Lists hold borrowed pointers, so the blocks must outlive them.
  const std::vector<const CfiResource*> ab = {one->Resource(0), one->Resource(1)};
  const std::vector<const CfiResource*> ab2 = {two->Resource(0), two->Resource(1)};
  const std::vector<const CfiResource*> abc = {one->Resource(0), one->Resource(1), one->Resource(2)};
  const std::vector<const CfiResource*> ac = {one->Resource(0), one->Resource(2)};
  EXPECT_TRUE(resource_list_equal(ab, ab2));
  EXPECT_FALSE(resource_list_less(ab, ab2));
  EXPECT_TRUE(resource_list_less(ab, abc));  // proper prefix
  // The first difference decides before the length does, so the longer list can come first.
  EXPECT_TRUE(resource_list_less(abc, ac));  // B before C decides
  EXPECT_FALSE(resource_list_equal(ab, abc));

  // A memory place (with a frame) comes after a register of equal tag, offset and name.
  RcPtr<CfiNamesBlock> child = CfiNamesBlock::Create(RcPtr<const CfiNamesBlock>(one));
  // Added before the plain resource and thus given the lower index, yet it sorts after it: the
  // index does not decide.
  const CfiResource& place = child->AddFrameResource(*one->Frame(0), 0, 0);
  const CfiResource& plain = child->AddNamedResource("", 0, false);
  EXPECT_TRUE(cfi_resource_less(plain, place));
  EXPECT_FALSE(cfi_resource_equal(plain, place));
}

}  // namespace
