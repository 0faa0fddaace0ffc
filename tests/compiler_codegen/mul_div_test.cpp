// Multiplication, division and remainder.
#include <string>
#include <vector>

#include "operator_fixture.h"
#include "compiler/codegen/mul_div.h"

namespace {

using namespace codegen;

// Builds one small product, quotient or remainder tree at a time, hands it straight to
// gen_CVM_mul_P02 or gen_CVM_divmod_P02, and checks the emitted text and the register the result
// is left in. Every case first calls module(), which starts a new run at the chosen level and
// processor. The move hook returns vopers unchanged, so the register seen is the one the routine
// itself picked, even when another group was wanted.
class CodegenMulDiv : public codegen_test::OperatorRun {};

TEST_F(CodegenMulDiv, ConstantFactorsAboveLevelFour) {
  struct Case {
    int level;
    int16_t parst;
    ConstGroup wanted;
    int32_t factor;
    const char* code;
  };
  // Factors with two set bits become doublings and one addition: for 10, HL is doubled to 2x and
  // copied to BC, doubled twice more to 8x, and adding BC gives 10x. Factor 7 has three set bits
  // and still calls at level 5, as 10 does at level 4.
  const std::vector<Case> cases = {
      {5, 3, grp_HL, 10, "ADD\tHL,HL\nLD\tB,H\nLD\tC,L\nADD\tHL,HL\nADD\tHL,HL\nADD\tHL,BC\n"},
      {5, 4, grp_HL, 3, "LD\tB,H\nLD\tC,L\nADD\tHL,HL\nADD\tHL,BC\n"},
      {5, 1, grp_A, 12, "ADD\tA,A\nADD\tA,A\nLD\tB,A\nADD\tA,A\nADD\tA,B\n"},
      {8, 2, grp_A, 9, "LD\tB,A\nADD\tA,A\nADD\tA,A\nADD\tA,A\nADD\tA,B\n"},
      {4, 3, grp_HL, 10, "LD\tDE,10\nCALL\t?S_MUL_L02\n"},
      {5, 3, grp_HL, 7, "LD\tDE,7\nCALL\t?S_MUL_L02\n"},
  };
  for (const Case& c : cases) {
    module(c.level);
    Cvm* product = op2(-151, c.parst, value(c.parst), constant(c.parst, c.factor));
    gen_CVM_mul_P02(product, in(c.wanted, c.parst));
    EXPECT_EQ(code(), c.code) << c.factor << " at " << c.level;
  }
}

TEST_F(CodegenMulDiv, RoutinesTakeTheirRegisters) {
  module(3);
  Voper* v = gen_CVM_mul_P02(op2(-151, 2, value(2), value(2)), in(grp_A, 2));
  EXPECT_EQ(code(), "CALL\t?C_MUL_L01\n");
  EXPECT_EQ(v->loc[0]->reg, R_A);
  module(3);
  v = gen_CVM_mul_P02(op2(-151, 4, value(4), value(4)), in(grp_HL, 4));
  EXPECT_EQ(code(), "CALL\t?S_MUL_L02\n");
  // HL was wanted, but the word product is reported in DE, where the routine leaves it.
  EXPECT_EQ(v->loc[0]->reg, R_DE);
  // One long on the stack, the other in BC:HL, where the product comes.
  for (int16_t parst : {5, 8}) {
    module(3);
    v = gen_CVM_mul_P02(op2(-151, parst, value(parst), value(parst)), in(grp_P16, parst));
    EXPECT_EQ(code(), parst == 5 ? "CALL\t?L_MUL_L03\n" : "CALL\t?F_MUL_L04\n");
    EXPECT_EQ(v->loc[0]->reg, R_HL);
    EXPECT_EQ(v->loc[1]->reg, R_BC);
  }
}

TEST_F(CodegenMulDiv, MltOnTheHd64180) {
  module(3, false, 1);
  // The two factors land in B and C: the halves of one pair.
  Voper* v = gen_CVM_mul_P02(op2(-151, 1, value(1), value(1)), in(grp_A, 1));
  EXPECT_EQ(code(), "MLT\tBC\n");
  // MLT BC leaves the 16-bit product in BC, so the byte result is its low half, C.
  EXPECT_EQ(v->loc[0]->reg, R_C);
  EXPECT_EQ(items(), "ED 4C ");
}

TEST_F(CodegenMulDiv, DivisionAndRemainderAlwaysCall) {
  struct Case {
    int32_t op;
    int16_t parst;
    ConstGroup wanted;
    const char* code;
    int16_t result;
  };
  const std::vector<Case> cases = {
      {-152, 3, grp_HL, "LD\tBC,8\nCALL\t?SS_DIV_L02\n", R_DE},  // i / 8: no shift
      {-153, 4, grp_HL, "LD\tBC,8\nCALL\t?US_MOD_L02\n", R_DE},  // u % 2
      {-152, 1, grp_A, "CALL\t?SC_DIV_L01\n", R_A},
      {-153, 2, grp_A, "CALL\t?UC_MOD_L01\n", R_A},
  };
  // Both levels expect the same text, so even the power of two 8 must not turn into shifts at
  // level 8.
  for (int level : {3, 8}) {
    for (const Case& c : cases) {
      module(level);
      Cvm* right = c.parst >= 3 ? constant(c.parst, 8) : value(c.parst);
      Voper* v = gen_CVM_divmod_P02(op2(c.op, c.parst, value(c.parst), right), in(c.wanted, c.parst));
      EXPECT_EQ(code(), c.code) << c.parst;
      EXPECT_EQ(v->loc[0]->reg, c.result);
    }
  }
  module(3);
  // Multiplication accepts parst 8 through ?F_MUL_L04, but a remainder of that parst ends in an
  // internal error.
  EXPECT_EQ(failure([&] { gen_CVM_divmod_P02(op2(-153, 8, value(8), value(8)), in(grp_P16, 8)); }),
            "gen_CVM_divmod_P02: bad parst 8");
  EXPECT_EQ(failure([&] { gen_CVM_mul_P02(op2(-151, 7, value(7), value(7)), in(grp_HL, 7)); }),
            "gen_CVM_mul_P02: bad parst 7");
}

}  // namespace
