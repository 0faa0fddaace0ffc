// Liveness: the live sets the analysis computes, what instructions use and
// define, and the deletions and rewrites the sets allow.
#include <gtest/gtest.h>

#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/live_dead.h"
#include "compiler/codegen/liveness.h"
#include "compiler/codegen/variables.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

// Builds small flow graphs from instruction text and checks the live sets, the registers and
// static bytes that instructions use or define, and the deletions and rewrites based on them.
// graph() starts a new module, parses the lines, completes the graph and only then assigns bits to
// the variables, so bit_of() belongs after it. Its second argument is the mask of registers that
// hold the function's result, which decides what is live at RET. Tests find instructions by their
// position among the code nodes, and that position shifts when earlier ones are deleted.
class CodegenLiveness : public CodegenRun {
 protected:
  std::map<std::string, int16_t> callees;
  FlowGraph* graph(const std::vector<std::string>& lines, uint32_t result = 0) {
    start(9);
    init_pseudo_variables_P04();
    // The callee table is handed over after start() has begun the new module, so a test must fill
    // callees before it calls graph().
    harness::recorder().callee_codes = callees;
    FlowGraph* g = new_graph_P61();
    g->graph_record->register_use = result;
    EXPECT_EQ(harness::append_lines(g, lines), -1);
    graph_done_P60(g);
    assign_variable_bits_P04(g);
    return g;
  }
  static FlowNode* nth_code(FlowGraph* g, int k) {
    // The node list is a ring closed by the head, so reaching the head ends the walk. Labels are
    // passed over without counting, because k is only decreased for code nodes; too large a k
    // gives null.
    for (FlowNode* n = g->head.next; n != &g->head; n = n->next)
      if (n->kind == CODE_NODE && k-- == 0) return n;
    return nullptr;
  }
  static std::string text(FlowGraph* g) {
    std::string s;
    for (FlowNode* n = g->head.next; n != &g->head; n = n->next) {
      if (n->kind == LABEL_NODE) s += static_cast<const harness::FakeAm*>(label_info_of(n)->am)->name + ": ";
      if (n->kind != CODE_NODE) continue;
      const instr_rec* r = code_info(n)->instr;
      s += std::to_string(r->opcode) + " ";
    }
    return s;
  }
  static int count_of(FlowGraph* g, int16_t opcode) {
    int k = 0;
    for (FlowNode* n = g->head.next; n != &g->head; n = n->next)
      if (n->kind == CODE_NODE && code_info(n)->instr->opcode == opcode) ++k;
    return k;
  }
  static int bit_of(const std::string& name, int index) {
    // The entry is used without a null check, so the name and byte index must belong to a variable
    // the current graph knows.
    return find_variable_byte_P04(harness::symbol(name), index)->bit;
  }
};

TEST_F(CodegenLiveness, ReturnsKeepTheResultAndEveryStatic) {
  FlowGraph* g = graph({"LD HL,(g)", "LD A,1", "RET"}, 1u << R_HL);
  build_live_dead_P64(g);
  // The set held at a node is what is live after it, so the entry of LD A,1 describes the state
  // just before RET. A is dead there although it was just loaded, since the result mask names only
  // HL. H is live along with its pair, and g because a static outlives the function.
  const LiveSet before_ret = live_of(nth_code(g, 1));
  EXPECT_TRUE(before_ret & live_bit(R_HL));
  EXPECT_TRUE(before_ret & live_bit(R_H));
  EXPECT_FALSE(before_ret & live_bit(R_A));
  EXPECT_TRUE(before_ret & live_bit(bit_of("g", 0)));
}

