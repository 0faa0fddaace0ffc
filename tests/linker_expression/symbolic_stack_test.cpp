// The C-like text of expressions: precedence, parentheses, the operator
// texts and the texts the interpreter pushes for numbers and "$".
#include <gtest/gtest.h>

#include "expression_fixture.h"
#include "linker/placement/symbolic_stack.h"
#include "runtime/toolshared/record_tags.h"

namespace {

using expression_test::capture;
using expression_test::Code;
using expression_test::contains;
using linker::SymbolicStack;

// Checks the expression text that SymbolicStack builds. It takes the same kind of calls as the
// numeric stack, but an element is a piece of text, and an operation joins the texts of its
// operands, adding parentheses by precedence. One test drives the stack by hand through a list of
// steps, another lets the interpreter run encoded records on it. The last two cover the calls that
// ask for a value, which get fixed answers, and the empty stack, which ends the run.
class SymbolicStackTest : public expression_test::ExpressionTest {};

// One step of a case: push an atom, apply an operation.
struct Step {
  enum Kind { kAtom, kBinary, kUnary, kLeft, kRight, kByte, kUnknown, kSelect } kind;
  const char* atom = nullptr;
  // An operator code, a shift count or a byte index, depending on the kind; atom, unknown and
  // select steps leave it at 0.
  std::int32_t n = 0;
};

Step atom(const char* text) { return {Step::kAtom, text}; }
Step binary(std::int32_t op) { return {Step::kBinary, nullptr, op}; }
Step unary(std::int32_t op) { return {Step::kUnary, nullptr, op}; }

TEST_F(SymbolicStackTest, TextsFollowPrecedence) {
  struct Case {
    const char* expected;
    std::vector<Step> steps;
  };
  using namespace linker;
  // Steps are in postfix order, so "a - (b - c)" pushes all three atoms before the two minuses.
  // Parentheses also appear where C does not need them, as in "(a - b) - c", but not in "a == b &&
  // c". Without them "-(-a)" would read as a decrement. An unsigned comparison prints like a
  // signed one. A byte index is printed as given, 7 included, where the numeric stack would fall
  // back to byte 0. The text of an unknown value counts as an atom and gets no parentheses of its
  // own.
  const Case cases[] = {
      {"a - (b - c)", {atom("a"), atom("b"), atom("c"), binary(kBinaryMinus), binary(kBinaryMinus)}},
      {"(a - b) - c", {atom("a"), atom("b"), binary(kBinaryMinus), atom("c"), binary(kBinaryMinus)}},
      {"a + b * c", {atom("a"), atom("b"), atom("c"), binary(kBinaryMul), binary(kBinaryPlus)}},
      {"(a + b) * c", {atom("a"), atom("b"), binary(kBinaryPlus), atom("c"), binary(kBinaryMul)}},
      {"(a == b) & c", {atom("a"), atom("b"), binary(kBinaryEq), atom("c"), binary(kBinaryAnd)}},
      {"(a != b) | c", {atom("a"), atom("b"), binary(kBinaryNe), atom("c"), binary(kBinaryOr)}},
      {"a == b && c", {atom("a"), atom("b"), binary(kBinaryEq), atom("c"), binary(kBinaryLogicalAnd)}},
      {"a > b", {atom("a"), atom("b"), binary(kBinaryUgt)}},
      {"a logic xor b", {atom("a"), atom("b"), binary(kBinaryLogicalXor)}},
      {"a << b", {atom("a"), atom("b"), binary(kBinaryShiftLeft)}},
      {"-a", {atom("a"), unary(kUnaryNeg)}},
      {"-(a + b)", {atom("a"), atom("b"), binary(kBinaryPlus), unary(kUnaryNeg)}},
      {"~a", {atom("a"), unary(kUnaryBitNot)}},
      {"!!a", {atom("a"), unary(kUnaryTest)}},
      {"x >>= 16", {atom("x"), unary(kUnaryHighWord)}},
      {"x & 0xFFFF", {atom("x"), unary(kUnaryLowWord)}},
      {"-(-a)", {atom("a"), unary(kUnaryNeg), unary(kUnaryNeg)}},
      {"(x >> (8 * 2)) & 0xFF", {atom("x"), {Step::kByte, nullptr, 2}}},
      {"(x >> (8 * 7)) & 0xFF", {atom("x"), {Step::kByte, nullptr, 7}}},
      {"x << 3", {atom("x"), {Step::kLeft, nullptr, 3}}},
      {"(a >> b) >> 4", {atom("a"), atom("b"), binary(kBinaryShiftRight), {Step::kRight, nullptr, 4}}},
      {"c ? a : b", {atom("b"), atom("a"), atom("c"), {Step::kSelect}}},
      {"(!)@(#*$&%^...Garbage...)!(@*#&*$&%^) + a", {{Step::kUnknown}, atom("a"), binary(kBinaryPlus)}},
      {"-(!)@(#*$&%^...Garbage...)!(@*#&*$&%^)", {{Step::kUnknown}, unary(kUnaryNeg)}},
      {"(!)@(#*$&%^...Garbage...)!(@*#&*$&%^) << 1", {{Step::kUnknown}, {Step::kLeft, nullptr, 1}}},
  };
  for (const Case& c : cases) {
    SymbolicStack stack;
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Step::kAtom: stack.PushString(step.atom); break;
        case Step::kBinary: stack.DoBinary(step.n); break;
        case Step::kUnary: stack.DoUnary(step.n); break;
        case Step::kLeft: stack.ShiftTopLeft(step.n); break;
        case Step::kRight: stack.ShiftTopRight(step.n); break;
        case Step::kByte: stack.TopByte(step.n); break;
        case Step::kUnknown: stack.PushUnknown(); break;
        case Step::kSelect: stack.Select(); break;
      }
    }
    // GetText shows only the top, so an operand left over by an operation would go unnoticed
    // without this check.
    ASSERT_EQ(stack.Size(), 1u) << c.expected;
    EXPECT_EQ(stack.GetText(), c.expected);
  }
}

