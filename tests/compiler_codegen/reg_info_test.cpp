// Register contents: what the tracking learns from straight code, how the
// propagation joins paths, and the rewrites that must not happen.
#include <gtest/gtest.h>

#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/reg_info.h"
#include "compiler/codegen/reg_tracking.h"
#include "compiler/codegen/variables.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

// Turns lists of assembler lines into flow graphs and checks what is known about register contents
// at three depths: after straight code, at labels where paths meet, and in the text left after
// rewriting. A RegInfo keeps a list of facts per register, each a constant or a memory byte plus
// an offset. graph() prepares the run, the callee codes and the variable bits, after() feeds the
// instructions one by one into a single record, and optimized() runs the rewriting and prints the
// result. Several cases check that a rewrite is held back because a flag or a static is still
// needed.
class CodegenRegInfo : public CodegenRun {
 protected:
  std::map<std::string, int16_t> callees;
  // Callee codes are copied to the recorder here, so a test must fill callees before it builds its
  // graph. The result argument is a bit mask by register, such as 1u << R_A, naming the registers
  // that carry the function's result. Variable bits are assigned last, once the lines have brought
  // in their variables.
  FlowGraph* graph(int level, const std::vector<std::string>& lines, uint32_t result = 0) {
    start(level);
    init_pseudo_variables_P04();
    harness::recorder().callee_codes = callees;
    FlowGraph* g = new_graph_P61();
    g->graph_record->register_use = result;
    EXPECT_EQ(harness::append_lines(g, lines), -1);
    graph_done_P60(g);
    assign_variable_bits_P04(g);
    return g;
  }
  // The record after the straight code of the lines.
  RegInfo* after(const std::vector<std::string>& lines) {
    FlowGraph* g = graph(9, lines);
    RegInfo* r = new_reg_info_P62();
    // Nodes are taken in list order and everything but code is skipped, so jumps are not followed
    // and the lines should be straight code.
    for (FlowNode* n = g->head.next; n != &g->head; n = n->next)
      if (n->kind == CODE_NODE) update_info_rec_P52(r, g, n, code_info(n)->instr);
    return r;
  }
  // Returns -1 when no constant is known, so a test cannot use -1 as a register value it expects
  // to find.
  static int32_t constant(RegInfo* r, int reg) {
    const Fact* f = first_constant_fact_P62(r, reg);
    return f ? f->value : -1;
  }
  // True if the register is known to hold the value stored at byte index of the named variable,
  // plus offset. After LD (x),HL and INC HL, for example, HL matches x at index 0 with offset 1.
  static bool memory(RegInfo* r, int reg, const std::string& name, int index, int32_t offset) {
    for (const Fact* f = r->lists[reg]; f; f = f->next) {
      if (f->kind != FACT_MEMORY) continue;
      const auto* b = static_cast<const VariableByte*>(f->ref);
      const auto* am = static_cast<const harness::FakeAm*>(b->owner->object.am);
      // Pseudo variables are ruled out first, so the name is read only for real objects.
      if (b->owner->object.pseudo_number < 0 && am->name == name && b->index == index && f->offset == offset)
        return true;
    }
    return false;
  }
  // True if the register holds a stack address. The offset counts from the current SP, so it
  // changes whenever SP moves, even if the register does not.
  static bool holds_frame(RegInfo* r, int reg, int32_t offset) {
    for (const Fact* f = r->lists[reg]; f; f = f->next)
      if (f->kind == FACT_MEMORY && f->ref == frame_pseudo_byte() && f->offset == offset) return true;
    return false;
  }
  std::string optimized(FlowGraph* g) {
    // One rewrite can open the way to another, so passes repeat until one changes nothing, with a
    // limit of four.
    for (int round = 0; round < 4 && optimize_register_info_P62(g); ++round) {
    }
    harness::recorder().lines.clear();
    generate_code_P61(g);
    if (graph_settings_P60().pass_flags & PF_MODULE_END) generate_module_code_P61();
    std::string s;
    for (const auto& l : harness::recorder().lines) {
      std::string t = harness::format_line(l);
      // Keeps only the text after the bar. If a line has no bar, find gives npos, npos + 1 wraps
      // to 0 and the whole line is kept.
      s += t.substr(t.find('|') + 1) + "\n";
    }
    return s;
  }
};

TEST_F(CodegenRegInfo, ConstantsStepAndStoresMakeMemoryFacts) {
  RegInfo* r = after({"LD HL,5", "INC HL"});
  EXPECT_EQ(constant(r, R_HL), 6);
  EXPECT_EQ(constant(r, R_H), 0);
  EXPECT_EQ(constant(r, R_L), 6);
  // The store makes HL equal to x, and INC HL then moves both facts: the constant to 6 and the
  // memory fact to x + 1.
  r = after({"LD HL,5", "LD (x),HL", "INC HL"});
  EXPECT_EQ(constant(r, R_HL), 6);
  EXPECT_TRUE(memory(r, R_HL, "x", 0, 1));
  // 0F0H AND 3CH is 30H, and RLCA doubles it to 60H. SCF sets the carry and CCF inverts it to 0.
  r = after({"LD A,0F0H", "AND 3CH", "RLCA", "SCF", "CCF"});
  EXPECT_EQ(constant(r, R_A), 0x60);
  EXPECT_EQ(constant(r, R_CY), 0);
}