TEST_F(CodegenLiveness, CallsUseAndClobberEveryStaticByte) {
  callees = {{"f", 0x0030}};  // first parameter in DE
  FlowGraph* g = graph({"LD HL,(g)", "CALL f", "RET"});
  LiveSet def = 0, use = 0;
  // A callee may read or write a static, so both bytes of g appear in use and in def at once. DE
  // is used because it carries the parameter, and HL counts as overwritten.
  create_use_P54(g, nth_code(g, 1), &def, &use);
  const LiveSet gb = live_bit(bit_of("g", 0)) | live_bit(bit_of("g", 1));
  EXPECT_EQ(use & gb, gb);
  EXPECT_EQ(def & gb, gb);
  EXPECT_TRUE(use & live_bit(R_DE));
  EXPECT_TRUE(def & live_bit(R_HL));
}

TEST_F(CodegenLiveness, LoadSignBitDefinesOnlyA) {
  FlowGraph* g = graph({"LOAD_SIGN_BIT", "RET"});
  LiveSet def = 0, use = 0;
  create_use_P54(g, nth_code(g, 0), &def, &use);
  // The comparison is exact: any flag bit in def would make the flags of an earlier instruction
  // look dead.
  EXPECT_EQ(def, live_bit(R_A));
  EXPECT_EQ(use, 0u);
  // So the OR A before it stays: its flags reach the jump.
  g = graph({"OR A", "LOAD_SIGN_BIT", "JP Z,L1", "LD A,1", "L1:", "RET"}, 1u << R_A);
  remove_dead_instructions_P64(g);
  EXPECT_EQ(count_of(g, op::OR), 1);
}

TEST_F(CodegenLiveness, ExchangesMoveLivenessBetweenRegisters) {
  FlowGraph* g = graph({"EX DE,HL", "RET"}, 1u << R_HL);
  build_live_dead_P64(g);
  // Before the EX the result is in DE.
  EXPECT_TRUE(live_of(g->head.next->kind == CODE_NODE ? g->head.next : nth_code(g, 0)) & live_bit(R_HL));
  LiveSet in = 0;
  // The call takes the set live after the exchange and writes the one live before it. A result
  // wanted in HL afterwards must therefore be in DE before.
  ASSERT_EQ(exchange_live_P54(g, nth_code(g, 0), live_of(nth_code(g, 0)), &in), 1);
  EXPECT_TRUE(in & live_bit(R_DE));
  EXPECT_FALSE(in & live_bit(R_HL));
  g = graph({"EXX", "RET"}, 1u << R_BC);
  // EXX swaps BC with its alternate, and the pair bit and the byte bit have to move together.
  ASSERT_EQ(exchange_live_P54(g, nth_code(g, 0), live_bit(R_BC) | live_bit(R_B), &in), 1);
  EXPECT_EQ(in, live_bit(R_BC_ALT) | live_bit(R_B_ALT));
}

TEST_F(CodegenLiveness, PairBitsOfALiveInSet) {
  // LD H,x with H and HL live after: L is dead, so HL is not live before.
  LiveSet in = live_bit(R_HL);
  adjust_live_in_P54(&in, live_bit(R_H), 0);
  EXPECT_EQ(in, 0u);
  in = live_bit(R_HL) | live_bit(R_L);
  // L is still live here, so the pair bit stays although H is written.
  adjust_live_in_P54(&in, live_bit(R_H), 0);
  EXPECT_EQ(in, live_bit(R_HL) | live_bit(R_L));
}

TEST_F(CodegenLiveness, LoopsGrowTheirSetsInBoundedWalks) {
  std::vector<std::string> lines = {"LD B,10", "L1:"};
  // The loop body has 300 instructions, beginning with LD A,C, while the limit on rounds below is
  // 3, so the number of walks can't depend on the length of the body.
  for (int i = 0; i < 300; ++i) lines.push_back(i % 3 ? "INC C" : "LD A,C");
  lines.insert(lines.end(), {"DJNZ L1", "LD A,C", "RET"});
  FlowGraph* g = graph(lines, 1u << R_A);
  build_live_dead_P64(g);
  EXPECT_LE(live_state().rounds, 3u);
  // C is live around the loop, at its head's jump as well.
  EXPECT_TRUE(live_of(nth_code(g, 0)) & live_bit(R_C));
}

