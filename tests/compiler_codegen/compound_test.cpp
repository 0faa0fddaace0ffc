// Compound assignments, shift assignments, changes in place and bit-fields.
#include <string>
#include <vector>

#include "operator_fixture.h"
#include "compiler/codegen/bitfields.h"
#include "compiler/codegen/compound_asg.h"
#include "compiler/codegen/registers.h"
#include "simulator/engine/library_routines.h"

namespace {

using namespace codegen;

constexpr int32_t kObjectOp = -236;  // stands for the object an assignment changes

struct Place {
  uint16_t kind;
  int16_t reg;
  int32_t value;
  const char* name;  // of a direct address
};
Place place = {};

Voper* object_at(Cvm* cvm, const Pref&) {
  Voper* v = nullptr;
  if (place.kind == AK_REG || (place.kind == AK_INDIRECT && place.reg == R_HL)) {
    RegRef* ref = nullptr;
    get_reg_P20(place.reg, &ref, nullptr);
    v = make_reg_voper_P20(ref, nullptr, sizeof_reg_P20(place.reg) == 8 ? 2 : 16);
  } else {
    v = new_temp_voper_P20();
  }
  v->parst = static_cast<int16_t>(cvm->parst);
  asm_rec& a = *v->loc[0];
  a.kind = place.kind;
  a.reg = place.reg;
  a.value = place.value;
  if (place.kind == AK_DIRECT) {
    a.flags = VK_RELOC | SIZE_16;
    a.expr = harness::symbol(place.name);
  } else if (place.kind == AK_PORT) {
    a.flags = VK_CONST | SIZE_8;
  } else if (place.kind == AK_INDIRECT) {
    a.flags = SIZE_16;
  }
  return v;
}

const Place kThroughHL = {AK_INDIRECT, R_HL, 0, nullptr};
const Place kFrame4 = {AK_INDIRECT, R_IX, 4, nullptr};
const Place kStaticX = {AK_DIRECT, R_NONE, 0, "x"};
const Place kPort = {AK_PORT, R_NONE, 0x40, nullptr};
const Place kInDE = {AK_REG, R_DE, 0, nullptr};
const Place kInBC = {AK_REG, R_BC, 0, nullptr};
const Place kInIY = {AK_REG, R_IY, 0, nullptr};
const Place kInIX = {AK_REG, R_IX, 0, nullptr};

constexpr int32_t kRegisterValue = 0x7FFFFFFF;  // the operand is a value in a register

class CodegenCompoundRun : public codegen_test::OperatorRun {
 protected:
  struct Case {
    int32_t op;
    int16_t parst;
    Place where;
    int32_t operand;  // a constant, or kRegisterValue
    int16_t usage;    // 4: the value is not used
    ConstGroup wanted;
    const char* code;
    int level = 5;
  };
  Cvm* assignment(const Case& c) {
    set_cvm_routine(kObjectOp, object_at);
    Cvm* object = list.tree(kObjectOp);
    object->parst = 16;
    Cvm* operand = nullptr;
    if (c.op != -211 && c.op != -212) {
      const int16_t operand_parst = c.op == -162 || c.op == -163 ? 2 : c.parst;
      operand = c.operand == kRegisterValue ? value(operand_parst) : constant(operand_parst, c.operand);
    }
    Cvm* e = list.tree(c.op, object, operand);
    e->parst = c.parst;
    return e;
  }
  void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      module(c.level);
      place = c.where;
      Cvm* e = assignment(c);
      const Pref p = c.usage == 4 ? Pref{nullptr, 0, 4, c.parst, nullptr} : in(c.wanted, c.parst, c.usage);
      const std::string error = failure([&] { execute_cvm_P20(e, p); });
      ASSERT_EQ(error, "no error") << c.op << " parst " << c.parst;
      EXPECT_EQ(code(), c.code) << c.op << " parst " << c.parst << " kind " << c.where.kind;
    }
  }
};

class CodegenCompound : public CodegenCompoundRun {};
class CodegenShiftAsg : public CodegenCompoundRun {};

