// The target post-passes called one at a time: pushed constants, EXX
// pairs, the moves of 8-bit copies and the folding of IX/IY steps.
#include <gtest/gtest.h>

#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/target_passes.h"
#include "compiler/codegen/target_option.h"
#include "compiler/codegen/variables.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

class CodegenTargetPasses : public CodegenRun {
 protected:
  FlowGraph* graph(const std::vector<std::string>& lines, const char* letters = nullptr) {
    begin_codegen_run();
    harness::reset_fake_front_end();
    harness::recorder().words.opt_level = 9;
    if (letters) {
      EXPECT_EQ(target_option_P00(letters), 0);
    }
    init_target_P00();
    init_pseudo_variables_P04();
    FlowGraph* g = new_graph_P61();
    EXPECT_EQ(harness::append_lines(g, lines), -1);
    graph_done_P60(g);
    assign_variable_bits_P04(g);
    return g;
  }
  std::string emitted(FlowGraph* g) {
    harness::recorder().lines.clear();
    generate_code_P61(g);
    if (graph_settings_P60().pass_flags & PF_MODULE_END) generate_module_code_P61();
    std::string s;
    for (const auto& l : harness::recorder().lines) {
      const std::string t = harness::format_line(l);
      s += t.substr(t.find('|') + 1) + "\n";
    }
    return s;
  }
};

TEST_F(CodegenTargetPasses, PushedConstantBecomesALoadWhereItIsPopped) {
  FlowGraph* g = graph({"LD DE,5", "PUSH DE #1", "LD HL,4", "ADD HL,SP", "POP HL #1", "RET"});
  // The SP-relative constant between the PUSH and the POP.
  for (FlowNode* n = g->head.next; n != &g->head; n = n->next)
    if (n->kind == CODE_NODE && code_info(n)->instr->op[1].value == 4) code_info(n)->instr->op[1].flags2 |= 0x1;
  EXPECT_EQ(fold_pushed_constants_P51(g), 1);
  EXPECT_EQ(emitted(g), "\tLD\tDE,5\n\tLD\tHL,2\n\tADD\tHL,SP\n\tLD\tHL,5\n\tRET\n");
}

TEST_F(CodegenTargetPasses, APushWithoutItsPopIsAnInternalError) {
  FlowGraph* g = graph({"LD DE,5", "PUSH DE #1", "POP HL #2", "RET"});
  EXPECT_EQ(failure([&] { fold_pushed_constants_P51(g); }), "rearrange_code_P51: corresponding pop not found 1");
}

TEST_F(CodegenTargetPasses, ExxPairsGoOnlyWhereNothingDependsOnTheSet) {
  struct Case {
    std::vector<std::string> lines;
    int removed;
  };
  const Case cases[] = {
      {{"EXX", "LD A,(IX+2)", "EXX", "RET"}, 1},
      {{"EXX", "LD A,B", "EXX", "RET"}, 0},
      {{"EXX", "LDIR", "EXX", "RET"}, 0},
      {{"EXX", "CALL ?C_LSH_L01", "EXX", "RET"}, 0},
      {{"EXX", "L:", "EXX", "DJNZ L", "RET"}, 0},
      // Before the expansion the alternate registers keep their own names.
      {{"EXX", "LD A,E'", "EXX", "RET"}, 0},
  };
  for (const Case& c : cases) {
    FlowGraph* g = graph(c.lines, "a");
    int removed = -1;
    EXPECT_EQ(failure([&] { removed = remove_exx_pairs_P51(g); }), "no error") << c.lines[1];
    EXPECT_EQ(removed, c.removed) << c.lines[1];
  }
  // Without the alternate set the pass does nothing; without any EXX the
  // graph is marked so that later calls return at once.
  FlowGraph* g = graph({"EXX", "LD A,(IX+2)", "EXX", "RET"});
  EXPECT_EQ(remove_exx_pairs_P51(g), 0);
  g = graph({"LD A,1", "RET"}, "a");
  EXPECT_EQ(remove_exx_pairs_P51(g), 0);
  EXPECT_TRUE(g->graph_record->flags & GR_NO_EXX);
}

// The passes run before the expansion and again after it: each load of an
// alternate register, still named as such, must see the set it names.
TEST_F(CodegenTargetPasses, ExxPairsKeepTheSetOfAnAlternateRegister) {
  FlowGraph* g = graph({"EXX", "LD D,L", "EXX", "LD A,E'", "ADD A,3", "LD E',A", "EXX", "LD L,D", "EXX", "RET"}, "a");
  EXPECT_EQ(remove_exx_pairs_P51(g), 0);
  expand_graph_forms_P51(g);
  EXPECT_EQ(remove_exx_pairs_P51(g), 1);
  EXPECT_EQ(emitted(g),
            "\tEXX\n\tLD\tD,L\n\tLD\tA,E\n\tADD\tA,3\n\tLD\tE,A\n\tLD\tL,D\n\tEXX\n\tRET\n");
}