TEST_F(CodegenRegInfo, StoresKillWhatTheyOverwrite) {
  // A store to the high byte kills the word that HL holds from the low one.
  RegInfo* r = after({"LD HL,(w)", "LD A,7", "LD (w+1),A"});
  EXPECT_FALSE(memory(r, R_HL, "w", 0, 0));
  EXPECT_TRUE(memory(r, R_A, "w", 1, 0));
  // A word store writes both bytes.
  r = after({"LD A,(w+1)", "LD (w),HL"});
  EXPECT_FALSE(memory(r, R_A, "w", 1, 0));
  EXPECT_TRUE(memory(r, R_HL, "w", 0, 0));
}

TEST_F(CodegenRegInfo, StackPointerFactsFollowPushPopAndIncSp) {
  // HL becomes SP + 4 and moves to DE. PUSH lowers SP by 2, so the same address is now SP + 6.
  RegInfo* r = after({"LD HL,4", "ADD HL,SP", "EX DE,HL", "PUSH HL"});
  EXPECT_TRUE(holds_frame(r, R_DE, 6));
  // POP brings the offset back to 4, and INC SP lowers it to 3.
  r = after({"LD HL,4", "ADD HL,SP", "EX DE,HL", "PUSH HL", "POP BC", "INC SP"});
  EXPECT_TRUE(holds_frame(r, R_DE, 3));
}

TEST_F(CodegenRegInfo, ExxSwapsTheSetsAndTheirFlags) {
  // INC B turns BC from 1 into 101H and sets the flags from B. After EXX both the value and the
  // link to the flags belong to the alternate B, and nothing is known about the new BC.
  RegInfo* r = after({"LD BC,1", "INC B", "EXX"});
  EXPECT_EQ(constant(r, R_BC_ALT), 0x101);
  EXPECT_EQ(constant(r, R_BC), -1);
  EXPECT_TRUE(reg_in_flag_mask_P52(r, R_B_ALT));
  EXPECT_EQ(r->alternate, 1u);
}

TEST_F(CodegenRegInfo, CallsForgetResultParametersAndEveryStatic) {
  // Result kind 2 (A), first parameter place 3 (DE).
  callees = {{"f", 0x2030}};
  RegInfo* r = after({"LD A,1", "LD DE,2", "LD BC,3", "LD IY,(g)", "CALL f"});
  EXPECT_EQ(constant(r, R_A), -1);
  EXPECT_EQ(constant(r, R_DE), -1);
  // BC is neither result nor parameter of f, so its constant outlives the call.
  EXPECT_EQ(constant(r, R_BC), 3);
  // g is static: the callee may change it.
  EXPECT_FALSE(memory(r, R_IY, "g", 0, 0));
}

TEST_F(CodegenRegInfo, RegisterParametersArriveAsMemoryFacts) {
  FlowGraph* g = graph(9, {"RET"});
  harness::FakeAm* p = harness::symbol("p");
  p->object = {5, 4, 1, 100000002, 0, false, false, false, false, false};
  VariableRec* v = new_variable_rec_P04(p, false);
  ASSERT_NE(v, nullptr);
  // The low word of the long p arrives in DE and the high word in BC. Every half register gets its
  // own fact too: E byte 0, D byte 1 and B byte 3.
  RegisterParam param = {nullptr, {R_DE, R_BC}, v};
  g->graph_record->register_params = &param;
  RegInfo* r = new_reg_info_P62();
  function_enter_P52(r, g);
  EXPECT_TRUE(memory(r, R_DE, "p", 0, 0));
  EXPECT_TRUE(memory(r, R_E, "p", 0, 0));
  EXPECT_TRUE(memory(r, R_D, "p", 1, 0));
  EXPECT_TRUE(memory(r, R_BC, "p", 2, 0));
  EXPECT_TRUE(memory(r, R_B, "p", 3, 0));
}

TEST_F(CodegenRegInfo, LabelsKeepOnlyWhatEveryPathAgreesOn) {
  struct Case {
    std::vector<std::string> lines;
    int32_t a_at_label;
  };
  // At L2 both paths bring 3, so the constant stays; with 3 on one and 4 on the other it is
  // dropped. In the last case L1 is reached only by falling through, which loses nothing.
  const Case cases[] = {
      {{"JP Z,L1", "LD A,3", "JP L2", "L1:", "LD A,3", "L2:", "NOP", "RET"}, 3},
      {{"JP Z,L1", "LD A,3", "JP L2", "L1:", "LD A,4", "L2:", "NOP", "RET"}, -1},
      {{"LD A,3", "L1:", "NOP", "RET"}, 3},
  };
  for (const Case& c : cases) {
    FlowGraph* g = graph(9, c.lines);
    build_deep_reg_info_P62(g);
    FlowNode* label = nullptr;
    // The last label wins, which is L2 in the cases with a branch.
    for (FlowNode* n = g->head.next; n != &g->head; n = n->next)
      if (n->kind == LABEL_NODE) label = n;
    ASSERT_NE(label, nullptr);
    auto* info = static_cast<RegInfo*>(label_info_of(label)->seminfo);
    EXPECT_EQ(constant(info, R_A), c.a_at_label) << c.lines[4];
  }
}

