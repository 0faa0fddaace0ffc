// Condition codes, the conditional-jump emitter and the byte-logic
// equality tests with constants.
#include <string>
#include <vector>

#include "operator_fixture.h"
#include "routine_fixture.h"
#include "compiler/codegen/compare.h"
#include "compiler/codegen/jumps.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/conditions.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/logical_compare.h"
#include "compiler/encoder/operands.h"

namespace {

using namespace codegen;
using codegen_test::RoutineRun;

// Calls the comparison helpers directly with ready-made operands and no comparison node, so each
// result depends on the arguments alone. CodegenCompareCvms further down drives the same ground
// through whole nodes, preferences and operand placement.
class CodegenCompare : public RoutineRun {};

TEST_F(CodegenCompare, ConditionsAndTheirInverses) {
  // Conditions 0 to 7 lie in pairs that differ in the lowest bit, so 4 inverts to 5 and 5 back to
  // 4. CC_ALWAYS and CC_NEVER are outside that range and swap with each other.
  const int16_t inverse[] = {1, 0, 3, 2, 5, 4, 7, 6};
  for (int cc = 0; cc < 8; ++cc) EXPECT_EQ(inverted_conditional_P11(cc), inverse[cc]) << cc;
  EXPECT_EQ(inverted_conditional_P11(CC_ALWAYS), CC_NEVER);
  EXPECT_EQ(inverted_conditional_P11(CC_NEVER), CC_ALWAYS);
  for (int bad : {8, 9, 12, -1})
    EXPECT_EQ(failure([&] { inverted_conditional_P11(bad); }), "inverted_conditional_P11: bad cond " + std::to_string(bad));
  EXPECT_EQ(failure([] { conditional_jump(9, nullptr, false); }), "conditional_jump - p11: bad cond 9");
  // With inversion asked for, the condition is inverted before anything is emitted, so the
  // inverting routine reports the bad value. Without it, as in the check before, the jump emitter
  // reports it itself.
  EXPECT_EQ(failure([] { conditional_jump(12, nullptr, true); }), "inverted_conditional_P11: bad cond 12");
}

TEST_F(CodegenCompare, ConditionalJumps) {
  harness::FakeAm* l = harness::new_local_label("L");
  EXPECT_EQ(conditional_jump(CC_C, l, false), CC_C);
  EXPECT_EQ(conditional_jump(CC_C, l, true), CC_NC);
  EXPECT_EQ(conditional_jump(CC_PE, l, false), CC_PE);
  // The return value is the condition after any inversion. CC_NEVER emits no jump, while its
  // inverse is an unconditional one, so five calls leave four jumps in the text.
  EXPECT_EQ(conditional_jump(CC_NEVER, l, false), CC_NEVER);  // nothing
  EXPECT_EQ(conditional_jump(CC_NEVER, l, true), CC_ALWAYS);
  insert_label_P61(graph, l);
  emit_instr_P50(op::RET, nullptr, nullptr);
  // Short jumps become JR where the Z80 has one (not on PE).
  EXPECT_EQ(code(), "JR\tC,L\nJR\tNC,L\nJP\tPE,L\nJR\tL\nL:\nRET\n");
}

// Starts from a plain register operand and turns it into a memory operand through that register,
// with the displacement in value.
asm_rec ind(int16_t reg, int32_t offset = 0) {
  asm_rec r = reg_op_P50(reg);
  r.kind = AK_INDIRECT;
  r.value = offset;
  return r;
}

// One row of the byte-logic table. The high operand is used for the upper word of a long held in
// registers; a long in memory leaves it empty, and its upper bytes are reached from the low
// operand.
struct ByteLogicCase {
  const char* what;
  asm_rec low, high;
  int32_t constant;
  int16_t parst;
  const char* code;
};

TEST_F(CodegenCompare, ByteLogicSequences) {
  const asm_rec none = no_operand();
  // For 00 bytes the values are ORed and Z means equal. For FF bytes they are ANDed, and INC A
  // turns FFH into 0. One differing byte is folded in first: for FF12H, A starts as EDH, the
  // complement of 12H, so XOR with a C of 12H gives FFH, AND with a B of FFH keeps it, and INC A
  // sets Z. Through (HL) the pointer is stepped to the differing byte first: for 00050000H the
  // offsets run 2, 3, 1, 0.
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
    // The rows are const, so the call works on its own copy of the low operand.
    asm_rec low = c.low;
    // The predicate and the emitter have to agree, since the first tells whether the second will
    // produce code for the same constant and type.
    EXPECT_EQ(logical_compare_possible_P08(c.constant, c.parst), 1) << c.what;
    EXPECT_EQ(logical_compare_P08(low, c.high, c.constant, c.parst, nullptr), 1) << c.what;
    EXPECT_EQ(code(), c.code) << c.what;
    EXPECT_EQ(reg_priority_of_P32(R_A), 0u) << c.what;  // A is given back
  }
}

