// Loads, stores and operand placement, each through a small function: the
// instructions a leaf, an assignment or a move to a register group gives.
#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/registers.h"
#include "compiler/codegen/voper.h"
#include "function_builder.h"

namespace {

using namespace codegen;
using codegen_test::code_text;
using codegen_test::CodegenRun;
using codegen_test::TestFunction;

class CodegenLoadsStores : public CodegenRun {
 protected:
  // The code between the prologue and the epilogue of a frameless function.
  std::string body(TestFunction& f) {
    f.finish();
    gen_function_code_P00(f.cvms.first(), f.cvms.last());
    std::string s = code_text();
    const std::string ret = "\tRET\n";
    if (s.size() >= ret.size() && s.compare(s.size() - ret.size(), ret.size(), ret) == 0) s.resize(s.size() - ret.size());
    return s;
  }
};

class CodegenLoads : public CodegenLoadsStores {};
class CodegenStores : public CodegenLoadsStores {};
class CodegenPlacement : public CodegenLoadsStores {};

TEST_F(CodegenLoads, ReturnedLeaves) {
  struct Case {
    int16_t parst;
    int op;  // -178 constant, -179 static object, -180 the static's address
    const char* code;
  };
  for (const Case& c : {Case{3, -179, "\tLD\tHL,(x)\n"}, Case{5, -179, "\tLD\tBC,(x+2)\n\tLD\tHL,(x)\n"},
                        Case{1, -179, "\tLD\tA,(x)\n"}, Case{3, -180, "\tLD\tHL,x\n"},
                        Case{25, -178, "\tLD\tC,18\n\tLD\tHL,13398\n"}}) {
    start(3);
    TestFunction f(c.parst);
    harness::FakeAm* x = f.global("x", c.op == -180 ? 1 : c.parst, 4);
    f.enter();
    Cvm* leaf = c.op == -178 ? f.constant(c.parst, 0x123456)
                : c.op == -179 ? f.read(-179, x, c.parst)
                               : f.address(-179, x, c.parst);
    f.returns(leaf, c.parst);
    EXPECT_EQ(body(f), c.code) << c.parst << " " << c.op;
  }
}

TEST_F(CodegenLoads, FrameObjectsByIxOrThroughSp) {
  // A local long at offset 0 of 4 bytes lies at IX-4; with 200 bytes of
  // locals one at offset 0 is out of (IX+d) reach and HL = SP + n.
  struct Case {
    uint32_t frame;
    const char* code;
  };
  for (const Case& c : {Case{4, "\tLD\tL,(IX-4)\n\tLD\tH,(IX-3)\n"}, Case{200, "\tLD\tHL,0\n\tADD\tHL,SP\n"}}) {
    start(3);
    TestFunction f(3);
    harness::FakeAm* a = f.local(3, c.frame);
    f.enter();
    f.returns(f.read(-182, a, 3), 3);
    const std::string code = body(f);
    EXPECT_NE(code.find(c.code), std::string::npos) << code;
  }
}

TEST_F(CodegenLoads, BlockCopyByLdir) {
  TestFunction f(0);
  harness::FakeAm* a = f.global("a", 34, 10);
  harness::FakeAm* b = f.global("b", 34, 10);
  f.enter();
  Cvm* copy = f.statement(-199, f.address(-179, a), f.address(-179, b), 16);
  copy->aux = 10;
  // BC and DE belong to the caller: saved around the copy.
  EXPECT_EQ(body(f), "\tPUSH\tBC\n\tPUSH\tDE\n\tLD\tDE,a\n\tLD\tHL,b\n\tLD\tBC,10\n\tLDIR\n\tPOP\tDE\n\tPOP\tBC\n");
}

TEST_F(CodegenLoads, SfrOutOfRangeEndsTheCompile) {
  TestFunction f(1);
  harness::FakeAm* port = f.global("P", 1, 1);
  port->object.is_sfr = true;
  port->object.value = 0x100;
  f.enter();
  f.returns(f.read(-179, port, 1), 1);
  f.finish();
  EXPECT_THROW(gen_function_code_P00(f.cvms.first(), f.cvms.last()), harness::FatalAbort);
  ASSERT_EQ(harness::recorder().error_texts.size(), 1u);
  EXPECT_EQ(harness::recorder().error_texts[0], "SFR out of range (negative or >255)");
}

TEST_F(CodegenStores, ConstantsToMemory) {
  struct Case {
    int16_t parst;
    uint32_t value;
    int op;  // -179 a static, -182 a local
    const char* code;
  };
  for (const Case& c : {
           Case{1, 0, -179, "\tXOR\tA\n\tLD\t(c),A\n"},
           Case{1, 7, -179, "\tLD\tA,7\n\tLD\t(c),A\n"},
           Case{3, 0, -182, "\tXOR\tA\n\tLD\t(IX-2),A\n\tLD\t(IX-1),A\n"},
           Case{5, 0x01010101, -182, "\tLD\tB,1\n\tLD\t(IX-4),B\n\tLD\t(IX-3),B\n\tLD\t(IX-2),B\n\tLD\t(IX-1),B\n"},
           Case{5, 1, -182, "\tXOR\tA\n\tLD\t(IX-4),1\n\tLD\t(IX-3),A\n\tLD\t(IX-2),A\n\tLD\t(IX-1),A\n"},
       }) {
    start(3);
    TestFunction f(0);
    harness::FakeAm* target = c.op == -179 ? f.global("c", c.parst, parst_size_bits(c.parst) / 8)
                                           : f.local(c.parst, static_cast<uint32_t>(parst_size_bits(c.parst) / 8));
    f.enter();
    f.statement(-194, f.address(c.op, target), f.constant(c.parst, c.value), c.parst);
    std::string code = body(f);
    if (c.op == -182) {  // between the entry routine's call with its size word and the leave jump
      const size_t from = code.find("DEFW");
      code = code.substr(code.find('\n', from) + 1);
      code = code.substr(0, code.rfind("\tJP\t"));
    }
    EXPECT_EQ(code, c.code) << c.parst << " " << c.value;
  }
}

TEST_F(CodegenStores, VolatileObjectsAreWrittenByteByByte) {
  // A 24-bit value stored to a volatile object: the high byte through A,
  // then the low word; nothing ever writes a byte twice.
  TestFunction f(0);
  harness::FakeAm* v = f.global("v", 25, 3);
  v->object.is_volatile = true;
  f.enter();
  f.statement(-194, f.address(-179, v), f.constant(25, 0x123456), 25);
  EXPECT_EQ(body(f),
            "\tPUSH\tBC\n\tLD\tC,18\n\tLD\tHL,13398\n\tLD\tA,C\n\tLD\t(v+2),A\n\tLD\t(v),HL\n\tPOP\tBC\n");
}

TEST_F(CodegenPlacement, MovesIntoRegisterGroups) {
  // A byte from a volatile static into C goes through A (the pair form
  // would also read the next byte); a word in DE into HL is one exchange.
  TestFunction f(0);
  harness::FakeAm* v = f.global("v", 1, 1);
  v->object.is_volatile = true;
  f.enter();
  f.finish();
  gen_target_code_P00(f.cvms.first(), f.cvms.first(), nullptr, 0);
  Pref into_c;
  init_pref_P20(&into_c, const_group(grp_C), 1, 1);
  Voper* c = execute_cvm_P20(f.read(-179, v, 1), into_c);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->loc[0]->kind, AK_REG);
  EXPECT_EQ(c->loc[0]->reg, R_C);
  Pref into_de;
  init_pref_P20(&into_de, const_group(grp_DE), 1, 3);
  Voper* w = execute_cvm_P20(f.constant(3, 5), into_de);
  Pref into_hl;
  init_pref_P20(&into_hl, const_group(grp_HL), 1, 3);
  w = move_to_pref_P19(&into_hl, w);
  EXPECT_EQ(w->loc[0]->reg, R_HL);
  graph_done_P60(codegen_state().current_graph);
  generate_code_P61(codegen_state().current_graph);
  EXPECT_EQ(code_text(), "\tLD\tA,(v)\n\tLD\tC,A\n\tLD\tDE,5\n\tEX\tDE,HL\n");
}