// In place, the value not used: single bits by SET/RES, untouched bytes
// left alone, a small sum carried into the high byte only when needed.
TEST_F(CodegenCompound, InPlaceWithoutValue) {
  run({
      {-167, 2, kThroughHL, 0xFE, 4, grp_empty, "RES\t0,(HL)\n"},
      {-168, 4, kThroughHL, 0x8000, 4, grp_empty, "INC\tHL\nSET\t7,(HL)\n"},
      {-169, 4, kThroughHL, 0x00FF, 4, grp_empty, "LD\tA,(HL)\nXOR\t255\nLD\t(HL),A\n"},
      {-155, 3, kThroughHL, 5, 4, grp_empty,
       "LD\tA,(HL)\nADD\tA,5\nLD\t(HL),A\nJR\tNC,?L0\nINC\tHL\nINC\t(HL)\n?L0:\n"},
      {-155, 1, kPort, kRegisterValue, 4, grp_empty, "IN\tA,(64)\nADD\tA,B\nOUT\t(64),A\n"},
      // A constant with a zero low byte: the high byte alone.
      {-155, 3, kThroughHL, 0x200, 4, grp_empty, "INC\tHL\nLD\tA,(HL)\nADD\tA,2\nLD\t(HL),A\n"},
      {-155, 3, kFrame4, 0x200, 4, grp_empty, "LD\tA,(IX+5)\nADD\tA,2\nLD\t(IX+5),A\n"},
      // An indexed object's byte is read where it is written.
      {-167, 4, kFrame4, 0x80FF, 4, grp_empty, "LD\tA,(IX+5)\nAND\t128\nLD\t(IX+5),A\n"},
      {-169, 4, kFrame4, 0x0F0F, 4, grp_empty,
       "LD\tA,(IX+4)\nXOR\t15\nLD\t(IX+4),A\nLD\tA,(IX+5)\nXOR\t15\nLD\t(IX+5),A\n"},
      // At level 4 the constant goes through A like any other.
      {-167, 2, kThroughHL, 0xFE, 4, grp_empty, "LD\tA,(HL)\nAND\t254\nLD\t(HL),A\n", 4},
  });
}

// The new value is the expression's: in A for a byte, read back into HL
// for a word through HL, collected byte by byte in a pair elsewhere.
TEST_F(CodegenCompound, InPlaceWithValue) {
  run({
      {-155, 3, kThroughHL, kRegisterValue, 1, grp_HL,
       "LD\tA,(HL)\nADD\tA,C\nLD\t(HL),A\nINC\tHL\nLD\tA,(HL)\nADC\tA,B\nLD\t(HL),A\nDEC\tHL\nLD\tL,(HL)\nLD\tH,A\n"},
      {-156, 1, kFrame4, kRegisterValue, 1, grp_A, "LD\tA,(IX+4)\nSUB\tB\nLD\t(IX+4),A\n"},
      {-156, 3, kStaticX, 300, 1, grp_DE,
       "LD\tA,(x)\nSUB\t44\nLD\t(x),A\nLD\tE,A\nLD\tA,(x+1)\nSBC\tA,1\nLD\t(x+1),A\nLD\tD,A\n"},
  });
}

// Long and float objects through the routines that change them in
// place; division, remainder and products of words through HL.
TEST_F(CodegenCompound, Routines) {
  run({
      {-168, 5, kThroughHL, kRegisterValue, 1, grp_P18, "CALL\t?L_ORASG_L03\n"},
      {-157, 8, kThroughHL, kRegisterValue, 4, grp_empty, "CALL\t?F_MULASG_L04\n"},
      {-155, 8, kThroughHL, kRegisterValue, 4, grp_empty, "CALL\t?F_ADDASG_L04\n"},
      {-158, 5, kThroughHL, kRegisterValue, 4, grp_empty, "CALL\t?SL_DIVASG_L03\n"},
      {-158, 4, kThroughHL, kRegisterValue, 1, grp_DE, "CALL\t?US_DIVASG_L02\n"},
      {-159, 4, kThroughHL, kRegisterValue, 1, grp_DE, "CALL\t?US_MODASG_L02\n"},
      {-157, 3, kThroughHL, kRegisterValue, 4, grp_empty, "CALL\t?S_MULASG_L02\n"},
      {-157, 2, kThroughHL, kRegisterValue, 4, grp_empty, "CALL\t?C_MULASG_L01\n"},
      {-211, 8, kThroughHL, 0, 4, grp_empty, "CALL\t?F_NEGASG_L04\n"},
      {-212, 6, kThroughHL, 0, 4, grp_empty, "CALL\t?L_NOTASG_L03\n"},
  });
}