TEST_F(CodegenTargetPasses, CallsThatNeedNoMainRegisterLeaveTheSetFree) {
  instr_rec r = {};
  r.opcode = op::CALL;
  r.count = 1;
  r.op[0] = no_operand();
  r.op[0].kind = AK_DIRECT;
  r.op[0].extra = 0x2010;  // result in A, first parameter in A
  EXPECT_EQ(depend_on_EXX(&r), 0);
  r.op[0].extra = 0x1000;  // result in HL
  EXPECT_EQ(depend_on_EXX(&r), 1);
  r.op[0].extra = 0x0003;  // a second parameter place of 3
  EXPECT_EQ(failure([&] { depend_on_EXX(&r); }), "depend_on_EXX - P51: parm 2 problem 3");
}

TEST_F(CodegenTargetPasses, CopiesMoveNextToTheirSourceUntilABarrier) {
  struct Case {
    std::vector<std::string> lines;
    std::string expected;
  };
  const Case cases[] = {
      {{"LD C,(HL)", "INC DE", "INC IX", "LD B,C", "RET"}, "\tLD\tC,(HL)\n\tLD\tB,C\n\tINC\tDE\n\tINC\tIX\n\tRET\n"},
      // B is read between them.
      {{"LD C,(HL)", "INC B", "LD B,C", "RET"}, "\tLD\tC,(HL)\n\tINC\tB\n\tLD\tB,C\n\tRET\n"},
      {{"LD A,(g)", "INC HL", "LD (h),A", "RET"}, "\tLD\tA,(g)\n\tLD\t(h),A\n\tINC\tHL\n\tRET\n"},
  };
  for (const Case& c : cases) {
    FlowGraph* g = graph(c.lines);
    rearrange_code_P51(g);
    EXPECT_EQ(emitted(g), c.expected) << c.lines[1];
  }
}

TEST_F(CodegenTargetPasses, StoresMoveOverNoAccessTheLiveSetsCannotTellApart) {
  // v is volatile: its bytes have no live bits, so only the barrier keeps
  // the store to it after the store through HL.
  for (const char* between : {"LD (HL),B", "LD B,(IX+1)"}) {
    begin_codegen_run();
    harness::reset_fake_front_end();
    harness::recorder().words.opt_level = 9;
    init_target_P00();
    init_pseudo_variables_P04();
    harness::symbol("v")->object.is_volatile = true;
    FlowGraph* g = new_graph_P61();
    ASSERT_EQ(harness::append_lines(g, {"LD A,C", between, "LD (v),A", "RET"}), -1);
    graph_done_P60(g);
    assign_variable_bits_P04(g);
    rearrange_code_P51(g);
    EXPECT_EQ(emitted(g), std::string("\tLD\tA,C\n\t") + (between[3] == '(' ? "LD\t(HL),B" : "LD\tB,(IX+1)") +
                              "\n\tLD\t(v),A\n\tRET\n")
        << between;
  }
}

TEST_F(CodegenTargetPasses, IndexStepsFoldIntoDisplacements) {
  struct Case {
    std::vector<std::string> lines;
    std::string expected;
  };
  const Case cases[] = {
      {{"INC IX", "INC IX", "LD A,(IX+4)", "LD (g),A", "L:", "DJNZ L", "RET"},
       "\tLD\tA,(IX+6)\n\tLD\t(g),A\n\tINC\tIX\n\tINC\tIX\nL:\n\tDJNZ\tL\n\tRET\n"},
      // 0 + 200 leaves the displacement's range: the step is added first.
      {{"LD BC,200", "ADD IX,BC", "LD A,(IX+0)", "LD (g),A", "RET"},
       "\tLD\tBC,200\n\tEX\tDE,HL\n\tLD\tDE,200\n\tADD\tIX,DE\n\tEX\tDE,HL\n\tLD\tA,(IX+0)\n\tLD\t(g),A\n\tRET\n"},
      // A step still pending where the function returns goes before it.
      {{"DEC IY", "LD A,(IY+1)", "LD (g),A", "RET"}, "\tLD\tA,(IY+0)\n\tLD\t(g),A\n\tDEC\tIY\n\tRET\n"},
  };
  for (const Case& c : cases) {
    FlowGraph* g = graph(c.lines);
    rearrange_code_P51(g);
    EXPECT_EQ(emitted(g), c.expected) << c.lines[1];
  }
}

}  // namespace
