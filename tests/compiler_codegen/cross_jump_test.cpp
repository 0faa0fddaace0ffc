// Matching backwards from two nodes: what a shared run needs, and the
// internal errors of the matcher.
#include <gtest/gtest.h>

#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/cross_jump.h"
#include "compiler/codegen/flow_graph.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

class CodegenCrossJump : public CodegenRun {
 protected:
  FlowGraph* graph(const std::vector<std::string>& lines) {
    start(9);
    FlowGraph* g = new_graph_P61();
    EXPECT_EQ(harness::append_lines(g, lines), -1);
    graph_done_P60(g);
    build_flow_P61(g);
    return g;
  }
  static FlowNode* nth_code(FlowGraph* g, int n) {
    for (FlowNode* x = g->head.next; x != &g->head; x = x->next)
      if (x->kind == CODE_NODE && n-- == 0) return x;
    return nullptr;
  }
  int match(FlowGraph* g, int a, int b, int mode, int minimum) {
    return matching_backward_chain(g, g, nth_code(g, a), nth_code(g, b), &s1, &s2, &e1, &e2, mode, minimum);
  }
  FlowNode *s1 = nullptr, *s2 = nullptr, *e1 = nullptr, *e2 = nullptr;
};

TEST_F(CodegenCrossJump, RunsBeforeOneLabelShareTheirEqualEnd) {
  // 0 JP Z,L0; 1 INC B; 2 LD HL,5; 3 LD (x),HL; 4 JP L1; L0: 5 DEC B; 6 LD HL,5; 7 LD (x),HL; L1: 8 RET
  FlowGraph* g = graph({"JP Z,L0", "INC B", "LD HL,5", "LD (x),HL", "JP L1", "L0:", "DEC B", "LD HL,5", "LD (x),HL",
                        "L1:", "RET"});
  // The jump on side 2 is skipped: its predecessor ends the run.
  ASSERT_EQ(match(g, 7, 4, 0, 0), 1);
  EXPECT_EQ(s1, nth_code(g, 6));
  EXPECT_EQ(s2, nth_code(g, 2));
  EXPECT_EQ(e1, nth_code(g, 7));
  EXPECT_EQ(e2, nth_code(g, 3));
  // In bytes the same run must exceed the minimum.
  EXPECT_EQ(match(g, 7, 3, 1, 6), 0);
  EXPECT_EQ(match(g, 7, 3, 1, 5), 1);
  // One equal instruction is no run when counting instructions.
  EXPECT_EQ(match(g, 1, 5, 0, 0), 0);
}

TEST_F(CodegenCrossJump, MatcherRefusesBranchesAndOneNodeTwice) {
  FlowGraph* g = graph({"JP Z,L0", "NOP", "L0:", "JP Z,L0", "RET"});
  EXPECT_EQ(match(g, 1, 2, 0, 0), 0);  // side 2 a conditional branch
  EXPECT_EQ(failure([&] { match(g, 1, 1, 0, 0); }), "matching_backward_chain - p63: identical nodes 0");
  EXPECT_EQ(failure([&] { match(g, 0, 1, 0, 0); }), "no error");
}

TEST_F(CodegenCrossJump, CrossJumpingOnlyBehindItsPassFlag) {
  FlowGraph* g = graph({"JP Z,L0", "INC B", "LD HL,5", "LD (x),HL", "JP L1", "L0:", "DEC B", "LD HL,5", "LD (x),HL",
                        "L1:", "RET"});
  graph_settings_P60().pass_flags &= ~PF_CROSS_JUMP;
  EXPECT_EQ(cross_jump_P63(g), 0);
  graph_settings_P60().pass_flags |= PF_CROSS_JUMP;
  EXPECT_EQ(cross_jump_P63(g), 1);
  EXPECT_EQ(code_info(nth_code(g, 2))->instr->opcode, op::JP);
}

}  // namespace