// A byte divided in A by the byte routine; the other forms through the
// plain operator, the object written back where it lives.
TEST_F(CodegenCompound, ThroughTheOperator) {
  run({
      {-159, 2, kFrame4, kRegisterValue, 1, grp_A, "LD\tA,(IX+4)\nCALL\t?UC_MOD_L01\nLD\t(IX+4),A\n"},
      {-212, 2, kStaticX, 0, 1, grp_A, "LD\tA,(x)\nCPL\nLD\t(x),A\n"},
  });
}

// An object in a register pair changes there.
TEST_F(CodegenCompound, InRegisters) {
  run({
      {-155, 3, kInBC, 0x200, 4, grp_empty, "LD\tA,B\nADD\tA,2\nLD\tB,A\n"},
      {-156, 3, kInDE, 10, 4, grp_empty, "LD\tHL,65526\nADD\tHL,DE\nEX\tDE,HL\n"},
      {-156, 3, kInDE, kRegisterValue, 4, grp_empty, "LD\tH,B\nLD\tL,C\nAND\tA\nEX\tDE,HL\nSBC\tHL,DE\nEX\tDE,HL\n"},
      {-155, 3, kInIX, 300, 4, grp_empty, "LD\tBC,300\nADD\tIX,BC\n"},
      {-155, 16, kInIY, kRegisterValue, 4, grp_empty, "ADD\tIY,BC\n"},
      // The register's own routines: the variable stays in its register.
      {-158, 3, kInIY, kRegisterValue, 1, grp_HL, "CALL\t?SS_DIVASG_IY_L12\n"},
      {-159, 4, kInDE, kRegisterValue, 4, grp_empty, "CALL\t?US_MOD_L02\n"},
  });
}

// i = ~i on IX: by its halves under "-uu", else through a pair.
TEST_F(CodegenCompound, ComplementInIX) {
  module(5);
  place = kInIX;
  with_letters("u");
  install();
  Cvm* e = assignment({-212, 3, kInIX, 0, 4, grp_empty, ""});
  execute_cvm_P20(e, Pref{nullptr, 0, 4, 3, nullptr});
  EXPECT_EQ(code(), "LD\tA,IXL\nCPL\nLD\tIXL,A\nLD\tA,IXH\nCPL\nLD\tIXH,A\n");
  module(5);
  e = assignment({-212, 3, kInIX, 0, 4, grp_empty, ""});
  execute_cvm_P20(e, Pref{nullptr, 0, 4, 3, nullptr});
  EXPECT_EQ(code(), "PUSH\tIX\nPOP\tHL\nLD\tA,L\nCPL\nLD\tL,A\nLD\tA,H\nCPL\nLD\tH,A\nPUSH\tHL\nPOP\tIX\n");
}

TEST_F(CodegenCompound, Errors) {
  module(5);
  place = kThroughHL;
  Cvm* e = assignment({-159, 8, kThroughHL, kRegisterValue, 1, grp_P18, ""});
  EXPECT_EQ(failure([&] { execute_cvm_P20(e, in(grp_P18, 8)); }), "gen_CVM_asg_non_commutative_P01: bad cvm -159");
  module(5);
  e = assignment({-212, 8, kThroughHL, 0, 1, grp_P18, ""});
  EXPECT_EQ(failure([&] { execute_cvm_P20(e, in(grp_P18, 8)); }), "gen_CVM_notneg_asg_P01: bad float cvm -212");
  module(5);
  e = assignment({-155, 7, kThroughHL, kRegisterValue, 1, grp_HL, ""});
  EXPECT_EQ(failure([&] { execute_cvm_P20(e, in(grp_HL, 7)); }), "gen_CVM_asg_commutative_P01: bad parst 7");
}

// Bytes in memory shifted in place: once or twice, a nibble by RLD/RRD,
// other counts by a DJNZ loop; words and variable counts by the routines.
TEST_F(CodegenShiftAsg, Forms) {
  run({
      {-163, 2, kThroughHL, 1, 4, grp_empty, "SLA\t(HL)\n"},
      {-162, 1, kFrame4, 2, 4, grp_empty, "SRA\t(IX+4)\nSRA\t(IX+4)\n"},
      {-162, 2, kThroughHL, 4, 4, grp_empty, "XOR\tA\nRRD\n"},
      {-163, 2, kThroughHL, 4, 1, grp_A, "XOR\tA\nRLD\nLD\tA,(HL)\n"},
      {-163, 2, kThroughHL, 3, 4, grp_empty, "LD\tB,3\n?L0:\nSLA\t(HL)\nDJNZ\t?L0\n"},
      {-162, 3, kThroughHL, kRegisterValue, 1, grp_DE, "CALL\t?SS_RSHASG_L02\n"},
      {-163, 2, kThroughHL, kRegisterValue, 1, grp_A, "CALL\t?C_LSHASG_L01\n"},
      {-162, 6, kThroughHL, kRegisterValue, 4, grp_empty, "CALL\t?UL_RSHASG_L03\n"},
  });
}