TEST_F(SymbolicStackTest, InterpreterPushesNumberTexts) {
  using namespace vorda;
  struct Case {
    Code code;
    const char* expected;
  };
  // Numbers up to 9 are printed in decimal and larger ones in hex, so 9 stays "9" and 10 becomes
  // "0xA". An offset of 0 prints as a bare "$"; 26 gives a sum that brings its own parentheses.
  // The first number after t_QUEST is the result for a true condition. In the last row t_pop_8
  // leaves the text on the stack, so it can still be read after the run.
  const Case cases[] = {
      {Code().Tag(t_push_pcr).Long(0), "$"},
      {Code().Tag(t_push_pcr).Long(26), "($ + 0x1A)"},
      {Code().Tag(t_push_abs).Long(9), "9"},
      {Code().Tag(t_push_abs).Long(10), "0xA"},
      {Code().Tag(t_push_abs).Long(1).Tag(t_QUEST).Long(1).Long(2), "1 ? 1 : 2"},
      {Code().Tag(t_push_abs).Long(0xFFFF).Tag(t_push_abs).Long(2).Tag(t_plus).Tag(t_HWRD),
       "(0xFFFF + 2) >>= 16"},
      {Code().Tag(t_push_abs).Long(3).Tag(t_lsl).Long(2).Tag(t_pop_8), "3 << 2"},
  };
  for (const Case& c : cases) {
    SymbolicStack stack;
    ASSERT_TRUE(Run(c.code, context, stack));
    EXPECT_EQ(stack.GetText(), c.expected);
    EXPECT_TRUE(state.IsEmpty());  // the read state is left alone
  }
}

TEST_F(SymbolicStackTest, ValueSlotsNeitherComputeNorRemove) {
  linker::set_link_time({1, 2, 3, 4, 5, 70});
  SymbolicStack stack;
  EXPECT_EQ(stack.TopValue(), 0);  // no error on an empty stack
  // Unlike PushNumber and PushRelocatable below, this does add an element, the text "70" from the
  // last link time field.
  stack.PushYear();
  stack.PushNumber(linker::CheckedInt64::FromUnsigned32(5));  // nothing
  stack.PushRelocatable(linker::AreaAddress());               // nothing
  // The fixed answers let an expression run to its end as text: conditions are true, addresses
  // null and range checks passed. None of these calls removes the element.
  EXPECT_TRUE(stack.PopBool());
  EXPECT_TRUE(stack.Pop().IsNull());
  EXPECT_TRUE(stack.TopInRange(5, 6));
  EXPECT_TRUE(stack.IsValid());
  ASSERT_EQ(stack.Size(), 1u);
  EXPECT_EQ(stack.GetText(), "70");
  stack.PushDatePart();  // the selector stays
  EXPECT_EQ(stack.Size(), 2u);
  // The new text is the first link time field. The "70" below it is not read as a selector.
  EXPECT_EQ(stack.GetText(), "1");
  // Removing by mask does work on texts: bit 1 takes out the "70" under the top.
  stack.RemoveByMask(2);
  EXPECT_EQ(stack.GetText(), "1");
  EXPECT_EQ(stack.Size(), 1u);
}

TEST_F(SymbolicStackTest, EmptyStackIsError63) {
  const std::function<void(SymbolicStack&)> operations[] = {
      [](SymbolicStack& s) { s.GetText(); }, [](SymbolicStack& s) { s.Drop(); },
      [](SymbolicStack& s) { s.DoBinary(0); }, [](SymbolicStack& s) { s.Swap(); },
      [](SymbolicStack& s) { s.Pick(0); }, [](SymbolicStack& s) { s.Store(0); },
  };
  for (const auto& operation : operations) {
    const auto outcome = capture([&] {
      SymbolicStack s;
      operation(s);
    });
    EXPECT_EQ(outcome.status, 3);
    EXPECT_TRUE(contains(outcome.output, "Trying to pop an empty stack")) << outcome.output;
  }
}

}  // namespace
