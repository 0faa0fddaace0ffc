// The flow graph: labels, arcs and their arrays, the insertion point, graph
// memory and distances.
#include <vector>

#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/instruction_building.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

class CodegenFlowGraph : public CodegenRun {
 protected:
  FlowGraph* graph(const std::vector<std::string>& lines) {
    FlowGraph* g = new_graph_P61();
    EXPECT_EQ(harness::append_lines(g, lines), -1);
    return g;
  }
  FlowNode* nth(FlowGraph* g, int n) {
    FlowNode* p = g->head.next;
    while (n--) p = p->next;
    return p;
  }
};

TEST_F(CodegenFlowGraph, LabelOutsideTheTable) {
  FlowGraph* g = new_graph_P61();
  for (int i = 0; i < 5; ++i) insert_label_P61(g, harness::new_local_label(""));
  harness::FakeAm far;
  far.kind = -2;
  far.number = 250;
  EXPECT_EQ(failure([&] { find_label_P61(g, &far); }), "find_label_P61: label does not exist 250");
  harness::FakeAm again;
  again.kind = -2;
  again.number = 3;
  EXPECT_EQ(failure([&] { insert_label_P61(g, &again); }), "insert_label_chunk - P61: label already inserted 3");
  harness::FakeAm high;
  high.kind = -2;
  high.number = 1234;
  EXPECT_EQ(find_label_P61(g, insert_label_P61(g, &high)->payload ? &high : nullptr)->kind, LABEL_NODE);
}

TEST_F(CodegenFlowGraph, ArcsOfBranchesAndFallThrough) {
  FlowGraph* g = graph({"JP Z,L1", "L1:", "NOP", "JP L1", "RET"});
  graph_done_P60(g);
  FlowNode* branch = nth(g, 0);
  FlowNode* label = nth(g, 1);
  // The branch and its fall-through reach the same label: one arc.
  EXPECT_EQ(branch->succ_count, 1u);
  EXPECT_EQ(label->pred_count, 2u);  // the branch and the jump back
  EXPECT_TRUE(code_info(nth(g, 3))->code_flags & CF_BACKWARD);
  EXPECT_TRUE(label_info_of(label)->label_flags & LF_LOOP_HEAD);
  // The unconditional jump does not fall through to RET.
  EXPECT_EQ(nth(g, 3)->succ_count, 1u);
  EXPECT_EQ(nth(g, 4)->pred_count, 0u);
  // Control reaches the label by the branch and by falling into it when
  // the branch is not taken.
  EXPECT_EQ(is_fall_through_P61(g, label), 1);
  EXPECT_EQ(is_fall_through_P61(g, nth(g, 0)->next), 1);
  // Rebuilding gives the same arcs.
  build_flow_P61(g);
  EXPECT_EQ(label->pred_count, 2u);
}

TEST_F(CodegenFlowGraph, ArcArraysGrowAndShrinkInOrder) {
  std::vector<std::string> lines = {"L1:"};
  for (int i = 0; i < 40; ++i) lines.push_back("JP Z,L1");
  FlowGraph* g = graph(lines);
  graph_done_P60(g);
  FlowNode* label = nth(g, 0);
  EXPECT_EQ(label->pred_count, 40u);  // each branch; their fall-throughs reach the next branch
  FlowNode* third = nth(g, 3);
  remove_flow_P61(g, third, label);
  EXPECT_EQ(label->pred_count, 39u);
  EXPECT_EQ(label->pred[1], nth(g, 2));
  EXPECT_EQ(label->pred[2], nth(g, 4));
  EXPECT_EQ(failure([&] { remove_flow_P61(g, third, label); }), "remove_flow_P61: to node not found 0");
  discard_graph_P61(g);
}

TEST_F(CodegenFlowGraph, InsertionPointAndPatches) {
  FlowGraph* g = graph({"NOP", "RET"});
  FlowNode* ret = latest_node_P61(g);
  discard_node_P61(g, ret, false);
  EXPECT_EQ(latest_node_P61(g), g->head.next);
  start_patch_P61(g, g->head.next, true);
  EXPECT_EQ(failure([&] { start_patch_P61(g, g->head.next, false); }), "start_patch_P61: already patching 0");
  harness::append_lines(g, {"HALT"});
  end_patch_P61(g);
  EXPECT_EQ(code_info(g->head.next)->instr->opcode, op::HALT);
  EXPECT_EQ(g->node_count, 2);
}

TEST_F(CodegenFlowGraph, DistancesBothWays) {
  FlowGraph* g = graph({"L1:", "JP L1", "NOP", "LD A,(IX+1)", "L2:"});
  FlowNode* l1 = nth(g, 0);
  FlowNode* jp = nth(g, 1);
  int dir = -1;
  EXPECT_EQ(code_distance_P61(g, jp, l1, &dir), 0);
  EXPECT_EQ(dir, 1);
  EXPECT_EQ(code_distance_P61(g, jp, nth(g, 4), &dir), 4);
  EXPECT_EQ(dir, 0);
  EXPECT_EQ(code_distance_P61(g, nth(g, 4), l1, &dir), -6);
  fix_jump_sizes_P61(g);  // the same answers from the numbered ring
  EXPECT_EQ(code_distance_P61(g, nth(g, 4), l1, &dir), -6);
  EXPECT_EQ(code_distance_P61(g, jp, nth(g, 4), &dir), 4);
}

TEST_F(CodegenFlowGraph, GraphMemoryServesLargeRequests) {
  // More than one block: a large switch table is no internal error.
  char* big = static_cast<char*>(get_memory_P61(20001));
  big[20001] = 1;
  void* small = get_memory_P61(3);
  EXPECT_NE(small, nullptr);
}

TEST_F(CodegenFlowGraph, GraphDoneBeforeArcs) {
  FlowGraph* g = graph({"NOP"});
  EXPECT_EQ(failure([&] { build_flow_P61(g); }), "build_flow_P61: graph_done_P60 not called 0");
  EXPECT_EQ(failure([&] { generate_code_P61(g); }), "build_flow_P61: graph_done_P60 not called 0");
}

TEST_F(CodegenFlowGraph, EmissionPlacesLabelsAndCode) {
  FlowGraph* g = graph({"L1:", "DJNZ L1", "JP L9", "L9:"});
  graph_done_P60(g);
  generate_code_P61(g);
  EXPECT_EQ(output(), "L1:\n10 FE|\tDJNZ\tL1\n18 00|\tJR\tL9\nL9:\n");
}

}  // namespace
