// Jump forms: spans, returns, tail calls and conditions.
#include "builders.h"
#include "codegen_fixture.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/jump_forms.h"
#include "compiler/encoder/operands.h"
#include "instruction_text.h"

namespace {

using namespace codegen;
using codegen_test::CodegenRun;

// Checks jump sizes and reach, which instructions count as returns, the change of a call before a
// return into a jump, and conditions and destinations. Instructions are parsed from text: node()
// and instr() append them to g, a graph made anew for each test, while record() makes one outside
// any graph. Where a test needs a mark that its text doesn't give, it sets the operand's flags or
// register by hand before the call under test.
class CodegenJumpForms : public CodegenRun {
 protected:
  FlowGraph* g = nullptr;
  void SetUp() override {
    CodegenRun::SetUp();
    g = new_graph_P61();
  }
  FlowNode* node(const std::string& line) {
    // The appended instruction becomes the latest node of the graph, which is what the next line
    // returns.
    EXPECT_EQ(harness::append_lines(g, {line}), -1);
    return latest_node_P61(g);
  }
  instr_rec* instr(const std::string& line) { return code_info(node(line))->instr; }
  // A record as the code generator builds it, outside any graph.
  instr_rec* record(const std::string& line) {
    instr_rec* r = new_instr_rec_P51();
    // Names resolve to harness symbols, as the destination check at the end of the file relies on.
    EXPECT_TRUE(harness::parse_instruction(line, [](const std::string& n) -> const void* { return harness::symbol(n); }, *r));
    return r;
  }
};

TEST_F(CodegenJumpForms, Spans) {
  instr_rec* jp = instr("JP Z,x");
  // JR exists only for NZ, Z, NC and C, so a jump on PE needs the three-byte JP from the start,
  // while JP Z can begin with two bytes.
  EXPECT_EQ(shortest_size_P53(instr("JP PE,x")), 3);
  EXPECT_EQ(shortest_size_P53(jp), 2);
  struct Case {
    int32_t distance;
    int size;
    int out;
  };
  // The two-byte form is accepted for distances from -126 to 127 and refused one step beyond
  // either end. The three-byte form holds a full address, so 5000 is within its reach.
  for (const Case& c : {Case{127, 2, 0}, Case{128, 2, 1}, Case{-126, 2, 0}, Case{-127, 2, 1}, Case{-128, 2, 1},
                        Case{5000, 3, 0}})
    EXPECT_EQ(out_of_span_P53(jp, c.distance, c.size), c.out) << c.distance;
  // A jump grows from 2 to 3 bytes and no further, and DJNZ can't grow at all because it has just
  // the short form.
  EXPECT_EQ(next_span_P53(jp, 2), 3);
  instr_rec* djnz = instr("DJNZ x");
  EXPECT_EQ(failure([&] { next_span_P53(djnz, 2); }), "next_span_P53: DJNZ out of range 0");
  EXPECT_EQ(failure([&] { next_span_P53(jp, 3); }), "next_span_P53: out of range 29");
  EXPECT_EQ(failure([&] { shortest_size_P53(instr("NOP")); }), "shortest_size_P53: not a jump 37");
}

TEST_F(CodegenJumpForms, ReturnsAndLeaveRoutines) {
  EXPECT_EQ(fcn_return_P53(node("RET"), true), 1);
  FlowNode* ret_z = node("RET Z");
  // With true as the second argument a conditional return does not count, since control may
  // continue behind it; with false it does.
  EXPECT_EQ(fcn_return_P53(ret_z, true), 0);
  EXPECT_EQ(fcn_return_P53(ret_z, false), 1);
  instr_rec* leave = instr("CALL ?LEAVE_L09");
  // With bit 0x4 set in flags2, reg identifies the library routine: 98 counts as a return, whereas
  // 8 below does not, even with the looser setting.
  leave->op[0].flags2 |= 0x4;
  leave->op[0].reg = 98;
  EXPECT_EQ(fcn_return_P53(latest_node_P61(g), true), 1);
  instr_rec* mul = instr("CALL ?C_MUL_L01");
  mul->op[0].flags2 |= 0x4;
  mul->op[0].reg = 8;
  EXPECT_EQ(fcn_return_P53(latest_node_P61(g), false), 0);
  EXPECT_EQ(fcn_return_P53(node("JP far"), true), 1);  // a jump out of the function
}

TEST_F(CodegenJumpForms, TailCalls) {
  FlowNode* call = node("CALL f");
  FlowNode* ret = node("RET");
  // CALL f followed by RET becomes JP f in the same node, because the RET inside f then returns
  // straight to this function's caller.
  EXPECT_EQ(tail_call_P53(g, call, ret), 1);
  EXPECT_EQ(code_info(call)->instr->opcode, op::JP);
  EXPECT_EQ(code_info(call)->instr->op[0].flags2, 0x1800u);
  // A call of setjmp must stay a call, since it records the place it was called from and needs
  // that frame to remain.
  FlowNode* setjmp = node("CALL setjmp");
  EXPECT_EQ(tail_call_P53(g, setjmp, node("RET")), 0);
  FlowNode* pushed = node("CALL g");
  // Bit 0x80 on the target is enough to refuse the change.
  code_info(pushed)->instr->op[0].flags2 |= 0x80;
  EXPECT_EQ(tail_call_P53(g, pushed, node("RET")), 0);
  // If Z is not set, control has to reach the RET, so this pair is left as it is.
  FlowNode* conditional = node("CALL Z,hh");
  EXPECT_EQ(tail_call_P53(g, conditional, node("RET")), 0);
}

TEST_F(CodegenJumpForms, ConditionsAndKinds) {
  instr_rec* a = instr("JP NC,x");
  EXPECT_EQ(invert_conditional_P53(a), 1);
  // The condition is changed in place in operand 0, and the target is left alone. An unconditional
  // jump has no condition there and is refused.
  EXPECT_EQ(a->op[0].reg, CC_C);
  EXPECT_EQ(failure([&] { invert_conditional_P53(instr("JP x")); }), "invert_conditional_P53: bad instr 29");
  EXPECT_EQ(same_jump_kind_P53(record("JP x"), record("JP y")), 1);
  EXPECT_EQ(same_jump_kind_P53(record("JP Z,x"), record("JP Z,y")), 1);
  EXPECT_EQ(same_jump_kind_P53(record("JP Z,x"), record("JP NZ,y")), 0);
  EXPECT_EQ(same_jump_kind_P53(record("DJNZ x"), record("DJNZ y")), 0);
  EXPECT_EQ(same_jump_kind_P53(record("JP x"), instr("JP out")), 0);  // leaves the function
  instr_rec* jump = make_jump_P53(harness::symbol("t"), 1);
  EXPECT_EQ(jump->op[0].flags, 0x21100u);
  EXPECT_EQ(jump->op[0].flags2, 0x800u);
  EXPECT_EQ(make_call_P53(harness::symbol("t"))->op[0].extra, -2);
  EXPECT_EQ(failure([&] { call_to_jump_P53(instr("RET")); }), "call_to_jump_P53: not CALL 47");
  // In a conditional call operand 0 is the condition, so the label has to be found behind it.
  EXPECT_EQ(destination_P53(instr("CALL Z,t")), harness::symbol("t"));
  EXPECT_EQ(failure([&] { destination_P53(instr("NOP")); }), "destination_P53: not a jump 37");
}

}  // namespace
