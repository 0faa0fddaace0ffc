// The control tree rebuilt from the front end's label kinds.
#include "model_fixture.h"

namespace optimizer::testing {
namespace {

using namespace compiler;  // the label kinds

// Each test lays out the labels and jumps of one statement form and compares the nested nodes
// built from them. Indentation in the dump shows which node contains which.
class OptimizerControl : public ModelTest {
 protected:
  std::string tree() {
    letters("c");
    build_blocks_X06(enter());
    const std::string all = dump_model();
    // Drops the block lines and starts at the root node. If no root were dumped, substr would
    // throw and the test would fail.
    return all.substr(all.find("node kind 20"));
  }
};

TEST_F(OptimizerControl, AWhileLoopHoldsItsConditionAndItsLoopBack) {
  Am* x = object();
  Am* g = object();
  Am* head = label(kWhileContinueLabel);
  Am* exit = label(kWhileExitLabel);
  Am* body = label(kThenLabel);
  place(head);
  line(1);
  jump_false(load(x), exit);
  place(body);
  line(2);
  discard(call(load(g)));
  // This backward jump is what makes the body lead to the condition again.
  jump(head);
  place(exit);
  end();
  // Block 2, the condition, is entered from block 1 and from the body, block 3, and goes on to the
  // body or to block 4. Block 1 stands ahead of the loop because the function's first label is
  // itself a jump target.
  EXPECT_EQ(tree(),
            "node kind 20 block 0 entries 0 exits -\n"
            "node kind 1 block 1 entries 0 exits 2\n"
            "node kind 4 block 0 entries 0 exits -\n"
            "  node kind 14 block 0 entries 0 exits -\n"
            "    node kind 7 block 2 entries 2 exits 3 4\n"
            "  node kind 5 block 3 entries 1 exits 2\n"
            "node kind 1 block 4 entries 1 exits 5\n"
            "node kind 16 block 5 entries 1 exits -\n");
}

TEST_F(OptimizerControl, AnIfElseHasAThenAndAnElsePart) {
  Am* x = object();
  Am* g = object();
  Am* h = object();
  Am* then_label = label(kThenLabel);
  Am* else_label = label(kElseLabel);
  Am* end_label = label(kEndIfLabel);
  line(1);
  jump_false(load(x), else_label);
  place(then_label);
  discard(call(load(g)));
  // Skips the else part, so block 2 leaves for block 4 and not for block 3.
  jump(end_label);
  place(else_label);
  discard(call(load(h)));
  place(end_label);
  end();
  // Both parts meet in block 4, which therefore has two entries, while each part is entered only
  // from the condition in block 1.
  EXPECT_EQ(tree(),
            "node kind 20 block 0 entries 0 exits -\n"
            "node kind 6 block 0 entries 0 exits -\n"
            "  node kind 7 block 1 entries 0 exits 2 3\n"
            "  node kind 9 block 0 entries 0 exits -\n"
            "    node kind 12 block 2 entries 1 exits 4\n"
            "  node kind 8 block 0 entries 0 exits -\n"
            "    node kind 1 block 3 entries 1 exits 4\n"
            "node kind 1 block 4 entries 2 exits 5\n"
            "node kind 16 block 5 entries 1 exits -\n");
}

TEST_F(OptimizerControl, ADoLoopEndsWithItsCondition) {
  Am* x = object();
  Am* g = object();
  // The top has the same label kind as the then part of an if; the exit label and the backward
  // jump set this input apart.
  Am* top = label(kThenLabel);
  Am* exit = label(kDoExitLabel);
  place(top);
  line(1);
  discard(call(load(g)));
  line(2);
  // Jumps back while x is true, so block 2 follows itself: its exits are 3 and 2, and one of its
  // two entries is its own.
  jump(top, kJumpTrue, load(x));
  place(exit);
  end();
  const std::string t = tree();
  // The referenced head gets an entry block before the loop; body and
  // condition share one block, held by the do-loop condition node.
  EXPECT_NE(t.find("node kind 2 block 0 entries 0 exits -\n"
                   "  node kind 3 block 0 entries 0 exits -\n"
                   "    node kind 7 block 2 entries 2 exits 3 2\n"),
            std::string::npos)
      << t;
  EXPECT_EQ(label_kind(top), 24);
}

}  // namespace
}  // namespace optimizer::testing