TEST_F(CodegenPlacement, APointerMovedWhileItsOriginalIsHeldIsCopied) {
  // A byte through DE that must be reached through HL: the pointer moves
  // by an exchange, except while a copy is made of a voper whose registers
  // another reader still holds; then DE keeps the original's pointer.
  for (const int barred : {0, 1}) {
    start(3);
    TestFunction f(0);
    f.enter();
    f.finish();
    gen_target_code_P00(f.cvms.first(), f.cvms.first(), nullptr, 0);
    Pref into_de;
    init_pref_P20(&into_de, const_group(grp_DE), 1, 3);
    Voper* w = execute_cvm_P20(f.constant(3, 5), into_de);
    ASSERT_EQ(w->loc[0]->reg, R_DE);
    w->loc[0]->kind = AK_INDIRECT;
    w->parst = 1;
    Pref into_ihl;
    init_pref_P20(&into_ihl, const_group(grp_iHL), 1, 1);
    codegen_state().exchanges_barred = barred;
    w = move_to_pref_P19(&into_ihl, w);
    codegen_state().exchanges_barred = 0;
    EXPECT_EQ(w->loc[0]->kind, AK_INDIRECT);
    EXPECT_EQ(w->loc[0]->reg, R_HL);
    graph_done_P60(codegen_state().current_graph);
    generate_code_P61(codegen_state().current_graph);
    EXPECT_EQ(code_text(), barred ? "\tLD\tDE,5\n\tLD\tH,D\n\tLD\tL,E\n" : "\tLD\tDE,5\n\tEX\tDE,HL\n") << barred;
  }
}

