/*
 * Checks how the assembler computes expressions, along two routes. Source statements go through
 * line(), and the folded value is read back from the operand bytes, while direct calls to
 * fold_values_A08 reach operators and extreme operands without any source text. The last tests
 * build expression nodes by hand on the core's shared lists, so they bind the services and reset
 * the expression state before they create a node.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>

#include "assembler/expression.h"
#include "line_services.h"

namespace {

using z80_test::hex;
using z80_test::line;

struct Folding {
  const char* expression;
  const char* bytes;  // LD HL,x
};

class Folds : public testing::TestWithParam<Folding> {};

TEST_P(Folds, ToTheirValue) {
  // LD HL,nn encodes as 21H and then the value's low byte and high byte, so each row shows the low
  // 16 bits of the result: 2+3*4 is 14 and gives 21 0E 00.
  const std::string text = std::string(" LD HL,") + GetParam().expression;
  const auto result = line(text.c_str());
  EXPECT_EQ(hex(result.code), GetParam().bytes) << text;
}

// Some rows fix the precedence. 1 OR 2 = 2 gives 0 because OR binds tighter than the comparison (3
// = 2), and 1 SHL 4 + 1 gives 17 because SHL binds tighter than the plus. .UGT. takes -1 as the
// largest unsigned value, .GT. as a signed one.
INSTANTIATE_TEST_SUITE_P(
    Operators, Folds,
    testing::Values(Folding{"10 MOD 0", "21 00 00"}, Folding{"HIGH(-1)", "21 FF 00"},
                    Folding{"HWRD(-1)", "21 FF FF"}, Folding{"5 .UGT. -1", "21 00 00"},
                    Folding{"5 .GT. -1", "21 01 00"}, Folding{"'AB' = 'AB'", "21 01 00"},
                    Folding{"1 OR 2 = 2", "21 00 00"}, Folding{"2+3*4", "21 0E 00"},
                    Folding{"(2+3)*4", "21 14 00"}, Folding{"1 SHL 4 + 1", "21 11 00"},
                    Folding{"-(3)", "21 FD FF"}, Folding{"LOW 1234H", "21 34 00"},
                    Folding{".BINNOT. 0", "21 FF FF"}, Folding{"7 & 12 | 1", "21 05 00"},
                    Folding{"100 / 7", "21 0E 00"}, Folding{"-7 % 3", "21 FF FF"},
                    Folding{"BYTE2 123456H", "21 34 00"}, Folding{"$+3", "21 03 00"}));

TEST(Expression, DivisionByZeroWarnsAndFoldsToMinusOne) {
  const auto result = line(" LD HL,10/0");
  EXPECT_EQ(hex(result.code), "21 FF FF");
  EXPECT_TRUE(result.has_warning(14));
}

TEST(Expression, DateOutOfRange) {
  const auto result = line(" LD HL,DATE 7");
  EXPECT_TRUE(result.has_error(48));
  EXPECT_EQ(result.diagnostics[0].text, "1-6");
}

// The quotient 2147483648 does not fit in 32 bits; a plain C++ division would be undefined and
// stops the program on some processors. The fold has to wrap to INT32_MIN and give remainder 0.
TEST(Expression, MostNegativeByMinusOneDoesNotTrap) {
  std::int32_t r = 0;
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpDiv, false, INT32_MIN, -1, &r));
  EXPECT_EQ(r, INT32_MIN);
  for (std::uint16_t code : {assembler::kOpMod, assembler::kOpModToken}) {
    ASSERT_TRUE(assembler::fold_values_A08(code, false, INT32_MIN, -1, &r));
    EXPECT_EQ(r, 0);
  }
  // A unary operator takes its operand as the second value; the first is passed as 0.
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpMinus, true, 0, INT32_MIN, &r));
  EXPECT_EQ(r, INT32_MIN);
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpMul, false, INT32_MIN, -1, &r));
  EXPECT_EQ(r, INT32_MIN);
}

TEST(Expression, ShiftsTakeTheCountModulo32) {
  std::int32_t r = 0;
  // 33 modulo 32 is 1, so 1 becomes 2.
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpShl, false, 1, 33, &r));
  EXPECT_EQ(r, 2);
  // The right shift is logical: FFFFFFFFH moved right by 28 leaves the top four bits, 15. An
  // arithmetic shift would leave -1.
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpShr, false, -1, 28, &r));
  EXPECT_EQ(r, 15);
}

TEST(Expression, PowerAndNibblesHaveNoSpellingButFold) {
  std::int32_t r = 0;
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpPower, false, 3, 4, &r));
  EXPECT_EQ(r, 81);
  // A negative exponent gives 1, not a fraction cut to 0.
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpPower, false, 3, -1, &r));
  EXPECT_EQ(r, 1);
  // Nibbles count from the low end: number 2 of 1234H is the digit 2.
  ASSERT_TRUE(assembler::fold_values_A08(assembler::kOpNibble0 + 2, true, 0, 0x1234, &r));
  EXPECT_EQ(r, 2);
  // An unknown operator code is reported by the return value.
  EXPECT_FALSE(assembler::fold_values_A08(200, false, 1, 1, &r));
}

TEST(Expression, ByteOperandOutOfRangeWarnsAndTruncates) {
  const auto result = line(" LD A,300");
  // 300 is 12CH; the low byte 2CH is still emitted beside the warning.
  EXPECT_EQ(hex(result.code), "3E 2C");
  EXPECT_TRUE(result.has_warning(402));
}

}  // namespace

#include "assembler/expr_lists.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/source_input.h"

namespace {

assembler::ExpressionNode* value_of(assembler::LabelRecord* label) {
  return assembler::init_expression_A08(nullptr, 1, label->owner);
}

assembler::LabelRecord* make_label(const char* name) {
  // The length passed on includes the terminating zero, 3 for "VA".
  assembler::enter_ident_A07(name, static_cast<int>(std::strlen(name)) + 1, true, true);
  assembler::IdentNode* node = assembler::current_ident();
  assembler::create_label_definition_A05(node, false);
  return assembler::label_of(node);
}

// VA EQU VB, VB EQU VA: the evaluation stops on the cycle, both stay
// unsolved, and both wait on the revisit list to be reported.
TEST(Expression, CircularEquatesStayUnsolvedAndAreRevisited) {
  z80_test::bind_test_services();
  assembler::reset_source_input_A05();
  assembler::reset_expressions_A08();
  assembler::LabelHooks hooks = assembler::label_hooks();
  // Only this hook is replaced in the copy of the current hooks. It supplies the expression nodes
  // that the test then fills through va->expression and vb->expression.
  hooks.new_value_expression = value_of;
  assembler::set_label_hooks(hooks);
  assembler::LabelRecord* va = make_label("VA");
  assembler::LabelRecord* vb = make_label("VB");
  assembler::new_postfix_list_A08(va->expression);
  // Each push adds to the list opened just before it, so the order of these four calls decides
  // which label refers to which.
  assembler::push_A08(assembler::kLabelItem, vb->owner, 0);
  assembler::new_postfix_list_A08(vb->expression);
  assembler::push_A08(assembler::kLabelItem, va->owner, 0);
  assembler::evaluate_expression_A08(va->expression, 0);
  assembler::evaluate_expression_A08(vb->expression, 0);
  EXPECT_EQ(va->expression->state, assembler::kOpen);
  EXPECT_EQ(vb->expression->state, assembler::kOpen);
  std::set<assembler::ExpressionNode*> revisit;
  // A last argument of 1 starts reading the list from its head and 0 goes on to the next node,
  // until null. Collecting into a set makes the check independent of the list's order.
  for (auto* e = assembler::mark_or_get_expression_A08(2, nullptr, 1); e != nullptr;
       e = assembler::mark_or_get_expression_A08(2, nullptr, 0))
    revisit.insert(e);
  EXPECT_EQ(revisit.count(va->expression), 1u);
  EXPECT_EQ(revisit.count(vb->expression), 1u);
  // The hooks are global and would reach later tests. The checks above are EXPECT, not ASSERT, so
  // a failed one does not skip this call.
  assembler::set_label_hooks(assembler::default_label_hooks());
}

TEST(ExpressionLists, RevisitListHoldsANodeOnce) {
  z80_test::bind_test_services();
  assembler::reset_expressions_A08();
  assembler::ExpressionNode* e = assembler::new_constant_expression_A08(1);
  assembler::mark_or_get_expression_A08(1, e, 0);
  assembler::mark_or_get_expression_A08(1, e, 0);
  EXPECT_EQ(assembler::mark_or_get_expression_A08(2, nullptr, 1), e);
  EXPECT_EQ(assembler::mark_or_get_expression_A08(2, nullptr, 0), nullptr);
}

}  // namespace