TEST_F(CodegenCompare, ByteLogicNeedsMostlyZeroOrFFBytes) {
  // At most one byte may differ from the rest, and the rest must be all 00 or all FF. 1234H has
  // two odd bytes, and 00FF00FFH mixes both kinds, so neither fits a single chain of OR or AND.
  for (int32_t k : {0x1234, 0x0101, 0x7F80})
    EXPECT_EQ(logical_compare_possible_P08(k, 3), 0) << k;
  for (int32_t k : {0x12345678, 0x00FF00FF, static_cast<int32_t>(0xFF00FF12)})
    EXPECT_EQ(logical_compare_possible_P08(k, 5), 0) << k;
  asm_rec hl = reg_op_P50(R_HL);
  // A refusal must leave no instruction behind, as the empty text shows, so that another
  // comparison method can start from an unchanged state.
  EXPECT_EQ(logical_compare_P08(hl, no_operand(), 0x0101, 3, nullptr), 0);
  EXPECT_EQ(logical_compare_P08(hl, reg_op_P50(R_BC), 0x00FF00FF, 5, nullptr), 0);
  EXPECT_EQ(code(), "");
}

// A value asked for without a group (a sign test) stands in the first
// register of its size and goes to the pref from there.
Voper* value_anywhere(Cvm* cvm, const Pref& pref) {
  // A preference with a usable first group goes to the ordinary value routine. The count is
  // checked before alt[0] is read.
  if (pref.group && pref.group->count > 0 && pref.group->alt[0] != 0) return codegen_test::value_or_pushed(cvm, pref);
  // The copy keeps the usage and other wishes of the caller and replaces only the group, choosing
  // it by the operand's size in bits.
  Pref own = pref;
  own.group = const_group(group_of_size(parst_bits(static_cast<int16_t>(cvm->parst))));
  Voper* v = codegen_test::value_in_group(cvm, own);
  if (pref.usage == 3) v->test_condition = CC_M;  // its sign in the flags
  return v;
}

// Comparison CVMs over operands that land in their groups' first
// registers, moved by the real operand placement.
class CodegenCompareCvms : public codegen_test::OperatorRun {
 protected:
  // The installs come after the base set-up, and start() repeats them after module(), so that a
  // run begun there also uses real placement and value_anywhere.
  void SetUp() override {
    OperatorRun::SetUp();
    install_placement_P19();
    set_cvm_routine(codegen_test::kValueOp, value_anywhere);
  }
  void start(int level, bool speed = false) {
    module(level, speed);
    install_placement_P19();
    set_cvm_routine(codegen_test::kValueOp, value_anywhere);
    label = harness::new_local_label("L");
  }
  // The comparison's code and condition, asked for as the condition of a
  // jump to `label`.
  std::string compare(Cvm* cmp, int16_t* cc, bool jump_if_false = false, bool with_labels = false) {
    // The preference is a member because the comparison may write to it: a test can read its flags
    // and its extra label after the call.
    condition = condition_pref(label, jump_if_false);
    Voper* v = execute_cvm_P20(cmp, condition);
    *cc = v->test_condition;
    // The condition has been copied out by now, as the voper is given back here.
    release_voper_P20(v);
    if (with_labels) {  // where the consuming jump would put them
      // The comparison's own label goes in before the jump's target, so ?L2 stands in front of L
      // in the text.
      insert_label_behind(condition, label);
      insert_label_P61(graph, label);
    }
    emit_instr_P50(op::RET, nullptr, nullptr);
    return code();
  }
  harness::FakeAm* label = nullptr;
  Pref condition{};
};

