// Blocks, connections and the block clean-ups: unreachable code (E), the
// jump clean-up (J) and jump threading (S).
#include "compiler/optimizer/clist.h"
#include "compiler/optimizer/optimizer_init.h"
#include "model_fixture.h"

namespace optimizer::testing {
namespace {

using compiler::kElseLabel;
using compiler::kThenLabel;
using compiler::kUserLabel;

// Each test writes a small function as intermediate records, then builds its blocks with chosen
// option letters and looks at the statements, connections and warnings left. Running the same
// input with and without a letter shows what that clean-up alone does.
class OptimizerBlocks : public ModelTest {
 protected:
  // The letters have to be set before the build, which runs the clean-ups they select.
  void build(const char* flags) {
    letters(flags);
    build_blocks_X06(enter());
  }
  int count_ops(std::int32_t op) const {
    int n = 0;
    // Adds the result of the comparison, 1 for each statement with this op. Only what
    // statement_ops lists is counted.
    for (std::int32_t o : statement_ops()) n += o == op;
    return n;
  }
};

TEST_F(OptimizerBlocks, AnIfCutsFourBlocksWithTheirConnections) {
  Am* x = object();
  Am* g = object();
  Am* h = object();
  Am* then_label = label(kThenLabel);
  Am* else_label = label(kElseLabel);
  line(1);
  jump_false(load(x), else_label);
  place(then_label);
  discard(call(load(g)));
  place(else_label);
  discard(call(load(h)));
  end();
  // No clean-up letter is given, so the blocks appear as they were first cut.
  build("c");
  // Block 1 ends in the conditional jump and can go on to 2 or 3. Block 3 is reached from that
  // jump and from the end of block 2, hence its two entries. Nodes showing block 0 only give
  // structure and hold no code.
  EXPECT_EQ(dump_model(),
            "block 1 first -126 last -136 entries 0 exits 2\n"
            "block 2 first -3 last -190 entries 1 exits 1\n"
            "block 3 first -3 last -190 entries 2 exits 1\n"
            "block 4 first -146 last -146 entries 1 exits 0\n"
            "node kind 20 block 0 entries 0 exits -\n"
            "node kind 6 block 0 entries 0 exits -\n"
            "  node kind 7 block 1 entries 0 exits 2 3\n"
            "  node kind 9 block 0 entries 0 exits -\n"
            "    node kind 1 block 2 entries 1 exits 3\n"
            "node kind 1 block 3 entries 2 exits 4\n"
            "node kind 16 block 4 entries 1 exits -\n");
}

TEST_F(OptimizerBlocks, MergingBlocksMovesEveryEntryOfTheEarlierBlock) {
  // Two sources enter P; P falls through into N, which merges into P.
  CtrlNode* root = new_node();
  root->kind = kRoot;
  CtrlNode* nodes[4];
  Block* blocks[4];
  for (int i = 0; i < 4; ++i) {
    nodes[i] = new_node();
    blocks[i] = new_block();
    nodes[i]->kind = kPlain;
    // Node and block point at each other; both directions are needed, since the checks go from a
    // node to its block.
    nodes[i]->block = blocks[i];
    blocks[i]->ctrl = nodes[i];
    // A block of one record has that record as both its first and its last.
    blocks[i]->first_cvm = blocks[i]->last_cvm = line(10 + i);
    blocks[i]->number = (i + 1) << 16;
    append_child(root, nodes[i]);
  }
  for (int i = 0; i < 3; ++i) blocks[i]->next = blocks[i + 1];
  CtrlNode* s1 = nodes[0];
  CtrlNode* s2 = nodes[1];
  CtrlNode* p = nodes[2];
  CtrlNode* n = nodes[3];
  set_connection(s1, p);
  set_connection(s2, p);
  set_connection(p, n);
  // Read before the merge, because the merged block must end with this record.
  const CvmRecord* last = blocks[3]->last_cvm;
  // The later node survives but takes the earlier block: n ends up with blocks[2], whose end moves
  // to the last record of blocks[3]. Both sources must now lead to n, and p drops out of the
  // sibling list, so s2 is followed by n.
  concatenate_blocks(n);
  EXPECT_EQ(count_links(n->entries), 2);
  EXPECT_TRUE(has_connection(s1, n));
  EXPECT_TRUE(has_connection(s2, n));
  EXPECT_EQ(n->block, blocks[2]);
  EXPECT_EQ(n->block->last_cvm, last);
  EXPECT_EQ(s2->next, n);
}

TEST_F(OptimizerBlocks, DeadCodeAfterAReturnIsDeletedWithOneWarningAtItsFirstLine) {
  for (const char* flags : {"cE", "c"}) {
    // A second pass needs an empty model, or the records and warnings of the first would be
    // counted again.
    SetUp();
    Am* a = object();
    line(1);
    put(unary(kReturnStore, load(a)));
    ret();
    line(2);
    discard(unary(kPostIncrement, address(a)));
    line(3);
    discard(unary(kPostIncrement, address(a)));
    end();
    build(flags);
    // For "c" this reads the terminating null character, which is still inside the string.
    const bool removal = flags[1] == 'E';
    const std::vector<Warning> expected = removal ? std::vector<Warning>{{47, 2}} : std::vector<Warning>{};
    EXPECT_EQ(warnings, expected) << flags;
    EXPECT_EQ(count_ops(kDiscard), removal ? 0 : 2) << flags;
    EXPECT_EQ(count_ops(kReturn), 1) << flags;
  }
}

TEST_F(OptimizerBlocks, AFunctionWhoseReturnsAreAllDeadWarnsThatItNeverReturns) {
  Am* top = label(compiler::kForTopLabel);
  line(1);
  place(top);
  // The loop has no way out, so the return after it cannot be reached.
  jump(top);
  line(2);
  put(unary(kReturnStore, constant(1)));
  ret();
  end();
  build("cE");
  // The list is searched, not compared whole, because the deleted code may bring warnings of its
  // own.
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), Warning{48, 2}), warnings.end());
  // Deleting a return must also lower the function's count, or the descriptor would still claim
  // one.
  EXPECT_EQ(descriptor().return_count, 0);
  EXPECT_EQ(count_ops(kReturn), 0);
}