TEST_F(CodegenPlacement, ZeroTestsLeaveTheAnswerInTheFlags) {
  TestFunction f(0);
  f.enter();
  f.finish();
  gen_target_code_P00(f.cvms.first(), f.cvms.first(), nullptr, 0);
  Pref zero;
  init_pref_P20(&zero, nullptr, 2, 3);
  Voper* known = execute_cvm_P20(f.constant(3, 0), zero);
  EXPECT_EQ(known->test_condition, 11);  // never non-zero: nothing emitted
  harness::FakeAm* x = f.global("x", 3, 2);
  Voper* w = execute_cvm_P20(f.read(-179, x, 3), zero);
  EXPECT_EQ(w->test_condition, CC_NZ);
  graph_done_P60(codegen_state().current_graph);
  generate_code_P61(codegen_state().current_graph);
  EXPECT_EQ(code_text(), "\tLD\tHL,(x)\n\tLD\tA,L\n\tOR\tH\n");
}

}  // namespace

namespace {

using namespace codegen;

TEST_F(CodegenPlacement, PushesPutTheHighWordFirst) {
  // Each value pushed as a call argument would be: the words it leaves on
  // the stack and the code that put them there.
  struct Case {
    int16_t parst;
    int op;  // -178 constant, -179 static object
    int16_t words;
    const char* code;
  };
  for (const Case& c : {Case{5, -178, 2, "\tLD\tHL,18\n\tPUSH\tHL\n\tLD\tHL,13398\n\tPUSH\tHL\n"},
                        Case{5, -179, 2, "\tLD\tHL,(x+2)\n\tPUSH\tHL\n\tLD\tHL,(x)\n\tPUSH\tHL\n"},
                        Case{3, -179, 1, "\tLD\tHL,(x)\n\tPUSH\tHL\n"},
                        Case{1, -178, 1, "\tLD\tC,86\n\tPUSH\tBC\n"}}) {
    start(3);
    TestFunction f(0);
    harness::FakeAm* x = f.global("x", c.parst, 4);
    f.enter();
    f.finish();
    gen_target_code_P00(f.cvms.first(), f.cvms.first(), nullptr, 0);
    Pref push;
    init_pref_P20(&push, const_group(grp_pushed), 1, c.parst);
    Voper* v = execute_cvm_P20(c.op == -178 ? f.constant(c.parst, 0x123456) : f.read(-179, x, c.parst), push);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->parts, c.words) << c.code;
    EXPECT_EQ(v->loc[0]->kind, AK_PUSHED_BIT) << c.code;
    EXPECT_EQ(codegen_state().spill.push_depth, 2 * c.words) << c.code;
    release_voper_P20(v);
    graph_done_P60(codegen_state().current_graph);
    generate_code_P61(codegen_state().current_graph);
    EXPECT_EQ(code_text(), c.code) << c.parst << " " << c.op;
  }
}

TEST_F(CodegenPlacement, AByteWantedHighIsPushedFromAHighRegister) {
  // A char in C that must sit in the high byte of its word goes through a
  // free high register (the allocator's choice, D) and that register's pair.
  TestFunction f(0);
  f.enter();
  f.finish();
  gen_target_code_P00(f.cvms.first(), f.cvms.first(), nullptr, 0);
  Pref into_c;
  init_pref_P20(&into_c, const_group(grp_C), 1, 1);
  Voper* v = execute_cvm_P20(f.constant(1, 7), into_c);
  Pref high;
  init_pref_P20(&high, const_group(grp_pushed), 1, 1);
  high.flags = 4;
  v = move_to_pref_P19(&high, v);
  EXPECT_EQ(v->loc[0]->kind, AK_PUSHED_BIT);
  release_voper_P20(v);
  graph_done_P60(codegen_state().current_graph);
  generate_code_P61(codegen_state().current_graph);
  EXPECT_EQ(code_text(), "\tLD\tC,7\n\tLD\tD,C\n\tPUSH\tDE\n");
}

TEST_F(CodegenPlacement, ValuesPushedOntoTheStack) {
  // x + y of longs: the operand evaluated first goes to the stack, a word
  // of memory at a time through one pair, the high word first.
  start(3);
  TestFunction f(5);
  harness::FakeAm* x = f.global("x", 5, 4);
  harness::FakeAm* y = f.global("y", 5, 4);
  f.enter();
  Cvm* sum = f.cvms.tree(-149, f.read(-179, x, 5), f.read(-179, y, 5));
  sum->parst = 5;
  f.returns(sum, 5);
  // y stays where it is: its words are added from memory, the stacked
  // ones popped into BC; DE is the callee's to save.
  EXPECT_EQ(body(f),
            "\tPUSH\tDE\n\tLD\tHL,(x+2)\n\tPUSH\tHL\n\tLD\tHL,(x)\n\tPUSH\tHL\n"
            "\tLD\tHL,(y)\n\tPOP\tBC\n\tADD\tHL,BC\n\tEX\tDE,HL\n\tLD\tHL,(y+2)\n\tPOP\tBC\n\tADC\tHL,BC\n"
            "\tLD\tC,L\n\tLD\tB,H\n\tLD\tL,E\n\tLD\tH,D\n\tPOP\tDE\n");
}

}  // namespace