TEST_F(CodegenCompareCvms, ByKindAndSize) {
  struct Case {
    const char* what;
    int32_t op;
    int16_t parst;
    int32_t right;  // 99999: a value, else a constant
    bool speed;
    const char* code;
    int16_t cc;
  };
  constexpr int32_t kValue = 99999;
  // Biasing turns signed order into unsigned order: for int < 5 the constant is 8005H, and -1 with
  // its top bit flipped is 7FFFH, so SBC borrows and C means less. XOR H also clears the carry
  // that SBC would subtract. In the speed form, 8000H - 1 overflows to 7FFFH with the sign clear,
  // and XOR H with bit 7 of A set restores M. For char == 128, DEC B overflows only from 80H,
  // hence PE. In the unsigned long row EX and LD keep the flags, so the low word's borrow reaches
  // the second SBC.
  const std::vector<Case> cases = {
      // 16 bits: the library for signed relations when not optimising
      // for speed, the sign set before SBC when optimising for speed, the
      // constant biased by 0x8000 against a flipped sign bit (method 4).
      {"int <", -172, 3, kValue, false, "CALL\t?SS_CMP_L02\nRET\n", CC_C},
      {"int < for speed", -172, 3, kValue, true, "OR\t128\nSBC\tHL,BC\nJP\tPO,?L2\nXOR\tH\n?L2:\nRET\n", CC_M},
      {"int < 5", -172, 3, 5, true, "LD\tBC,32773\nLD\tA,128\nXOR\tH\nLD\tH,A\nSBC\tHL,BC\nRET\n", CC_C},
      {"unsigned >=", -173, 4, kValue, false, "AND\tA\nSBC\tHL,BC\nRET\n", CC_NC},
      {"unsigned > is < exchanged", -171, 4, kValue, false, "AND\tA\nSBC\tHL,BC\nRET\n", CC_C},
      {"int ==", -175, 3, kValue, false, "AND\tA\nSBC\tHL,BC\nRET\n", CC_Z},
      {"int != 0 byte by byte", -176, 3, 0, false, "LD\tA,L\nOR\tH\nRET\n", CC_NZ},
      // Sign tests: a signed value's top bit, an unsigned value's answer
      // known at compile time.
      {"int < 0", -172, 3, 0, false, "RET\n", CC_M},
      {"int >= 0", -173, 3, 0, false, "RET\n", CC_P},
      {"unsigned char < 0", -172, 2, 0, false, "RET\n", CC_NEVER},
      {"unsigned char >= 0", -173, 2, 0, false, "RET\n", CC_ALWAYS},
      // 8 bits.
      {"char == 255", -175, 2, 255, false, "INC\tB\nRET\n", CC_Z},
      {"char == 2", -175, 2, 2, false, "DEC\tB\nDEC\tB\nRET\n", CC_Z},
      {"char == 128", -175, 2, 128, false, "DEC\tB\nRET\n", CC_PE},
      {"char != 127", -176, 1, 127, false, "INC\tB\nRET\n", CC_PO},
      {"unsigned char <", -172, 2, kValue, false, "CP\tB\nRET\n", CC_C},
      {"unsigned char < 7", -172, 2, 7, false, "CP\t7\nRET\n", CC_C},
      {"signed char < 5", -172, 1, 5, false, "XOR\t128\nCP\t133\nRET\n", CC_C},
      {"signed char >=", -173, 1, kValue, false, "SUB\tB\nJP\tPO,?L2\nXOR\t128\n?L2:\nRET\n", CC_P},
      // 32 bits.
      {"long == 0", -175, 5, 0, false, "LD\tA,L\nOR\tH\nOR\tC\nOR\tB\nRET\n", CC_Z},
      {"long == 0xFFFFFF00", -175, 5, static_cast<int32_t>(0xFFFFFF00), false,
       "LD\tA,255\nXOR\tL\nAND\tH\nAND\tC\nAND\tB\nINC\tA\nRET\n", CC_Z},
      {"unsigned long <", -172, 6, 0x12345678, false,
       "AND\tA\nLD\tBC,22136\nSBC\tHL,BC\nEX\tDE,HL\nLD\tBC,4660\nSBC\tHL,BC\nRET\n", CC_C},
  };
  for (const Case& c : cases) {
    start(3, c.speed);
    // Fixes the number of the next generated label, so the expected text can name it ?L2 in every
    // row.
    harness::recorder().next_label_number = 2;
    Cvm* right = c.right == kValue ? value(c.parst) : constant(c.parst, c.right);
    // A value that no row expects, so a comparison that fails before giving a condition is noticed
    // below.
    int16_t cc = CC_UNSET;
    // An internal error is recorded against its row, and the loop goes on with the remaining ones.
    try {
      EXPECT_EQ(compare(op2(c.op, c.parst, value(c.parst), right), &cc), c.code) << c.what;
    } catch (const harness::InternalError& e) {
      ADD_FAILURE() << c.what << ": " << e.report();
    }
    EXPECT_EQ(cc, c.cc) << c.what;
    // A must be free again after each comparison, including those that computed in it.
    EXPECT_EQ(reg_priority_of_P32(R_A), 0u) << c.what;
  }
}