// A bit-field CVM: the container's parst, the field's width and offset.
class CodegenBitfield : public codegen_test::OperatorRun {
 protected:
  Cvm* field(int32_t op, int16_t parst, int width, int offset, Cvm* value = nullptr) {
    set_cvm_routine(kObjectOp, object_at);
    Cvm* object = list.tree(kObjectOp);
    object->parst = 16;
    Cvm* c = list.tree(op, object, value);
    c->parst = parst;
    c->aux = (16 << 8) | width;
    c->value = offset;
    return c;
  }
  std::string generate(Cvm* c, const Pref& p) {
    const std::string error = failure([&] { execute_cvm_P20(c, p); });
    return error == "no error" ? code() : error;
  }
};

TEST_F(CodegenBitfield, Reads) {
  struct Case {
    int16_t parst;
    int width, offset;
    int16_t usage;
    ConstGroup wanted;
    const char* code;
  };
  const std::vector<Case> cases = {
      {3, 1, 0, 2, grp_HL, "BIT\t0,(HL)\n"},
      {4, 1, 9, 2, grp_HL, "INC\tHL\nBIT\t1,(HL)\n"},
      // A signed 3-bit field at bit 5: a right rotation by 5 is three RLCA.
      {1, 3, 5, 1, grp_A, "LD\tA,(HL)\nRLCA\nRLCA\nRLCA\nAND\t7\nXOR\t4\nSUB\t4\n"},
      {4, 8, 8, 1, grp_HL, "INC\tHL\nLD\tA,(HL)\nLD\tL,A\nLD\tH,0\n"},
      {3, 8, 0, 1, grp_HL, "LD\tA,(HL)\nLD\tL,A\nRLCA\nSBC\tA,A\nLD\tH,A\n"},
      // A 12-bit field at bit 2 through DE.
      {4, 12, 2, 1, grp_DE,
       "LD\tE,(HL)\nINC\tHL\nLD\tD,(HL)\nSRL\tD\nRR\tE\nSRL\tD\nRR\tE\nLD\tA,D\nAND\t15\nLD\tD,A\n"},
  };
  for (const Case& c : cases) {
    module(5);
    place = kThroughHL;
    EXPECT_EQ(generate(field(-181, c.parst, c.width, c.offset), in(c.wanted, c.parst, c.usage)), c.code)
        << c.width << " at " << c.offset;
  }
}

TEST_F(CodegenBitfield, Stores) {
  struct Case {
    int16_t parst;
    int width, offset;
    int32_t k;
    int16_t usage;
    const char* code;
  };
  const std::vector<Case> cases = {
      {4, 1, 3, 1, 4, "SET\t3,(HL)\n"},
      {4, 1, 3, 0, 4, "RES\t3,(HL)\n"},
      // -1 into a signed 3-bit field: the bits above it keep their values.
      {3, 3, 0, -1, 4, "LD\tA,(HL)\nAND\t248\nOR\t7\nLD\t(HL),A\n"},
      {4, 8, 0, 0x5A, 4, "LD\tA,90\nLD\t(HL),A\n"},
      // A field over both bytes: each byte merged.
      {4, 6, 5, 0x3F, 4, "LD\tA,(HL)\nAND\t31\nOR\t224\nLD\t(HL),A\nINC\tHL\nLD\tA,(HL)\nAND\t248\nOR\t7\nLD\t(HL),A\n"},
  };
  for (const Case& c : cases) {
    module(5);
    place = kThroughHL;
    EXPECT_EQ(generate(field(-180, c.parst, c.width, c.offset, constant(c.parst, c.k)),
                       Pref{nullptr, 0, c.usage, c.parst, nullptr}),
              c.code)
        << c.width << " at " << c.offset;
  }
}

