// The clean-up passes called one at a time on small graphs: what each call
// reports, and the cases the harness's text cannot set up (push numbers,
// shared-entry labels, hoisting outside the driver's sweeps).
#include <gtest/gtest.h>

#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/branch_passes.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/codegen/peephole.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

// Builds a small flow graph from assembler text, lets a test call one pass at a time on it, and
// then looks at the result either in the node list or as emitted bytes and text. The optimisation
// level given to graph() decides which passes are willing to work, so the same text can give
// different results at different levels.
class CleanUp : public CodegenRun {
 protected:
  // Starts a new run, so settings made on an earlier graph, such as a hook, have to be made again
  // after this call. The append check is an EXPECT because an ASSERT cannot be used in a function
  // that returns a value.
  FlowGraph* graph(int level, const std::vector<std::string>& lines) {
    start(level);
    FlowGraph* g = new_graph_P61();
    EXPECT_EQ(harness::append_lines(g, lines), -1);
    graph_done_P60(g);
    return g;
  }
  static int count_of(FlowGraph* g, int16_t opcode) {
    int n = 0;
    // The list is circular with g->head as its sentinel, so the walk ends on coming back to the
    // head. The kind is tested before code_info is used, since labels and marks stand in the same
    // list.
    for (FlowNode* x = g->head.next; x != &g->head; x = x->next)
      if (x->kind == CODE_NODE && code_info(x)->instr->opcode == opcode) ++n;
    return n;
  }
  // Gives the first label of that name, or null when there is none, which is how the tests see
  // that a pass has removed or folded a label.
  static FlowNode* label_named(FlowGraph* g, const std::string& name) {
    for (FlowNode* x = g->head.next; x != &g->head; x = x->next)
      if (x->kind == LABEL_NODE && static_cast<const harness::FakeAm*>(label_info_of(x)->am)->name == name) return x;
    return nullptr;
  }
  // Earlier lines are dropped first so that the text holds this graph alone. With PF_MODULE_END
  // set, the code comes out only with the module's end, so that step has to run before the output
  // is read.
  std::string emitted(FlowGraph* g) {
    harness::recorder().lines.clear();
    generate_code_P61(g);
    if (graph_settings_P60().pass_flags & PF_MODULE_END) generate_module_code_P61();
    return output();
  }
};

using CodegenPeephole = CleanUp;
using CodegenBranches = CleanUp;

TEST_F(CodegenPeephole, EachCallNormalisesOneOperationUntilNoneIsLeft) {
  FlowGraph* g = graph(6, {"AND 0FH", "OR B", "XOR C", "PUSH BC", "POP BC", "RET"});
  // The two-operand forms that the expression code builds.
  for (FlowNode* x = g->head.next; x->kind == CODE_NODE && code_info(x)->instr->count == 1; x = x->next) {
    instr_rec* r = code_info(x)->instr;
    if (r->opcode == op::PUSH) break;
    // The operand moves to the second place before A takes the first; the other order would lose
    // it. AND 0FH becomes AND A,0FH, which the pass is expected to turn back.
    r->op[1] = r->op[0];
    r->op[0] = kOpA;
    r->count = 2;
  }
  // Three instructions need normalising and each call handles one of them, reporting 1. The
  // PUSH/POP pair is left until the fourth call, and the fifth finds nothing and reports 0.
  for (int call = 1; call <= 3; ++call) {
    EXPECT_EQ(peephole_P55(g), 1) << call;
    EXPECT_EQ(count_of(g, op::PUSH), 1) << "patterns waited at call " << call;
  }
  EXPECT_EQ(peephole_P55(g), 1);
  EXPECT_EQ(count_of(g, op::PUSH), 0);
  EXPECT_EQ(peephole_P55(g), 0);
  EXPECT_EQ(emitted(g), "E6 0F|\tAND\t15\nB0|\tOR\tB\nA9|\tXOR\tC\nC9|\tRET\n");
}

TEST_F(CodegenPeephole, OnlyBehindItsPassFlag) {
  FlowGraph* g = graph(4, {"AND A,0FH", "PUSH BC", "POP BC", "RET"});
  // Both a two-operand AND and a removable pair are present, so 0 here comes from the level and
  // not from a lack of work.
  EXPECT_EQ(peephole_P55(g), 0);
  EXPECT_EQ(count_of(g, op::PUSH), 1);
}

TEST_F(CodegenPeephole, PushAndPopOfOneRegisterMustCarryOnePushNumber) {
  FlowGraph* g = graph(6, {"PUSH BC", "POP BC", "RET"});
  // The pair matches by register, but its numbers are 1 and 2. The pass stops with an internal
  // error naming the push's number instead of removing the pair.
  code_info(g->head.next)->instr->op[0].value = 1;
  code_info(g->head.next->next)->instr->op[0].value = 2;
  EXPECT_EQ(failure([&] { peephole_P55(g); }), "peephole_P55: bad push no 1");
}