TEST_F(CodegenLiveness, DeadInstructionsGoAndStoresStay) {
  FlowGraph* g = graph({"LD A,(x)", "LD A,B", "LD (y),A", "INC HL", "INC SP", "RET"});
  // Two instructions go, LD A,(x) and INC HL, yet the result is 1: it says that something changed
  // and is not a count. LD A,B stays because the store needs it. The second run finds nothing more
  // and gives 0.
  EXPECT_EQ(remove_dead_instructions_P64(g), 1);
  EXPECT_EQ(count_of(g, op::LD), 2);
  EXPECT_EQ(count_of(g, op::INC), 1);  // INC SP
  EXPECT_EQ(remove_dead_instructions_P64(g), 0);
}

TEST_F(CodegenLiveness, NumberedPopGoesWithItsPushInTheFirstSweepOnly) {
  for (bool first : {true, false}) {
    FlowGraph* g = graph({"PUSH DE #3", "LD HL,2", "ADD HL,SP", "LD (x),HL", "POP BC #3", "RET"});
    // The SP-relative constant between them.
    code_info(nth_code(g, 1))->instr->op[1].flags2 |= 0x1;
    // Set after graph(), which starts the module anew. In later sweeps the numbered pair stays,
    // and with it the constant 2.
    codegen_state().first_sweep = first;
    remove_dead_instructions_P64(g);
    EXPECT_EQ(count_of(g, op::PUSH), first ? 0 : 1) << first;
    EXPECT_EQ(count_of(g, op::POP), first ? 0 : 1) << first;
    // Without the PUSH the LD HL is code node 0; otherwise it is node 1.
    EXPECT_EQ(code_info(nth_code(g, first ? 0 : 1))->instr->op[1].value, first ? 0 : 2) << first;
  }
}

TEST_F(CodegenLiveness, RewritesByLiveness) {
  struct Case {
    std::vector<std::string> lines;
    uint32_t result;
    int16_t first_opcode;
    int count;
  };
  // XOR A is shorter than LD A,0 but changes the flags, so the second row, where JP Z reads them,
  // keeps the LD. POP HL with PUSH HL can go only if HL is dead afterwards, since the pair also
  // loads HL. LD HL,DE may become an exchange because DE is not needed later, and an exchange with
  // both pairs dead is deleted.
  const Case cases[] = {
      {{"LD A,0", "LD B,A", "PUSH BC", "RET"}, 0, op::XOR, 4},
      {{"LD A,0", "JP Z,L", "LD (x),A", "L:", "RET"}, 0, op::LD, 4},
      {{"POP HL", "PUSH HL", "RET"}, 0, op::RET, 1},
      {{"POP HL", "PUSH HL", "RET"}, 1u << R_HL, op::POP, 3},
      {{"LD HL,DE", "RET"}, 1u << R_HL, op::EX, 2},
      {{"EX DE,HL", "LD A,1", "RET"}, 1u << R_A, op::LD, 2},
      {{"LD DE,HL", "LD HL,7", "ADD HL,DE", "RET"}, 1u << R_HL, op::LD, 3},
  };
  for (const Case& c : cases) {
    FlowGraph* g = graph(c.lines, c.result);
    // A failed rewrite ends the test here, because the node checks below would run on a
    // half-changed graph.
    ASSERT_EQ(failure([&] { optimize_with_liveness_P54(g); }), "no error") << c.lines[0];
    EXPECT_EQ(code_info(nth_code(g, 0))->instr->opcode, c.first_opcode) << c.lines[0] << " " << c.lines[1];
    int n = 0;
    for (FlowNode* x = g->head.next; x != &g->head; x = x->next) n += x->kind == CODE_NODE;
    EXPECT_EQ(n, c.count) << c.lines[0] << " " << c.lines[1];
  }
}

}  // namespace