TEST_F(CodegenCompareCvms, LongEqualityLeavesEarlyAtDifferingLowWords) {
  // Jumping on a true ==: differing low words make it false, so they leave
  // for a label of the comparison's own, placed behind the jump; jumping on
  // a false == they go straight to the jump's target.
  for (bool jump_if_false : {false, true}) {
    start(3);
    harness::recorder().next_label_number = 2;
    int16_t cc = CC_UNSET;
    const std::string text = compare(op2(-175, 6, value(6), constant(6, 0x12345678)), &cc, jump_if_false, true);
    const std::string exit = jump_if_false ? "L" : "?L2";
    // For 12340000H the low words differ, so SBC leaves NZ and the high words are not compared.
    // When execution falls through, the low words were equal and the carry is clear, so the second
    // SBC needs no AND A before it.
    EXPECT_EQ(text, "LD\tBC,22136\nAND\tA\nSBC\tHL,BC\nJR\tNZ," + exit +
                        "\nEX\tDE,HL\nLD\tBC,4660\nSBC\tHL,BC\n" + (jump_if_false ? "" : "?L2:\n") + "L:\nRET\n")
        << jump_if_false;
    EXPECT_EQ(cc, CC_Z);
    // The flag tells the consumer that a jump has already been emitted inside the comparison. The
    // extra label is the place it leads to: the jump's own target when jumping on false, otherwise
    // a separate label that still has to be placed.
    EXPECT_TRUE(condition.flags & kPrefJumpInside);
    EXPECT_EQ(condition.extra == label, jump_if_false);
  }
}

TEST_F(CodegenCompareCvms, BankedPointersAndErrors) {
  start(3);
  int16_t cc = CC_UNSET;
  // This case is reported as a user error and not as an internal one: the call returns normally
  // with CC_NEVER, and the diagnostic is read from the recorder.
  compare(op2(-172, 25, value(25), value(25)), &cc);
  EXPECT_EQ(cc, CC_NEVER);
  ASSERT_FALSE(harness::recorder().error_texts.empty());
  EXPECT_EQ(harness::recorder().errors.back(), 154);
  EXPECT_EQ(harness::recorder().error_texts.back(), "Cannot compare banked code pointers");
  start(3);
  // Asks for the result as data, not as a condition. The comparison refuses that with an internal
  // error even though both operands are valid.
  const Pref data = {nullptr, 0, 1, 3, nullptr};
  EXPECT_EQ(failure([&] { execute_cvm_P20(op2(-175, 3, value(3), value(3)), data); }),
            "gen_CVM_cmp_P08: must be logical 1");
  // The preference is a proper condition here, so the check on the operand type is the one that
  // fails.
  EXPECT_EQ(failure([&] { execute_cvm_P20(op2(-175, 7, value(7), value(7)), condition_pref(label, false)); }),
            "gen_CVM_cmp_P08: illegal parst 7");
}

}  // namespace