TEST_F(CodegenPeephole, BranchOverLoadNeedsTheLabelForItselfAlone) {
  // L1 is also the target of the later JP Z, so the load behind it must stay reachable by itself.
  // Both loads and the label therefore survive.
  FlowGraph* g = graph(6, {"JP NZ,L1", "LD HL,5", "JP L2", "L1:", "LD HL,4", "L2:", "JP Z,L1", "RET"});
  peephole_P55(g);
  EXPECT_EQ(count_of(g, op::LD), 2);
  EXPECT_NE(label_named(g, "L1"), nullptr);
}

TEST_F(CodegenPeephole, CvmMarkBetweenPushesAndLoadGoesAndTheLoadStaysOnce) {
  // PUSH BC; PUSH DE; <mark>; LD HL,(g); RET, with the load's operand SP-relative or not.
  for (bool sp_relative : {false, true}) {
    start(6);
    FlowGraph* g = new_graph_P61();
    ASSERT_EQ(harness::append_lines(g, {"PUSH BC", "PUSH DE"}), -1);
    Cvm mark{};
    new_CVM_node_P61(g, &mark);
    ASSERT_EQ(harness::append_lines(g, {"LD HL,(g)", "RET"}), -1);
    graph_done_P60(g);
    // The list ends with LD and RET, so two steps back from the head lead to the load.
    FlowNode* load = g->head.prev->prev;
    // With this bit set the pass must leave the mark in place and report 0. The emitted text is
    // the same in both rounds because a mark produces no output, so only the node count tells them
    // apart.
    if (sp_relative) code_info(load)->instr->op[1].flags2 |= 0x1;
    EXPECT_EQ(peephole_P55(g), sp_relative ? 0 : 1) << sp_relative;
    int marks = 0;
    for (FlowNode* x = g->head.next; x != &g->head; x = x->next) marks += x->kind == CVM_NODE;
    EXPECT_EQ(marks, sp_relative ? 1 : 0) << sp_relative;
    EXPECT_EQ(count_of(g, op::LD), 1) << sp_relative;
    EXPECT_EQ(emitted(g), "C5|\tPUSH\tBC\nD5|\tPUSH\tDE\n2A R(g)|\tLD\tHL,(g)\nC9|\tRET\n") << sp_relative;
  }
}

TEST_F(CodegenBranches, SharedEntryKeepsTheCodeAfterItAlive) {
  for (bool shared : {false, true}) {
    FlowGraph* g = graph(7, {"JP L", "M:", "LD A,1", "L:", "RET"});
    // No jump in this graph leads to M, so without the flag the load behind it is unreachable and
    // goes. The flag stands for entries from elsewhere and keeps it.
    if (shared) label_info_of(label_named(g, "M"))->label_flags |= LF_SHARED_ENTRY;
    EXPECT_EQ(remove_dead_code_P63(g), shared ? 0 : 1);
    EXPECT_EQ(count_of(g, op::LD), shared ? 1 : 0) << shared;
  }
}

// A shared entry folded into the label before it: the jumps of the other,
// queued functions that entered there follow it, each time it moves; a
// function not yet queued keeps its jump.
TEST_F(CodegenBranches, FoldedSharedEntryRetargetsTheJumpsOfQueuedGraphs) {
  FlowGraph* b = graph(9, {"JP Z,K", "NOP", "K:", "NOP", "M:", "N:", "RET"});
  ASSERT_NE(graph_settings_P60().pass_flags & PF_MODULE_END, 0u);
  auto am = [&](const char* name) { return label_info_of(label_named(b, name))->am; };
  const void* k = am("K");
  const void* m = am("M");
  const void* n = am("N");
  label_info_of(label_named(b, "N"))->label_flags |= LF_SHARED_ENTRY;
  // Turns the first NOP of a graph into a jump to a label that belongs to another graph. The
  // instruction record is fetched after the change, so it is the one holding the jump, and its
  // destination can be followed through later folds.
  auto leaving_jump = [](FlowGraph* g, const void* to) {
    FlowNode* x = g->head.next;
    code_info(x)->code_flags |= CF_LEAVES_GRAPH;
    modify_code_node_P61(x, make_jump_P53(to, 1));
    return code_info(x)->instr;
  };
  FlowGraph* queued = new_graph_P61();
  ASSERT_EQ(harness::append_lines(queued, {"NOP", "RET"}), -1);
  graph_done_P60(queued);
  instr_rec* entering = leaving_jump(queued, n);
  // This graph is handed over for generation while the next one is only built. That is the sole
  // difference between the two jumps, and it decides which of them is retargeted.
  generate_code_P61(queued);
  FlowGraph* later = new_graph_P61();
  ASSERT_EQ(harness::append_lines(later, {"NOP", "RET"}), -1);
  instr_rec* waiting = leaving_jump(later, n);

  // N folds into M directly before it. The queued jump now leads to M, while the waiting one still
  // names N.
  EXPECT_EQ(remove_labels_P63(b), 1);
  EXPECT_EQ(destination_P53(entering), m);
  EXPECT_EQ(destination_P53(waiting), n);
  // M, now shared, goes into K when the NOP between them is gone.
  for (FlowNode* x = label_named(b, "K")->next; x->kind == CODE_NODE;) {
    // The successor is read before the node is discarded. The loop stops at M because a label is
    // not a code node.
    FlowNode* following = x->next;
    discard_node_P61(b, x, true);
    x = following;
  }
  // K and M are now neighbours, so M folds in turn. The queued jump has to move a second time,
  // from M to K, which works only if M took over the shared mark from N.
  remove_labels_P63(b);
  EXPECT_EQ(label_named(b, "M"), nullptr);
  EXPECT_EQ(destination_P53(entering), k);
  graph_done_P60(later);
}

