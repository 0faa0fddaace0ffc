// Liveness over the blocks of hand-made functions, the cross-reference
// lists, the variable trees and the frame layout's size lists.
#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/life_services.h"
#include "compiler/optimizer/xrefs.h"
#include "model_fixture.h"

namespace optimizer::testing {
namespace {

class OptimizerLife : public ModelTest {
 protected:
  void build() {
    letters("bc");
    build_blocks_X06(enter());
  }
  // The block of a statement's store.
  static Block* block_of(CvmRecord* statement) { return block_of_usage(usage_of(left_of(left_of(statement)))); }
};

// x = 1; y = x; if (y) { x = 2; } z = x; return: x is read in the first
// block and at the join, stored first in the branch; z is never read.
TEST_F(OptimizerLife, ValuesAreLiveWhileSomePathReadsThemBeforeAStore) {
  Am* x = object();
  Am* y = object();
  Am* z = object();
  Am* join = label(0);
  line(1);
  CvmRecord* s1 = discard(store(x, constant(1)));
  CvmRecord* s2 = discard(store(y, load(x)));
  jump_false(load(y), join);
  CvmRecord* s3 = discard(store(x, constant(2)));
  place(join);
  CvmRecord* s4 = discard(store(z, load(x)));
  ret();
  end();
  build();
  Block* branch = block_of(s3);
  Block* tail = block_of(s4);
  ASSERT_NE(branch, nullptr);
  ASSERT_NE(tail, nullptr);
  ASSERT_NE(branch, tail);

  EXPECT_EQ(start_scan_life_in_block_X08(s1, x), 1);  // read by the next statement
  EXPECT_EQ(start_scan_life_in_block_X08(s2, x), 1);  // read at the join on the other path
  EXPECT_EQ(start_scan_life_in_block_X08(s2, y), 1);  // the jump's condition
  EXPECT_EQ(start_scan_life_in_block_X08(s4, z), 0);  // nothing after it
  EXPECT_EQ(start_scan_life_in_block_X08(s3, x), 1);

  // The branch stores x before any read: not live on its entry, and the
  // walk stops there; the join reads it.
  EXPECT_EQ(life_in_block_X08(branch->address_usages, x), 2);
  EXPECT_EQ(life_in_block_X08(tail->address_usages, x), 1);
  EXPECT_EQ(life_in_block_X08(branch->address_usages, z), 0);
  clear_reached(model().root);
  EXPECT_EQ(scan_life_X08(branch->ctrl, x), 0);
  clear_reached(model().root);
  EXPECT_EQ(scan_life_X08(tail->ctrl, x), 1);

  // Asked at the entry, the point is before the block's first statement.
  set_entry_query_X08(true);
  EXPECT_EQ(start_scan_life_in_block_X08(s3, x), 0);
  EXPECT_EQ(start_scan_life_in_block_X08(s3, x), 1);  // the switch went off
}

// A block that comes back to itself keeps live what the rest of it does
// not decide.
TEST_F(OptimizerLife, LoopsBackKeepValuesLive) {
  Am* w = object();
  Am* v = object();
  Am* head = label(0);
  line(1);
  place(head);
  CvmRecord* s = discard(store(w, constant(3)));
  CvmRecord* t = discard(store(v, constant(4)));
  jump(head);
  ret();
  end();
  build();
  EXPECT_EQ(start_scan_life_in_block_X08(t, v), 1);
  EXPECT_EQ(start_scan_life_in_block_X08(s, w), 1);
}

class OptimizerXrefs : public ModelTest {};

// One variable stored in three blocks: one list of three entries in block
// order; a record that goes takes its entry, the last one the list.
TEST_F(OptimizerXrefs, OneValueAcrossBlocks) {
  Am* x = object();
  Am* y = object();
  Am* l1 = label(0);
  Am* l2 = label(0);
  line(1);
  CvmRecord* s[3];
  s[0] = discard(store(x, constant(1)));
  jump_false(load(y), l1);
  s[1] = discard(store(x, constant(2)));
  place(l1);
  jump_false(load(y), l2);
  s[2] = discard(store(x, constant(3)));
  place(l2);
  CvmRecord* only_y = discard(store(y, constant(4)));
  ret();
  end();
  letters("bcD");
  build_blocks_X06(enter());
  Block* blocks[3];
  UsageRecord* records[3];
  for (int i = 0; i < 3; ++i) {
    records[i] = usage_of(left_of(left_of(s[i])));
    ASSERT_NE(records[i], nullptr);
    ASSERT_NE(records[i]->xlist, nullptr);
    blocks[i] = get_block_from_usage_X11(records[i]);
    EXPECT_EQ(blocks[i]->flags & kKeepsXref, kKeepsXref);
  }
  EXPECT_EQ(records[0]->xlist, records[1]->xlist);
  EXPECT_EQ(records[0]->xlist, records[2]->xlist);
  EXPECT_NE(blocks[0], blocks[1]);
  CvmRecord* x_in_first = left_of(left_of(s[0]));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(get_usage_in_block_X11(x_in_first, blocks[i]), records[i]);
  Block* last = get_block_from_usage_X11(usage_of(left_of(left_of(only_y))));
  EXPECT_EQ(get_usage_in_block_X11(x_in_first, last), nullptr);  // after all entries

  auto* xref = static_cast<Xref*>(records[1]->xlist);
  remove_xlist_X11(xref, blocks[1], records[1]);
  EXPECT_EQ(records[1]->xlist, nullptr);
  EXPECT_EQ(get_usage_in_block_X11(x_in_first, blocks[1]), nullptr);
  EXPECT_EQ(get_usage_in_block_X11(x_in_first, blocks[2]), records[2]);
  EXPECT_THROW(remove_xlist_X11(xref, blocks[1], records[1]), InternalError);
  EXPECT_THROW(remove_xlist_X11(xref, blocks[2], records[0]), InternalError);
  remove_xlist_X11(xref, blocks[0], records[0]);
  remove_xlist_X11(xref, blocks[2], records[2]);
  EXPECT_THROW(get_usage_in_block_X11(x_in_first, blocks[0]), InternalError);
  // A block whose records are freed leaves every list.
  drop_block_xrefs(last);
  EXPECT_EQ(usage_of(left_of(left_of(only_y)))->xlist, nullptr);
  EXPECT_EQ(last->flags & kKeepsXref, 0);
}

TEST_F(OptimizerLife, VariableTreesGiveLeavesAndFindKeys) {
  Am* a[5];
  for (Am*& am : a) am = object();
  VariableNode nodes[5]{};
  VariableNode* root = nullptr;
  for (int i : {2, 0, 4, 1, 3}) {
    nodes[i].key = a[i];
    EXPECT_EQ(insert_variable_node(&root, &nodes[i]), &nodes[i]);
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(find_variable_node_X08(root, a[i]), &nodes[i]);
  EXPECT_EQ(find_variable_node_X08(root, object()), nullptr);
  std::vector<const VariableNode*> taken;
  for (int i = 0; i < 5; ++i) {
    VariableNode* leaf = get_variable(&root);
    EXPECT_EQ(leaf->smaller, nullptr);
    EXPECT_EQ(leaf->greater, nullptr);
    taken.push_back(leaf);
  }
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(taken.front(), &nodes[1]);  // the smaller side's leaves first
  EXPECT_EQ(taken.back(), &nodes[2]);   // the root last
  EXPECT_THROW(get_variable(&root), InternalError);
}

// Heavier variables come first; one-byte variables placed with pairing
// take an even number of bytes, the lightest of an odd number left over.
TEST_F(OptimizerLife, FrameOffsetsByWeightAndPairs) {
  auto variable = [&](std::uint32_t weight, int size) {
    auto* v = new FrameVariable{{address(object())}, weight, size};
    return v;
  };
  std::vector<FrameVariable*> made;
  auto list = [&](std::initializer_list<std::pair<std::uint32_t, int>> entries) {
    SizeNode* head = nullptr;
    for (auto [weight, size] : entries) {
      made.push_back(variable(weight, size));
      insert_by_weight_X08(&head, made.back());
    }
    return head;
  };
  SizeNode* one = list({{5, 1}});
  EXPECT_EQ(assign_frame_offsets_X08(&one, 10, true), 12);  // a padding byte
  EXPECT_EQ(made.back()->addresses[0]->aux, 10);

  SizeNode* three = list({{2, 1}, {7, 1}, {4, 1}});
  EXPECT_EQ(assign_frame_offsets_X08(&three, 0, true), 2);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->entry->weight, 2u);  // the lightest waits
  EXPECT_EQ(three->next, nullptr);
  EXPECT_EQ(made[made.size() - 2]->addresses[0]->aux, 0);  // weight 7
  EXPECT_EQ(made.back()->addresses[0]->aux, 1);            // weight 4

  SizeNode* mixed = list({{3, 2}, {9, 4}, {3, 6}});
  EXPECT_EQ(assign_frame_offsets_X08(&mixed, 100, false), 112);
  EXPECT_EQ(made[made.size() - 2]->addresses[0]->aux, 100);  // weight 9 first
  EXPECT_EQ(made[made.size() - 3]->addresses[0]->aux, 104);  // equal weights keep their order
  EXPECT_EQ(made.back()->addresses[0]->aux, 106);
  EXPECT_EQ(mixed, nullptr);
  for (FrameVariable* v : made) delete v;
  reset_life_services();
}

TEST_F(OptimizerLife, NewRecordsAreClear) {
  CvmRecord* r = new_cvm_X08(kAdd);
  EXPECT_EQ(r->op, kAdd);
  EXPECT_EQ(r->left, nullptr);
  EXPECT_EQ(r->info, 0u);
  EXPECT_EQ(r->parst, 0);
}

}  // namespace
}  // namespace optimizer::testing
