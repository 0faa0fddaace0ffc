// Addition and subtraction: the forms that beat the general add.
#include <string>
#include <vector>

#include "builders.h"
#include "operator_fixture.h"
#include "routine_fixture.h"
#include "compiler/codegen/conditions.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/add_sub.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/encoder/operands.h"

namespace {

using namespace codegen;
using codegen_test::kValueOp;
using codegen_test::RoutineRun;
using codegen_test::value_in_group;

// The operand placement is not under test: results stay where they are.
Voper* stay(Voper* v, Pref*) { return v; }

// A static object's address: a relocatable immediate naming it.
Voper* address_of(Cvm* cvm, const Pref&) {
  Voper* v = new_temp_voper_P20();
  v->parst = 16;
  // The location becomes an immediate whose expression is the symbol attached to the node, so a
  // constant can be added to it without any register.
  v->loc[0]->kind = AK_IMMEDIATE;
  v->loc[0]->flags = VK_RELOC | SIZE_16;
  v->loc[0]->expr = cvm_pointer(cvm);
  return v;
}

// These tests call the add helpers directly. Operands come from stub routines and results are not
// moved, so the expected text holds only what the helper itself emits.
class CodegenAdd : public RoutineRun {
 protected:
  void SetUp() override {
    RoutineRun::SetUp();
    set_cvm_routine(kValueOp, value_in_group);
    set_cvm_routine(-179, address_of);
    set_move_to_pref_hook(stay);
  }
  Cvm* value(int16_t parst) {
    Cvm* v = list.tree(kValueOp);
    v->parst = parst;
    return v;
  }
  // The third member is the usage, fixed at 1 here for a plain value; CodegenAddCvms::run passes
  // other usages to ask for flag tests.
  static Pref in(ConstGroup g, int16_t parst) { return {const_group(g), 0, 1, parst, nullptr}; }
  harness::CvmList list;
};

TEST_F(CodegenAdd, SmallConstantsByIncAndDec) {
  struct Case {
    int16_t parst;
    ConstGroup wanted;
    int32_t constant;
    const char* code;
  };
  // The sign of the constant picks INC or DEC and its magnitude the number of steps, so -3 gives
  // three DECs. Zero emits nothing but must still return an operand.
  const std::vector<Case> cases = {
      {3, grp_HL, 1, "INC\tHL\n"},
      {16, grp_BC_DE, -3, "DEC\tBC\nDEC\tBC\nDEC\tBC\n"},
      {2, grp_A, 1, "INC\tA\n"},
      {1, grp_B, -2, "DEC\tB\nDEC\tB\n"},  // c - 2
      {4, grp_DE, 0, ""},
  };
  for (const Case& c : cases) {
    begin_function();
    // The recorder collects lines across calls, so it is emptied to compare each case with its own
    // code alone.
    harness::recorder().lines.clear();
    Voper* v = do_add_inc(value(c.parst), in(c.wanted, c.parst), c.parst, c.constant);
    EXPECT_EQ(code(), c.code) << c.constant;
    EXPECT_NE(v, nullptr);
  }
  begin_function();
  EXPECT_EQ(failure([&] { do_add_inc(value(5), in(grp_P16, 5), 5, 1); }), "do_add_inc - P02: bad parst 5");
}

TEST_F(CodegenAdd, ValueAddedToItself) {
  struct Case {
    int16_t parst;
    ConstGroup wanted;
    const char* code;
  };
  // Only A and HL can be added to themselves; other registers shift left, low byte first, so that
  // RL takes in the bit shifted out. With DE = 0x0180, SLA E leaves 0 and sets carry, and RL D
  // turns 1 into 3, giving 0x0300.
  const std::vector<Case> cases = {
      {1, grp_A, "ADD\tA,A\n"},
      {2, grp_B, "SLA\tB\n"},
      {3, grp_HL, "ADD\tHL,HL\n"},
      {4, grp_DE, "SLA\tE\nRL\tD\n"},
      {5, grp_P16, "ADD\tHL,HL\nRL\tC\nRL\tB\n"},
      {6, grp_P18, "ADD\tHL,HL\nRL\tC\nRL\tB\n"},  // BC:HL comes first unless asked for
  };
  for (const Case& c : cases) {
    begin_function();
    harness::recorder().lines.clear();
    Cvm* sum = list.tree(-149, value(c.parst), value(c.parst));
    sum->parst = c.parst;
    do_add_w_itself(sum, in(c.wanted, c.parst));
    EXPECT_EQ(code(), c.code) << c.parst;
  }
  begin_function();
  Cvm* floats = list.tree(-149, value(8), value(8));
  floats->parst = 8;
  EXPECT_EQ(failure([&] { do_add_w_itself(floats, in(grp_P16, 8)); }), "do_add_w_itself -P02: bad parst 8");
}

TEST_F(CodegenAdd, HighByteConstant) {
  // The low byte of 0x300 is zero, so L stays as it is and no carry can reach H. The 8-bit add
  // works only in A, which is scratch here and must end with priority 0.
  add_high_byte(value(3), in(grp_HL, 3), 3, 0x300);
  EXPECT_EQ(code(), "LD\tA,3\nADD\tA,H\nLD\tH,A\n");
  EXPECT_EQ(reg_priority_of_P32(R_A), 0u);
}

TEST_F(CodegenAdd, StaticAddressPlusConstant) {
  Cvm* table = list.tree(-179);
  set_cvm_pointer(table, harness::symbol("table"));
  Voper* v = add_address_constant(table, in(grp_HL, 16), 16, 6);
  // The sum lives in the operand, not in code, so the test emits a load of its own to make table+6
  // visible.
  emit_instr_P50(op::LD, &kOpHL, v->loc[0]);
  EXPECT_EQ(code(), "LD\tHL,table+6\n");
}

// The operations themselves, over values in their groups' first registers
// (a value wanted on the stack stands there), moved by the real placement.
class CodegenAddCvms : public codegen_test::OperatorRun {
 protected:
  void SetUp() override {
    OperatorRun::SetUp();
    install_placement_P19();
  }
  std::string run(Cvm* c, int16_t usage = 1, int16_t* cc = nullptr) {
    module(3);
    install_placement_P19();
    const Pref p = {nullptr, 0, usage, static_cast<int16_t>(c->parst), nullptr};
    Voper* v = execute_cvm_P20(c, p);
    // The condition under which the flags already answer the test asked for by the usage.
    if (cc) *cc = v->test_condition;
    return code();
  }
};

TEST_F(CodegenAddCvms, GeneralFormsBySize) {
  struct Case {
    const char* what;
    int32_t op;
    int16_t parst;
    // The marker lies outside the 16-bit range and no case uses it as a real constant.
    int32_t right;  // 99999: a value, else a constant
    const char* code;
  };
  constexpr int32_t kValue = 99999;
  // Subtracting 5 adds 65536 - 5 = 65531. In the long forms the low words are combined first, then
  // EX DE,HL brings the high word into HL for ADC or SBC. AND A clears the carry, because the Z80
  // has no 16-bit subtract without borrow.
  const std::vector<Case> cases = {
      {"int + int", -149, 3, kValue, "ADD\tHL,BC\n"},
      {"int + 4", -149, 3, 4, "LD\tBC,4\nADD\tHL,BC\n"},
      {"int + 0x301", -149, 4, 0x301, "LD\tBC,769\nADD\tHL,BC\n"},
      {"char + 2", -149, 2, 2, "ADD\tA,2\n"},
      {"pointer + int", -204, 16, kValue, "ADD\tHL,BC\n"},
      // Both on the stack: the top one comes off into DE:HL.
      {"long + long", -149, 5, kValue,
       "POP\tHL\nPOP\tDE\nPOP\tBC\nADD\tHL,BC\nEX\tDE,HL\nPOP\tBC\nADC\tHL,BC\n"},
      {"float + float", -149, 8, kValue, "CALL\t?F_ADD_L04\n"},
      // Subtraction: a constant is added negated; small ones step.
      {"int - 5", -150, 3, 5, "LD\tBC,65531\nADD\tHL,BC\n"},
      {"int - int", -150, 3, kValue, "AND\tA\nSBC\tHL,BC\n"},
      {"char - 2", -150, 2, 2, "DEC\tB\nDEC\tB\n"},
      {"char - char", -150, 1, kValue, "SUB\tB\n"},
      {"long - long", -150, 6, kValue,
       "AND\tA\nPOP\tBC\nSBC\tHL,BC\nEX\tDE,HL\nPOP\tBC\nSBC\tHL,BC\n"},
      {"float - float", -150, 8, kValue, "CALL\t?F_SUB_L04\n"},
  };
  for (const Case& c : cases) {
    // An internal error is reported against its own case, and the remaining cases still run.
    try {
      Cvm* right = c.right == kValue ? value(c.parst) : constant(c.parst, c.right);
      EXPECT_EQ(run(op2(c.op, c.parst, value(c.parst), right)), c.code) << c.what;
    } catch (const harness::InternalError& e) {
      ADD_FAILURE() << c.what << ": " << e.report();
    }
  }
  EXPECT_EQ(failure([&] { run(op2(-149, 7, value(7), value(7))); }), "gen_CVM_add_P02: bad parst 7");
  EXPECT_EQ(failure([&] { run(op2(-150, 7, value(7), value(7))); }), "gen_CVM_sub_P02: bad parst 7");
}

TEST_F(CodegenAddCvms, ZeroAndSignTestsOfASum) {
  // ADC leaves the flags of the 16-bit sum; the test needs no more code.
  int16_t cc = CC_UNSET;
  // ADD HL,BC does not set the zero and sign flags but ADC does, so the carry is cleared first to
  // keep the sum right. Usage 2 asks for the zero test and usage 3 for the sign test.
  EXPECT_EQ(run(op2(-149, 3, value(3), value(3)), 2, &cc), "AND\tA\nADC\tHL,BC\n");
  EXPECT_EQ(cc, CC_NZ);
  EXPECT_EQ(run(op2(-149, 3, value(3), value(3)), 3, &cc), "AND\tA\nADC\tHL,BC\n");
  EXPECT_EQ(cc, CC_M);
  // A difference tested for zero keeps its SBC.
  const std::string text = run(op2(-150, 3, value(3), constant(3, 5)), 2, &cc);
  // The constant stays 5 instead of becoming 65531, since adding the negated value with ADD would
  // leave no zero flag to test.
  EXPECT_EQ(text.substr(0, text.find("SBC")), "LD\tBC,5\nAND\tA\n");
}

}  // namespace