TEST_F(CodegenBranches, LabelsFoldIntoTheFirstAndFallThroughLabelsGo) {
  // No jump leads to L0, so it is dropped. L2 folds into L1 and its jump is renamed with it, which
  // is why the output has JR Z,L1. The offset 01 skips the NOP, and FE (-2) takes DJNZ back to
  // itself.
  FlowGraph* g = graph(4, {"JP Z,L2", "L0:", "NOP", "L1:", "L2:", "DJNZ L1", "RET"});
  EXPECT_EQ(remove_labels_P63(g), 1);
  EXPECT_EQ(label_named(g, "L0"), nullptr);
  EXPECT_EQ(label_named(g, "L2"), nullptr);
  EXPECT_EQ(remove_labels_P63(g), 0);
  EXPECT_EQ(emitted(g), "28 01|\tJR\tZ,L1\n00|\tNOP\nL1:\n10 FE|\tDJNZ\tL1\nC9|\tRET\n");
}

TEST_F(CodegenBranches, JumpsToTheNextLabelGoWithTheLabelsOnlyTheyReached) {
  // L1 loses its only jump and disappears with it. L2 loses its jump too but stays, because L3
  // folds into it and DJNZ still needs a target.
  FlowGraph* g = graph(4, {"NOP", "JP L1", "L1:", "NOP", "JP Z,L2", "L2:", "L3:", "DJNZ L3", "RET"});
  remove_jumps_to_next_P63(g);
  EXPECT_EQ(count_of(g, op::JP), 0);
  EXPECT_EQ(label_named(g, "L1"), nullptr);
  EXPECT_EQ(label_named(g, "L3"), nullptr);
  EXPECT_EQ(emitted(g), "00|\tNOP\n00|\tNOP\nL2:\n10 FE|\tDJNZ\tL2\nC9|\tRET\n");
}

TEST_F(CodegenBranches, AJumpThatComesToTheNextLabelByARemovalGoesToo) {
  // The JP Z leads to L once the JP after it is gone; a DJNZ to the next
  // instruction still counts B down and stays.
  FlowGraph* g = graph(4, {"OR H", "JP Z,L", "JP L", "L:", "DJNZ M", "M:", "RET"});
  remove_jumps_to_next_P63(g);
  EXPECT_EQ(count_of(g, op::JP), 0);
  EXPECT_EQ(count_of(g, op::DJNZ), 1);
}

TEST_F(CodegenBranches, HoistingMovesCommonFirstInstructionsBeforeTheBranch) {
  // Both ways out of the branch begin with LD B,1, so one copy moves in front of it and the other
  // goes. What follows, INC C and DEC C, differs, so the second call reports 0. The offset 03 then
  // skips one byte of INC C and two of JR.
  FlowGraph* g = graph(9, {"JP Z,L1", "LD B,1", "INC C", "JP L2", "L1:", "LD B,1", "DEC C", "L2:", "RET"});
  // A branch hook that knows loads leave the flags alone.
  graph_settings_P60().hook_interferes_with_branch = [](FlowGraph*, FlowNode*, FlowNode* other) {
    return code_info(other)->instr->opcode == op::LD ? 0 : 1;
  };
  EXPECT_EQ(hoisting_P63(g), 1);
  EXPECT_EQ(hoisting_P63(g), 0);
  EXPECT_EQ(emitted(g),
            "06 01|\tLD\tB,1\n28 03|\tJR\tZ,L1\n0C|\tINC\tC\n18 01|\tJR\tL2\nL1:\n0D|\tDEC\tC\nL2:\nC9|\tRET\n");
}

TEST_F(CodegenBranches, HoistingNeedsLiveDeadInformationAndAConditionalJump) {
  // The two paths share their first load here as well; at this level the pass still declines and
  // leaves the graph as it is.
  FlowGraph* g = graph(7, {"JP Z,L1", "LD B,1", "JP L2", "L1:", "LD B,1", "L2:", "RET"});
  EXPECT_EQ(hoisting_P63(g), 0);
  g = graph(9, {"DJNZ L1", "LD C,1", "JP L2", "L1:", "LD C,1", "L2:", "RET"});
  // The hook permits everything, so the refusal can come only from the kind of jump: DJNZ counts B
  // down as well as branching.
  graph_settings_P60().hook_interferes_with_branch = [](FlowGraph*, FlowNode*, FlowNode*) { return 0; };
  EXPECT_EQ(hoisting_P63(g), 0);
}

}  // namespace
