// Increment, decrement, negation and complement.
#include <string>
#include <vector>

#include "operator_fixture.h"
#include "compiler/codegen/inc_dec.h"
#include "compiler/codegen/registers.h"

namespace {

using namespace codegen;

constexpr int32_t kObjectOp = -236;  // stands for the object an increment changes

struct ObjectShape {
  uint16_t kind;
  int16_t reg;
  int32_t value;
  const char* name;  // of a direct address
};
ObjectShape shape = {};

Voper* object_at(Cvm* cvm, const Pref&) {
  Voper* v = nullptr;
  // An object in a register, or one addressed through HL, occupies a real register, so that
  // register is claimed with get_reg_P20. IX-relative, direct and port objects take the other
  // branch and get a temporary voper.
  if (shape.kind == AK_REG || (shape.kind == AK_INDIRECT && shape.reg == R_HL)) {
    RegRef* ref = nullptr;
    get_reg_P20(shape.reg, &ref, nullptr);
    v = make_reg_voper_P20(ref, nullptr, sizeof_reg_P20(shape.reg) == 8 ? 2 : 16);
    v->parst = static_cast<int16_t>(cvm->parst);
  } else {
    v = new_temp_voper_P20();
    v->parst = static_cast<int16_t>(cvm->parst);
  }
  // Both branches end with their location overwritten from shape. For kThroughHL this turns the
  // register voper made for HL into an indirect operand through HL.
  asm_rec& a = *v->loc[0];
  a.kind = shape.kind;
  a.reg = shape.reg;
  a.value = shape.value;
  // A direct address needs a relocatable 16-bit operand and its symbol, while a port number is an
  // 8-bit constant. AK_REG matches none of the branches and keeps the flags its voper was made
  // with.
  if (shape.kind == AK_DIRECT) {
    a.flags = VK_RELOC | SIZE_16;
    a.expr = harness::symbol(shape.name);
  } else if (shape.kind == AK_PORT) {
    a.flags = VK_CONST | SIZE_8;
  } else if (shape.kind == AK_INDIRECT) {
    a.flags = SIZE_16;
  }
  return v;
}

class CodegenIncDec : public codegen_test::OperatorRun {
 protected:
  Cvm* change(int32_t op, int16_t parst, int32_t step = 1) {
    set_cvm_routine(kObjectOp, object_at);
    Cvm* object = list.tree(kObjectOp);
    object->parst = parst;
    Cvm* c = list.tree(op, object);
    c->parst = parst;
    c->aux = step;
    return c;
  }
  struct Case {
    int32_t op;  // -195/-196 post, -197/-198 pre
    int16_t parst;
    int32_t step;
    ObjectShape where;
    int16_t usage;  // 4: the value is not used
    ConstGroup wanted;
    const char* code;
  };
  void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      module(3);
      shape = c.where;
      Cvm* e = change(c.op, c.parst, c.step);
      // Usage 4 asks for no register at all, which is why those rows carry grp_empty; the other
      // usages ask for a register of the wanted group.
      const Pref p = c.usage == 4 ? Pref{nullptr, 0, 4, c.parst, nullptr} : in(c.wanted, c.parst, c.usage);
      const std::string error = failure([&] {
        if (c.op == -195 || c.op == -196) gen_CVM_post_incdec_P07(e, p);
        else gen_CVM_pre_incdec_P07(e, p);
      });
      // A failure inside the generator ends the whole table here, before the partial code of that
      // row is compared.
      ASSERT_EQ(error, "no error") << c.op << " parst " << c.parst << " step " << c.step;
      EXPECT_EQ(code(), c.code) << c.op << " parst " << c.parst << " step " << c.step << " kind " << c.where.kind;
    }
  }
};