TEST_F(CodegenRegInfo, LoopsConvergeInRoundsOfTheirNesting) {
  std::vector<std::string> lines = {"LD B,10"};
  // The loop body has 200 instructions, alternately loading g and stepping C, so a propagation
  // whose rounds grew with code length would break the limit of three below.
  for (int i = 0; i < 200; ++i) lines.push_back(i % 2 ? "INC C" : "LD A,(g)");
  lines.insert(lines.begin() + 1, "L1:");
  lines.push_back("DJNZ L1");
  lines.push_back("RET");
  FlowGraph* g = graph(9, lines);
  build_deep_reg_info_P62(g);
  EXPECT_LE(reg_info_state().propagation_rounds, 3u);
}

// LD HL,n; ADD HL,SP with HL already holding SP plus a near offset becomes
// INC or DEC steps, but only where nothing reads the ADD's carry: a C call
// sets it anew, a routine that keeps the flags passes it on.
TEST_F(CodegenRegInfo, AFrameAddressStepsFromTheOneHeldWhenItsCarryDies) {
  struct Case {
    const char* callee;
    std::vector<std::string> after;
    const char* expected;
  };
  // HL already holds SP + 0 when SP + 2 is wanted, so two INC HL do the work. INC HL leaves the
  // carry alone, which is why the ADD has to stay when the ADC after ?S_MUL_L02 reads it.
  const Case cases[] = {
      {"CALL f", {"RET"}, "\tINC\tHL\n\tINC\tHL\n\tLD\t(HL),2\n\tCALL\tf\n\tRET\n"},
      {"CALL ?S_MUL_L02", {"ADC A,0", "RET"},
       "\tLD\tHL,2\n\tADD\tHL,SP\n\tLD\t(HL),2\n\tCALL\t?S_MUL_L02\n\tADC\tA,0\n\tRET\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"LD HL,0", "ADD HL,SP", "LD (HL),1", "LD HL,2", "ADD HL,SP", "LD (HL),2", c.callee};
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    FlowGraph* g = graph(9, lines, 1u << R_A);
    EXPECT_EQ(optimized(g), std::string("\tLD\tHL,0\n\tADD\tHL,SP\n\tLD\t(HL),1\n") + c.expected) << c.callee;
  }
}

TEST_F(CodegenRegInfo, SoundRewrites) {
  struct Case {
    std::vector<std::string> lines;
    uint32_t result;
    std::string expected;
  };
  // In the last case A is known to be zero, so the second XOR A need not clear it again. INC B has
  // changed the flags, though, and AND A restores them for the jump. The conditional jumps written
  // as JP come out in the short form JR.
  const Case cases[] = {
      // The call may change g.
      {{"LD DE,(g)", "LD (h),DE", "CALL f", "LD DE,(g)", "RET"}, 1u << R_DE,
       "\tLD\tDE,(g)\n\tLD\t(h),DE\n\tCALL\tf\n\tLD\tDE,(g)\n\tRET\n"},
      // After CP 5 the flags reflect A - 5, not A.
      {{"LD A,5", "CP 5", "OR A", "JP Z,L1", "LD A,1", "L1:", "RET"}, 1u << R_A,
       "\tLD\tA,5\n\tCP\t5\n\tOR\tA\n\tJR\tZ,L1\n\tLD\tA,1\nL1:\n\tRET\n"},
      // LOAD_SIGN_BIT leaves the flags of the old A.
      {{"OR A", "LOAD_SIGN_BIT", "JP Z,L1", "LD A,1", "L1:", "RET"}, 1u << R_A,
       "\tOR\tA\n\tLD\tA,128\n\tJR\tZ,L1\n\tLD\tA,1\nL1:\n\tRET\n"},
      // The carry of the ADD is read by the ADC.
      {{"LD HL,(x)", "LD DE,(y)", "LD HL,2", "ADD HL,DE", "ADC A,0", "RET"}, 1u << R_A,
       "\tLD\tHL,(x)\n\tLD\tDE,(y)\n\tLD\tHL,2\n\tADD\tHL,DE\n\tADC\tA,0\n\tRET\n"},
      // An AND A that would set the flags from A stays.
      {{"XOR A", "INC B", "XOR A", "JP Z,L1", "LD A,1", "L1:", "RET"}, 1u << R_A,
       "\tXOR\tA\n\tINC\tB\n\tAND\tA\n\tJR\tZ,L1\n\tLD\tA,1\nL1:\n\tRET\n"},
  };
  for (const Case& c : cases) {
    FlowGraph* g = graph(9, c.lines, c.result);
    EXPECT_EQ(optimized(g), c.expected) << c.lines[0] << " " << c.lines[1];
  }
}

}  // namespace