TEST_F(OptimizerBlocks, AnIfWithAnEmptyBodyBecomesAnEvaluationAndWarns) {
  Am* x = object();
  Am* g = object();
  Am* then_label = label(kThenLabel);
  Am* else_label = label(kElseLabel);
  line(1);
  // The condition is a call, whose effects must survive even though both outcomes lead to the same
  // place.
  jump_false(call(load(g)), else_label);
  place(then_label);
  place(else_label);
  line(2);
  discard(load(x));
  end();
  build("cJ");
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), Warning{40, 1}), warnings.end());
  // The condition's call stays as a statement; no jump and no label is left.
  EXPECT_EQ(count_ops(kJumpFalse), 0);
  EXPECT_EQ(count_ops(kLabel), 0);
  EXPECT_EQ(count_ops(kDiscard), 2) << dump_model();
}

TEST_F(OptimizerBlocks, ThreadingFollowsAChainOfGotos) {
  for (const char* flags : {"cJS", "cJ"}) {
    SetUp();
    Am* c = object();
    Am* y = object();
    Am* x = object();
    Am* lc = label(kUserLabel);
    Am* la = label(kUserLabel);
    Am* lb = label(kUserLabel);
    line(1);
    jump_false(load(c), lc);
    // Kept so that its target can be read after the build.
    CvmRecord* first = jump(la);
    place(lc);
    discard(store(y, constant(0)));
    jump(lb);
    place(la);
    jump(lb);
    place(lb);
    discard(store(x, constant(1)));
    end();
    build(flags);
    const bool threading = flags[2] == 'S';
    // The goto to la lands on another goto to lb. With S it is aimed at lb directly; without S it
    // keeps la.
    EXPECT_EQ(jump_target(first), threading ? lb : la) << flags;
    // The jump standing right before lb does not count, as it would only go to the next record.
    // That leaves the jump after the store to y, 1 reference, and threading adds the first goto,
    // making 2.
    EXPECT_EQ(label_refs(lb), threading ? 2 : 1) << flags << dump_model();
  }
}

TEST_F(OptimizerBlocks, ARingOfGotosEndsTheThreading) {
  for (int ring : {2, 3}) {
    SetUp();
    std::vector<Am*> labels;
    for (int i = 0; i < ring; ++i) labels.push_back(label(kUserLabel));
    line(1);
    for (int i = 0; i < ring; ++i) {
      place(labels[i]);
      // The remainder closes the ring: with three labels the jumps run 0 to 1, 1 to 2 and 2 to 0.
      jump(labels[(i + 1) % ring]);
    }
    end();
    build("cJS");
    // Reaching this line is the whole check: following the targets must stop although no jump in
    // the ring leads out of it.
    SUCCEED() << ring;
  }
}

TEST_F(OptimizerBlocks, AReferencedFirstLabelGetsAnEntryLabelBeforeIt) {
  Am* top = label(kUserLabel);
  place(top);
  line(1);
  jump(top);
  end();
  build("c");
  // The jump back to top would otherwise enter the function's very first block. A new label in
  // front keeps the entry apart from the loop.
  ASSERT_EQ(enter()->next->op, kLabel);
  EXPECT_NE(label_of(enter()->next), top);
  EXPECT_EQ(label_kind(label_of(enter()->next)), kUserLabel);
}

TEST_F(OptimizerBlocks, AddressLoadsCountTheirObjectsPerStretch) {
  Am* a = object();
  Am* x = object();
  Am* b = object();
  line(1);
  CvmRecord* read1 = address(a);
  CvmRecord* read2 = address(a);
  discard(store(x, add(unary(kLoad, read1), unary(kLoad, read2))));
  CvmRecord* read3 = address(a);
  CvmRecord* write = address(a);
  discard(binary(kStore, write, add(unary(kLoad, read3), constant(1))));
  // A label can be reached from elsewhere, so the counting ends here and starts again behind it.
  place(label(kUserLabel));
  // A new stretch: b is stored and read again in one statement.
  CvmRecord* b_write = address(b);
  CvmRecord* b_read = address(b);
  discard(add(binary(kStore, b_write, constant(0)), unary(kLoad, b_read)));
  end();
  // Called directly on the records; no blocks are built for this test.
  count_address_loads_X07(enter()->next);
  for (CvmRecord* r : {read1, read2, read3, write}) {
    // The total covers both statements before the label, three reads and one write of a, and each
    // of the four records carries it.
    EXPECT_EQ(address_of(r)->load_count, 4);
    EXPECT_TRUE(address_of(r)->kind & 0x2000);
  }
  EXPECT_EQ(address_of(read1)->mark, 2);
  EXPECT_EQ(address_of(write)->mark, 1);
  EXPECT_EQ(address_of(read3)->mark, 1);
  EXPECT_FALSE(address_of(read1)->kind & 0x400);
  // The write and the read of b make 2, with nothing carried over from the stretch before the
  // label.
  EXPECT_EQ(address_of(b_read)->load_count, 2);
  // The store closes a sub-group and a later read of b opens the group.
  EXPECT_TRUE(address_of(b_read)->kind & 0x400);
}

}  // namespace
}  // namespace optimizer::testing