const ObjectShape kThroughHL = {AK_INDIRECT, R_HL, 0, nullptr};
const ObjectShape kFrame4 = {AK_INDIRECT, R_IX, 4, nullptr};
const ObjectShape kStaticX = {AK_DIRECT, R_NONE, 0, "x"};
// Port 0x40 shows up in the expected text as decimal 64.
const ObjectShape kPort = {AK_PORT, R_NONE, 0x40, nullptr};
const ObjectShape kInDE = {AK_REG, R_DE, 0, nullptr};

// A step of 1 tests Z after the low byte, because INC leaves carry alone and the byte is 0 only
// when it wrapped from 255. A step of 20 needs the high byte only on a carry, while 300 is
// 1*256+44 and so becomes ADD 44 and ADC 1. In DE a step of 2 is two INCs, but 8 goes through HL
// with an ADD and an exchange back.
TEST_F(CodegenIncDec, ValueNotUsed) {
  run({
      {-195, 3, 1, kThroughHL, 4, grp_empty, "INC\t(HL)\nINC\tHL\nJR\tNZ,?L0\nINC\t(HL)\n?L0:\n"},
      {-195, 16, 300, kFrame4, 4, grp_empty,
       "LD\tA,(IX+4)\nADD\tA,44\nLD\t(IX+4),A\nLD\tA,(IX+5)\nADC\tA,1\nLD\t(IX+5),A\n"},
      {-195, 16, 20, kFrame4, 4, grp_empty, "LD\tA,(IX+4)\nADD\tA,20\nLD\t(IX+4),A\nJR\tNC,?L0\nINC\t(IX+5)\n?L0:\n"},
      {-195, 3, 1, kFrame4, 4, grp_empty, "INC\t(IX+4)\nJR\tNZ,?L0\nINC\t(IX+5)\n?L0:\n"},
      {-196, 2, 1, kStaticX, 4, grp_empty, "LD\tHL,x\nDEC\t(HL)\n"},
      {-196, 4, 1, kStaticX, 4, grp_empty, "LD\tHL,(x)\nDEC\tHL\nLD\t(x),HL\n"},
      {-197, 16, 2, kInDE, 4, grp_empty, "INC\tDE\nINC\tDE\n"},
      {-197, 16, 8, kInDE, 4, grp_empty, "LD\tHL,8\nADD\tHL,DE\nEX\tDE,HL\n"},
      {-198, 5, 1, kStaticX, 4, grp_empty, "LD\tHL,(x)\nLD\tBC,(x+2)\nCALL\t?L_DEC_L03\nLD\t(x),HL\nLD\t(x+2),BC\n"},
      {-197, 8, 1, kThroughHL, 4, grp_empty, "CALL\t?F_INCASG_L04\n"},
  });
}

// A post form must deliver the value from before the change. It is either copied first, as in LD
// H,D and LD L,E ahead of INC DE, or recovered by the opposite step, as in INC DE, store, DEC DE.
// The two grp_B rows differ just in whether LD B,(HL) comes after or before INC (HL).
TEST_F(CodegenIncDec, ValueUsed) {
  run({
      {-197, 2, 1, kPort, 1, grp_A, "IN\tA,(64)\nINC\tA\nOUT\t(64),A\n"},
      {-195, 3, 1, kInDE, 1, grp_HL, "LD\tH,D\nLD\tL,E\nINC\tDE\n"},
      {-196, 5, 1, kStaticX, 1, grp_P16,
       "LD\tHL,(x)\nLD\tBC,(x+2)\nPUSH\tBC\nPUSH\tHL\nCALL\t?L_DEC_L03\nLD\t(x),HL\nLD\t(x+2),BC\n"},
      {-197, 1, 1, kStaticX, 1, grp_B, "LD\tHL,x\nINC\t(HL)\nLD\tB,(HL)\n"},
      {-195, 1, 1, kStaticX, 1, grp_B, "LD\tHL,x\nLD\tB,(HL)\nINC\t(HL)\n"},
      {-197, 3, 1, kStaticX, 1, grp_HL, "LD\tHL,(x)\nINC\tHL\nLD\t(x),HL\n"},
      // The long at (HL) changes in place; the new value is turned back.
      {-196, 5, 1, kThroughHL, 1, grp_P16, "CALL\t?L_DECASG_L03\nEX\tDE,HL\nCALL\t?L_INC_L03\n"},
      {-197, 6, 1, kThroughHL, 1, grp_P18, "CALL\t?L_INCASG_L03\n"},
      // A float's old value is read before the change: 16777216.0 + 1 - 1
      // would not give it back.
      {-195, 8, 1, kThroughHL, 1, grp_P16,
       "LD\tC,(HL)\nINC\tHL\nLD\tB,(HL)\nINC\tHL\nLD\tE,(HL)\nINC\tHL\nLD\tD,(HL)\nDEC\tHL\nDEC\tHL\nDEC\tHL\n"
       "PUSH\tDE\nPUSH\tBC\nCALL\t?F_INCASG_L04\n"},
      {-195, 3, 1, kThroughHL, 1, grp_DE,
       "LD\tE,(HL)\nINC\tHL\nLD\tD,(HL)\nINC\tDE\nLD\t(HL),D\nDEC\tHL\nLD\t(HL),E\nDEC\tDE\n"},
  });
}

