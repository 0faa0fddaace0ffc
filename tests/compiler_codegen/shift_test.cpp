// Shifts: in line, by byte moves, by routine, and tests without shifting.
#include <string>
#include <vector>

#include "operator_fixture.h"
#include "compiler/codegen/shifts.h"

namespace {

using namespace codegen;

// Generates one shift per table row and compares the whole emitted text, so a different choice of
// instructions fails the row. run() starts a module, builds the operand, count and shift nodes,
// and calls the left or right generator with the wanted group and usage. The rows differ mainly in
// width, signedness, count and the speed setting, which together decide between inline code, byte
// moves and a library routine.
class CodegenShift : public codegen_test::OperatorRun {
 protected:
  // In these rows parst 1, 3 and 5 are signed and 2, 4 and 6 unsigned, of 8, 16 and 32 bits. Usage
  // 1 wants the value, 2 a test against zero and 3 a test of the sign.
  struct Case {
    int32_t op;  // -161 left, -160 right
    int16_t parst;
    int32_t count;  // 0: a variable count
    bool speed;
    int16_t usage;
    ConstGroup wanted;
    const char* code;
  };
  void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      module(5, c.speed);
      // Because 0 selects a variable count, a constant shift by zero cannot be written as a row.
      Cvm* count = c.count ? constant(c.parst, c.count) : value(2);
      Cvm* shift = op2(c.op, c.parst, value(c.parst), count);
      const Pref p = in(c.wanted, c.parst, c.usage);
      if (c.op == -161)
        gen_CVM_L_shift_P02(shift, p);
      else
        gen_CVM_R_shift_P02(shift, p);
      EXPECT_EQ(code(), c.code) << (c.op == -161 ? "<< " : ">> ") << c.count << " parst " << c.parst
                                << (c.speed ? " speed" : "") << " usage " << c.usage;
    }
  }
};

TEST_F(CodegenShift, LeftShiftsOfWords) {
  // For a count of 15 only bit 0 survives: RRCA brings it to bit 7, AND 128 drops the rest, and
  // the result becomes H.
  run({
      {-161, 4, 3, false, 1, grp_HL, "ADD\tHL,HL\nADD\tHL,HL\nADD\tHL,HL\n"},
      {-161, 4, 6, true, 1, grp_HL, "ADD\tHL,HL\nADD\tHL,HL\nADD\tHL,HL\nADD\tHL,HL\nADD\tHL,HL\nADD\tHL,HL\n"},
      {-161, 4, 6, false, 1, grp_HL, "LD\tB,6\nCALL\t?S_LSH_L02\n"},
      {-161, 4, 8, false, 1, grp_HL, "LD\tH,L\nLD\tL,0\n"},
      {-161, 4, 10, true, 1, grp_HL, "LD\tH,L\nLD\tL,0\nADD\tHL,HL\nADD\tHL,HL\n"},
      {-161, 4, 15, false, 1, grp_HL, "LD\tA,L\nRRCA\nAND\t128\nLD\tH,A\nLD\tL,0\n"},
      {-161, 4, 16, true, 1, grp_HL, "LD\tB,16\nCALL\t?S_LSH_L02\n"},  // the type's width: the routine's business
      {-160, 3, 300, false, 1, grp_HL, "LD\tB,255\nCALL\t?SS_RSH_L02\n"},  // all bits out, never a wrapped count
      {-161, 3, 0, false, 1, grp_HL, "CALL\t?S_LSH_L02\n"},
  });
}

TEST_F(CodegenShift, TestsOfShiftedValuesDoNotShift) {
  // The test looks at the bits that would survive. After x << 4 these are the low 12, so H is
  // masked with 15 and L taken whole; after x << 1 the sign is old bit 14, which is bit 6 of H.
  run({
      {-161, 3, 4, false, 2, grp_HL, "LD\tA,H\nAND\t15\nOR\tL\n"},  // if (x << 4)
      {-161, 3, 1, false, 3, grp_HL, "BIT\t6,H\n"},                 // (x << 1) < 0
      {-161, 5, 4, false, 3, grp_P16, "BIT\t3,B\n"},                // (l << 4) < 0
      {-161, 2, 3, false, 2, grp_A, "AND\t31\n"},
      {-160, 6, 4, false, 2, grp_P16, "LD\tA,L\nAND\t240\nOR\tH\nOR\tB\nOR\tC\n"},  // if (l >> 4)
      {-160, 4, 9, false, 2, grp_HL, "LD\tA,H\nAND\t254\n"},
  });
}

TEST_F(CodegenShift, BytesAndLongs) {
  // RRA rotates through carry, so the unsigned shift by 3 needs AND 31 to clear the three top
  // bits. Left by 6 takes the short way round: two right rotations, then AND 192.
  run({
      {-161, 2, 6, false, 1, grp_A, "RRCA\nRRCA\nAND\t192\n"},
      {-160, 2, 6, true, 1, grp_A, "RLCA\nRLCA\nAND\t3\n"},
      {-160, 2, 6, false, 1, grp_A, "LD\tB,6\nCALL\t?UC_RSH_L01\n"},
      {-160, 1, 6, true, 1, grp_A, "LD\tB,6\nCALL\t?SC_RSH_L01\n"},
      {-160, 1, 3, false, 1, grp_A, "SRA\tA\nSRA\tA\nSRA\tA\n"},
      {-160, 2, 3, false, 1, grp_A, "RRA\nRRA\nRRA\nAND\t31\n"},
      {-160, 3, 1, false, 1, grp_HL, "SRA\tH\nRR\tL\n"},
      {-160, 4, 8, false, 1, grp_HL, "LD\tL,H\nLD\tH,0\n"},
      {-160, 3, 8, false, 1, grp_HL, "LD\tB,8\nCALL\t?SS_RSH_L02\n"},
      {-160, 5, 1, true, 1, grp_P16, "SRA\tB\nRR\tC\nRR\tH\nRR\tL\n"},
      {-160, 5, 1, false, 1, grp_P16, "LD\tA,1\nCALL\t?SL_RSH_L03\n"},
      {-160, 6, 16, false, 1, grp_P16, "LD\tH,B\nLD\tL,C\nLD\tBC,0\n"},
      {-161, 6, 8, false, 1, grp_P16, "LD\tB,C\nLD\tC,H\nLD\tH,L\nLD\tL,0\n"},
      {-161, 5, 1, false, 1, grp_P16, "ADD\tHL,HL\nRL\tC\nRL\tB\n"},
      {-161, 5, 40, false, 1, grp_P16, "LD\tA,40\nCALL\t?L_LSH_L03\n"},
  });
  module(5);
  EXPECT_EQ(failure([&] { gen_CVM_L_shift_P02(op2(-161, 8, value(8), constant(8, 1)), in(grp_P16, 8)); }),
            "gen_CVM_L_shift_P02: bad parst 8");
}

}  // namespace
