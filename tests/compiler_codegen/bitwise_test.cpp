// Bitwise AND, OR and XOR: byte descriptors, the byte-wise forms, the
// single-bit test and the general forms.
#include <string>
#include <vector>

#include "operator_fixture.h"
#include "compiler/codegen/bitwise.h"
#include "compiler/codegen/placement.h"

namespace {

using namespace codegen;

// Table-driven checks of gen_CVM_andxor_P02: each case builds one operator tree, generates it for
// a wanted register group and compares the entire assembler text, so an extra or reordered
// instruction fails. The level given to module() decides whether the byte-wise forms are expected.
class CodegenBitwise : public codegen_test::OperatorRun {
 protected:
  struct Case {
    int level;
    int32_t op;
    int16_t parst;
    int32_t constant;  // on the right
    int16_t usage;
    ConstGroup wanted;
    const char* code;
  };
  void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      module(c.level);
      Cvm* e = op2(c.op, c.parst, value(c.parst), constant(c.parst, c.constant));
      gen_CVM_andxor_P02(e, in(c.wanted, c.parst, c.usage));
      EXPECT_EQ(code(), c.code) << c.op << " " << c.constant << " level " << c.level;
    }
  }
};

// The result packs one descriptor per operand byte, lowest byte in bits 0-7. AND with 0xFF00 gives
// zero for the low byte (mask 00) and unchanged for the high byte (mask FF). A result of 0 means
// there is no byte-wise form.
TEST_F(CodegenBitwise, Descriptors) {
  EXPECT_EQ(is_logical_optimize_P02(0xFF00, -164, 3), kByteZero | kByteUnchanged << 8);
  EXPECT_EQ(is_logical_optimize_P02(0x0080, -168, 3), (kByteSetBit + 7) | kByteUnchanged << 8);
  EXPECT_EQ(is_logical_optimize_P02(0x7F, -167, 1), kByteClearBit + 7);
  EXPECT_EQ(is_logical_optimize_P02(0xFF, -165, 2), kByteAllOnes);
  EXPECT_EQ(is_logical_optimize_P02(0x00FF, -166, 3), kByteFull | kByteUnchanged << 8);
  EXPECT_EQ(is_logical_optimize_P02(0x0F0F, -164, 3), 0u);  // every byte the whole AND
  EXPECT_EQ(is_logical_optimize_P02(0xFFFF, -169, 4), 0u);  // XOR 0FFH is no CPL here
  EXPECT_EQ(is_logical_optimize_P02(0x0000FFFF, -164, 5),
            kByteUnchanged | kByteUnchanged << 8 | kByteZero << 16 | kByteZero << 24);
  EXPECT_EQ(failure([] { is_logical_optimize_P02(1, -170, 3); }), "is_logical_optimize_P02: bad cvm type -170");
}

// Bytes the constant leaves alone get no code: XOR with 0x00FF touches L but not H, and the 32-bit
// AND with 0xFFFF clears only the upper half in DE.
TEST_F(CodegenBitwise, ByteWiseFormsAboveLevelFour) {
  run({
      {5, -164, 3, 0xFF00, 1, grp_HL, "LD\tL,0\n"},
      {5, -165, 3, 0x0080, 1, grp_HL, "SET\t7,L\n"},
      {5, -166, 3, 0x00FF, 1, grp_HL, "LD\tA,L\nXOR\t255\nLD\tL,A\n"},
      {5, -164, 5, 0xFFFF, 1, grp_P17, "LD\tE,0\nLD\tD,0\n"},
      {5, -164, 1, 0x7F, 1, grp_B, "RES\t7,B\n"},
      {5, -165, 1, 0xFF, 1, grp_B, "LD\tB,255\n"},
  });
}

// Usage 2 wants only the flags. 0x0400 is bit 10, hence bit 2 of H. At level 4 both halves are
// ANDed and then ORed together through B, so that the zero flag covers all 16 bits.
TEST_F(CodegenBitwise, SingleBitTestAndGeneralForms) {
  run({
      {5, -164, 3, 0x0400, 2, grp_HL, "BIT\t2,H\n"},
      {4, -164, 3, 0x0400, 2, grp_HL, "LD\tA,L\nAND\t0\nLD\tB,A\nLD\tA,H\nAND\t4\nOR\tB\n"},
      {4, -164, 3, 0xFF00, 1, grp_HL, "LD\tA,L\nAND\t0\nLD\tC,A\nLD\tA,H\nAND\t255\nLD\tB,A\n"},
  });
  module(5);
  Voper* c = gen_CVM_andxor_P02(op2(-166, 2, value(2), value(2)), in(grp_A, 2));
  EXPECT_EQ(code(), "XOR\tB\n");
  EXPECT_EQ(c->loc[0]->reg, R_A);
  module(5);
  gen_CVM_andxor_P02(op2(-165, 6, value(6), value(6)), in(grp_P16, 6));
  EXPECT_EQ(code(), "CALL\t?L_OR_L03\n");
  module(5);
  EXPECT_EQ(failure([&] { gen_CVM_andxor_P02(op2(-164, 8, value(8), value(8)), in(grp_P16, 8)); }),
            "gen_CVM_andxor_P02: bad parst 8");
}

// A byte operand that rests in E, as a register parameter does.
Voper* value_in_e(Cvm* cvm, const Pref&) {
  // Ignores the pref, so the operand arrives in E even when A is wanted. The returned voper takes
  // over the register reference.
  RegRef* e = nullptr;
  get_reg_P20(R_E, &e, nullptr);
  return make_reg_voper_P20(e, nullptr, static_cast<int16_t>(cvm->parst));
}

TEST_F(CodegenBitwise, AByteOutsideAIsMovedThereFirst) {
  // v & 15, v | 15, v ^ 15 with v in E: the operation is made in A on v.
  const struct {
    int32_t op;
    const char* code;
  } cases[] = {
      {-164, "LD\tA,E\nAND\t15\n"},
      {-165, "LD\tA,E\nOR\t15\n"},
      {-166, "LD\tA,E\nXOR\t15\n"},
  };
  for (const auto& c : cases) {
    module(4);
    codegen::set_cvm_routine(codegen_test::kValueOp, value_in_e);
    codegen::install_placement_P19();  // the real moves into A
    // Without the leading LD A,E the operation would work on whatever A held before.
    Voper* v = gen_CVM_andxor_P02(op2(c.op, 2, value(2), constant(2, 15)), in(grp_A, 2));
    EXPECT_EQ(code(), c.code) << c.op;
    EXPECT_EQ(v->loc[0]->reg, R_A) << c.op;
  }
}

}  // namespace