TEST_F(CodegenIncDec, NegationAndComplement) {
  struct Case {
    int32_t op;
    int16_t parst;
    int16_t usage;
    ConstGroup wanted;
    const char* code;
  };
  // In the byte-wise negation of DE, XOR A clears A for the first SUB, but the high byte uses LD
  // A,0 because a second XOR would clear the borrow that SBC needs. AND A before SBC HL,BC clears
  // carry for the same kind of reason. The usage 3 row computes no complement: the sign of ~HL is
  // simply the inverse of bit 7 of H.
  const std::vector<Case> cases = {
      {-147, 1, 1, grp_A, "NEG\n"},
      {-148, 2, 1, grp_A, "CPL\n"},
      {-147, 1, 2, grp_A, ""},  // a zero test of -c is one of c
      {-148, 3, 3, grp_HL, "BIT\t7,H\n"},
      {-148, 4, 1, grp_DE, "LD\tA,E\nCPL\nLD\tE,A\nLD\tA,D\nCPL\nLD\tD,A\n"},
      {-147, 3, 1, grp_HL, "AND\tA\nLD\tHL,0\nSBC\tHL,BC\n"},
      {-147, 3, 1, grp_DE, "XOR\tA\nSUB\tE\nLD\tE,A\nLD\tA,0\nSBC\tA,D\nLD\tD,A\n"},
      {-147, 5, 1, grp_P16, "CALL\t?L_NEG_L03\n"},
      {-148, 6, 1, grp_P16, "CALL\t?L_NOT_L03\n"},
      // A float whose high word is 0 keeps its sign: -0.0 is never made.
      {-147, 8, 1, grp_P16, "LD\tA,C\nOR\tB\nJR\tZ,?L0\nLD\tA,B\nXOR\t128\nLD\tB,A\n?L0:\n"},
  };
  for (const Case& c : cases) {
    module(3);
    Cvm* e = list.tree(c.op, value(c.parst));
    e->parst = c.parst;
    gen_CVM_notneg_P07(e, in(c.wanted, c.parst, c.usage));
    EXPECT_EQ(code(), c.code) << c.op << " parst " << c.parst;
  }
  module(3);
  Cvm* bad = list.tree(-147, value(7));
  bad->parst = 7;
  // The message names gen_CVM_notneg_asg_P01 although gen_CVM_notneg_P07 is called, so the
  // expected text depends on that inner name.
  EXPECT_EQ(failure([&] { gen_CVM_notneg_P07(bad, in(grp_HL, 7)); }), "gen_CVM_notneg_asg_P01: bad parst 7");
}

}  // namespace
