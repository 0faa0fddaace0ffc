// Type conversions: widening, narrowing and the float routines.
#include <string>
#include <vector>

#include "operator_fixture.h"
#include "compiler/codegen/casts.h"
#include "compiler/encoder/operands.h"

namespace {

using namespace codegen;

// The operator number is free for this file to claim: the test binds it to the routine below with
// set_cvm_routine and then builds a leaf node with it.
constexpr int32_t kDirectOp = -236;  // stands for a banked pointer at a direct address
bool direct_is_volatile = false;

// Returns a pointer of parst 25 as one direct location at symbol bp. The volatile flag is set from
// direct_is_volatile at the moment the routine runs, so a test has to choose the flag before it
// starts the cast.
Voper* banked_pointer_at_bp(Cvm*, const Pref&) {
  Voper* v = new_temp_voper_P20();
  v->parst = 25;
  v->loc[0]->kind = AK_DIRECT;
  v->loc[0]->flags = VK_RELOC | SIZE_16;
  v->loc[0]->expr = harness::symbol("bp");
  if (direct_is_volatile) v->flags |= VF_VOLATILE;
  return v;
}

class CodegenCast : public codegen_test::OperatorRun {
 protected:
  // Builds a cast node by hand: the source type goes into aux and the target type into parst. The
  // cast reads the source type from aux, so it can disagree with the operand's own type, which the
  // bad-type test uses.
  Cvm* cast(int16_t from, int16_t to, Cvm* operand) {
    Cvm* c = list.tree(-170, operand);
    c->aux = from;
    c->parst = to;
    return c;
  }
  struct Case {
    int16_t from, to;
    ConstGroup wanted;
    const char* code;
    int16_t result;  // part 0's register
  };
  // Runs each row in a module of its own and compares the whole emitted text, so an extra
  // instruction fails the row just as a missing one does.
  void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      module(3);
      Voper* v = gen_CVM_cast_P06(cast(c.from, c.to, value(c.from)), in(c.wanted, c.to));
      EXPECT_EQ(code(), c.code) << c.from << " -> " << c.to;
      // A null result returns from run at once and the rows after it are skipped.
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(v->loc[0]->reg, c.result) << c.from << " -> " << c.to;
      EXPECT_EQ(v->parst, c.to);
    }
  }
};

TEST_F(CodegenCast, Widening) {
  // In the signed rows RLCA moves the sign bit into carry and SBC A,A spreads it over A. With C =
  // 80H, carry is 1, A becomes FFH and so does B, giving BC = FF80H, still -128. Unsigned sources
  // are filled with zeros instead.
  run({
      {1, 3, grp_BC, "LD\tA,C\nRLCA\nSBC\tA,A\nLD\tB,A\n", R_BC},
      {2, 4, grp_BC, "LD\tB,0\n", R_BC},
      {1, 5, grp_P16, "LD\tA,L\nRLCA\nSBC\tA,A\nLD\tH,A\nLD\tB,H\nLD\tC,H\n", R_HL},
      {4, 6, grp_P17, "LD\tDE,0\n", R_HL},
      {3, 5, grp_P16, "LD\tA,H\nRLCA\nSBC\tA,A\nLD\tC,A\nLD\tB,C\n", R_HL},
      {2, 8, grp_P16, "LD\tBC,0\nLD\tH,B\nCALL\t?UL_TO_F_L04\n", R_HL},
      {1, 8, grp_P16, "LD\tA,L\nRLCA\nSBC\tA,A\nLD\tH,A\nLD\tB,H\nLD\tC,H\nCALL\t?SL_TO_F_L04\n", R_HL},
      {5, 8, grp_P16, "CALL\t?SL_TO_F_L04\n", R_HL},
  });
}

TEST_F(CodegenCast, NarrowingAndSameSize) {
  // Where the low part already stands in a register of its own, no code is expected and the result
  // stays there: asking for grp_A still yields R_L in the first two rows.
  run({
      {5, 2, grp_A, "", R_L},  // (char) of a long in BC:HL
      {3, 1, grp_A, "", R_L},
      {8, 3, grp_HL, "CALL\t?F_TO_L_L04\n", R_HL},
      {8, 6, grp_P16, "CALL\t?F_TO_L_L04\n", R_HL},
      {16, 27, grp_HL, "", R_HL},  // between 16-bit pointers: nothing
      {2, 1, grp_A, "", R_A},
  });
}

TEST_F(CodegenCast, Constants) {
  module(3);
  // A constant is converted at compile time and kept as an unsigned 16-bit pattern: -2 widens to
  // FFFEH, not to a negative value.
  Voper* v = gen_CVM_cast_P06(cast(1, 3, constant(1, -2)), in(grp_HL, 3));
  EXPECT_EQ(code(), "");
  EXPECT_EQ(v->loc[0]->kind, AK_IMMEDIATE);
  EXPECT_EQ(v->loc[0]->value, 0xFFFE);
  module(3);
  // A 32-bit constant comes back in two parts, low word first: -5 is FFFFFFFBH, hence FFFBH and
  // then FFFFH.
  v = gen_CVM_cast_P06(cast(3, 6, constant(3, -5)), in(grp_P16, 6));
  ASSERT_EQ(v->parts, 2);
  EXPECT_EQ(v->loc[0]->value, 0xFFFB);
  EXPECT_EQ(v->loc[1]->value, 0xFFFF);
}

TEST_F(CodegenCast, BankedPointerAtADirectAddress) {
  for (const bool is_volatile : {false, true}) {
    module(3);
    direct_is_volatile = is_volatile;
    set_cvm_routine(kDirectOp, banked_pointer_at_bp);
    Cvm* p = list.tree(kDirectOp);
    p->parst = 25;
    // The plain form loads BC from bp+2, which also touches bp+3, and then overwrites B with zero.
    // The volatile form goes byte by byte through A to avoid that fourth read.
    gen_CVM_cast_P06(cast(25, 6, p), in(grp_P16, 6));
    // A volatile pointer is read only at its own three bytes.
    EXPECT_EQ(code(), is_volatile ? "LD\tA,(bp)\nLD\tL,A\nLD\tA,(bp+1)\nLD\tH,A\nLD\tA,(bp+2)\nLD\tC,A\nLD\tB,0\n"
                                  : "LD\tHL,(bp)\nLD\tBC,(bp+2)\nLD\tB,0\n");
  }
  // The flag lives outside the fixture, so it would carry over into later tests.
  direct_is_volatile = false;
}

TEST_F(CodegenCast, BadParsts) {
  module(3);
  // The operand itself is a valid type 3; the 7 comes from the node's aux. In the next check the
  // source is valid, so the failure arises one step later, in the conversion from char, and names
  // the target type.
  EXPECT_EQ(failure([&] { gen_CVM_cast_P06(cast(7, 3, value(3)), in(grp_HL, 3)); }), "gen_CVM_cast_P06: bad parst 7");
  EXPECT_EQ(failure([&] { gen_CVM_cast_P06(cast(2, 9, value(2)), in(grp_HL, 9)); }), "char_to_X - p06: bad parst 9");
}

}  // namespace
