// Condition codes, the conditional-jump emitter and the byte-logic
// equality tests with constants.
#include <string>
#include <vector>

#include "routine_fixture.h"
#include "compiler/codegen/conditions.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/logical_compare.h"
#include "compiler/encoder/operands.h"

namespace {

using namespace codegen;
using codegen_test::RoutineRun;

class CodegenCompare : public RoutineRun {};

TEST_F(CodegenCompare, ConditionsAndTheirInverses) {
  const int16_t inverse[] = {1, 0, 3, 2, 5, 4, 7, 6};
  for (int cc = 0; cc < 8; ++cc) EXPECT_EQ(inverted_conditional_P11(cc), inverse[cc]) << cc;
  EXPECT_EQ(inverted_conditional_P11(CC_ALWAYS), CC_NEVER);
  EXPECT_EQ(inverted_conditional_P11(CC_NEVER), CC_ALWAYS);
  for (int bad : {8, 9, 12, -1})
    EXPECT_EQ(failure([&] { inverted_conditional_P11(bad); }), "inverted_conditional_P11: bad cond " + std::to_string(bad));
  EXPECT_EQ(failure([] { conditional_jump(9, nullptr, false); }), "conditional_jump - p11: bad cond 9");
  EXPECT_EQ(failure([] { conditional_jump(12, nullptr, true); }), "inverted_conditional_P11: bad cond 12");
}

TEST_F(CodegenCompare, ConditionalJumps) {
  harness::FakeAm* l = harness::new_local_label("L");
  EXPECT_EQ(conditional_jump(CC_C, l, false), CC_C);
  EXPECT_EQ(conditional_jump(CC_C, l, true), CC_NC);
  EXPECT_EQ(conditional_jump(CC_PE, l, false), CC_PE);
  EXPECT_EQ(conditional_jump(CC_NEVER, l, false), CC_NEVER);  // nothing
  EXPECT_EQ(conditional_jump(CC_NEVER, l, true), CC_ALWAYS);
  insert_label_P61(graph, l);
  emit_instr_P50(op::RET, nullptr, nullptr);
  // Short jumps become JR where the Z80 has one (not on PE).
  EXPECT_EQ(code(), "JR\tC,L\nJR\tNC,L\nJP\tPE,L\nJR\tL\nL:\nRET\n");
}

asm_rec ind(int16_t reg, int32_t offset = 0) {
  asm_rec r = reg_op_P50(reg);
  r.kind = AK_INDIRECT;
  r.value = offset;
  return r;
}

struct ByteLogicCase {
  const char* what;
  asm_rec low, high;
  int32_t constant;
  int16_t parst;
  const char* code;
};

TEST_F(CodegenCompare, ByteLogicSequences) {
  const asm_rec none = no_operand();
  const std::vector<ByteLogicCase> cases = {
      {"int in BC == 0", reg_op_P50(R_BC), none, 0, 3, "LD\tA,C\nOR\tB\n"},
      {"int == -1", reg_op_P50(R_DE), none, -1, 3, "LD\tA,E\nAND\tD\nINC\tA\n"},
      {"high byte 0", reg_op_P50(R_HL), none, 0x34, 4, "LD\tA,52\nXOR\tL\nOR\tH\n"},
      {"low byte 0, high byte first", ind(R_IX, 4), none, 0x1200, 3,
       "LD\tA,18\nXOR\t(IX+5)\nOR\t(IX+4)\n"},
      {"high byte FF", reg_op_P50(R_BC), none, 0xFF12, 3, "LD\tA,237\nXOR\tC\nAND\tB\nINC\tA\n"},
      {"low byte FF through (HL)", ind(R_HL), none, 0x12FF, 16,
       "LD\tA,237\nINC\tHL\nXOR\t(HL)\nDEC\tHL\nAND\t(HL)\nINC\tA\n"},
      {"long in BC:DE == 0", reg_op_P50(R_DE), reg_op_P50(R_BC), 0, 5, "LD\tA,E\nOR\tD\nOR\tC\nOR\tB\n"},
      {"long == 0xFFFFFF00", reg_op_P50(R_HL), reg_op_P50(R_DE), static_cast<int32_t>(0xFFFFFF00), 5,
       "LD\tA,255\nXOR\tL\nAND\tH\nAND\tE\nAND\tD\nINC\tA\n"},
      {"long == -1", ind(R_IY, 2), none, -1, 6,
       "LD\tA,(IY+2)\nAND\t(IY+3)\nAND\t(IY+4)\nAND\t(IY+5)\nINC\tA\n"},
      {"long with its odd byte third, through (HL)", ind(R_HL), none, 0x00050000, 6,
       "LD\tA,5\nINC\tHL\nINC\tHL\nXOR\t(HL)\nINC\tHL\nOR\t(HL)\nDEC\tHL\nDEC\tHL\nOR\t(HL)\nDEC\tHL\nOR\t(HL)\n"},
      {"long with its odd byte last", reg_op_P50(R_HL), reg_op_P50(R_BC), static_cast<int32_t>(0x7FFFFFFF), 6,
       "LD\tA,128\nXOR\tB\nAND\tC\nAND\tH\nAND\tL\nINC\tA\n"},
  };
  for (const ByteLogicCase& c : cases) {
    begin_function();
    harness::recorder().lines.clear();
    asm_rec low = c.low;
    EXPECT_EQ(logical_compare_possible_P08(c.constant, c.parst), 1) << c.what;
    EXPECT_EQ(logical_compare_P08(low, c.high, c.constant, c.parst, nullptr), 1) << c.what;
    EXPECT_EQ(code(), c.code) << c.what;
    EXPECT_EQ(reg_priority_of_P32(R_A), 0u) << c.what;  // A is given back
  }
}

TEST_F(CodegenCompare, ByteLogicNeedsMostlyZeroOrFFBytes) {
  for (int32_t k : {0x1234, 0x0101, 0x7F80})
    EXPECT_EQ(logical_compare_possible_P08(k, 3), 0) << k;
  for (int32_t k : {0x12345678, 0x00FF00FF, static_cast<int32_t>(0xFF00FF12)})
    EXPECT_EQ(logical_compare_possible_P08(k, 5), 0) << k;
  asm_rec hl = reg_op_P50(R_HL);
  EXPECT_EQ(logical_compare_P08(hl, no_operand(), 0x0101, 3, nullptr), 0);
  EXPECT_EQ(logical_compare_P08(hl, reg_op_P50(R_BC), 0x00FF00FF, 5, nullptr), 0);
  EXPECT_EQ(code(), "");
}

}  // namespace