TEST_F(CodegenBitfield, CompoundInLine) {
  module(5);
  place = kThroughHL;
  // s.f += 1 on a 3-bit field at bit 2: the constant placed at the field.
  EXPECT_EQ(generate(field(-217, 4, 3, 2, constant(4, 1)), Pref{nullptr, 0, 4, 4, nullptr}),
            "LD\tA,(HL)\nLD\tB,A\nADD\tA,4\nAND\t28\nLD\tC,A\nLD\tA,B\nAND\t227\nOR\tC\nLD\t(HL),A\n");
  module(5);
  EXPECT_EQ(generate(field(-224, 4, 4, 0, constant(4, 0xF7)), Pref{nullptr, 0, 4, 4, nullptr}), "RES\t3,(HL)\n");
  module(5);
  EXPECT_EQ(generate(field(-225, 4, 2, 8, constant(4, 3)), Pref{nullptr, 0, 4, 4, nullptr}),
            "INC\tHL\nSET\t0,(HL)\nSET\t1,(HL)\n");
  // Negation of a field below bit 7: the bits above it are merged back.
  module(5);
  EXPECT_EQ(generate(field(-227, 4, 3, 1), Pref{nullptr, 0, 4, 4, nullptr}),
            "LD\tA,(HL)\nLD\tB,A\nAND\t14\nNEG\nAND\t14\nLD\tC,A\nLD\tA,B\nAND\t241\nOR\tC\nLD\t(HL),A\n");
}

TEST_F(CodegenBitfield, CompoundByRoutine) {
  module(5);
  place = kThroughHL;
  // A 12-bit field at bit 2 of a signed word, the value used (in BC).
  EXPECT_EQ(generate(field(-217, 3, 12, 2, value(3)), in(grp_HL, 3)),
            "CALL\t?BF_S_ADDASG_L10\nDEFB\t194\nDEFW\t16380\n");
  module(5);
  EXPECT_EQ(generate(field(-225, 4, 2, 7, constant(4, 3)), Pref{nullptr, 0, 4, 4, nullptr}),
            "LD\tBC,3\nCALL\t?BF_S_ORASG_L10\nDEFB\t7\nDEFW\t384\n");
  // A shift by the field's width or more stores 0; a signed >>= keeps
  // the sign in every bit.
  module(5);
  EXPECT_EQ(generate(field(-223, 4, 12, 0, constant(2, 12)), Pref{nullptr, 0, 4, 4, nullptr}),
            "LD\tA,0\nLD\t(HL),A\nINC\tHL\nLD\tA,(HL)\nAND\t240\nLD\t(HL),A\n");
  module(5);
  EXPECT_EQ(generate(field(-222, 3, 12, 0, constant(2, 20)), Pref{nullptr, 0, 4, 3, nullptr}),
            "LD\tB,11\nCALL\t?BF_SS_RSHASG_L10\nDEFB\t0\nDEFW\t4095\n");
  module(5);
  EXPECT_EQ(generate(field(-220, 4, 4, 0, value(4)), in(grp_HL, 4)),
            "CALL\t?BF_US_DIVASG_L10\nDEFB\t128\nDEFW\t15\n");
}

TEST_F(CodegenBitfield, Errors) {
  module(5);
  place = kThroughHL;
  EXPECT_EQ(generate(field(-181, 7, 3, 0), in(grp_HL, 7)), "gen_CVM_load_bits_P09: illegal parst 7");
  module(5);
  EXPECT_EQ(generate(field(-228, 4, 3, 0), in(grp_HL, 4)), "gen_CVM_bit_asg_P09: should never happen -228");
  // A long container is the user's error 154, which ends the compile.
  module(5);
  Cvm* c = field(-181, 5, 3, 0);
  EXPECT_THROW(execute_cvm_P20(c, in(grp_HL, 5)), harness::FatalAbort);
  ASSERT_EQ(harness::recorder().errors, std::vector<int>{154});
  EXPECT_EQ(harness::recorder().error_texts.at(0), "Long bitfields are not supported");
}

// Every routine called with data bytes behind it is one the simulator's
// disassembler steps over with the same count.
TEST(CodegenBitfieldRoutines, SimulatorKnowsTheirDataBytes) {
  for (int i = 0; i < kBitFieldRoutineCount; ++i) {
    const BitFieldRoutine& r = kBitFieldRoutines[i];
    int found = 0;
    for (const auto& s : rimz80::kLibraryRoutines)
      if (std::string(s.name) == r.name) found = s.inline_code;
    EXPECT_EQ(found, r.inline_bytes) << r.name;
  }
}

}  // namespace
