// The statement clean-ups that run without blocks: dummy statements and
// cost sums.
#include "compiler/optimizer/tree_utils.h"
#include "compiler/optimizer/optimizer_init.h"
#include "model_fixture.h"

namespace optimizer::testing {
namespace {

class OptimizerTreeUtils : public ModelTest {};

TEST_F(OptimizerTreeUtils, AnExpressionStatementWithoutEffectDisappears) {
  struct Case {
    const char* name;
    CvmRecord* (*expression)(OptimizerTreeUtils&, Am*);
    std::vector<Warning> warnings;
    std::vector<std::int32_t> ops;
  };
  const Case cases[] = {
      {"variable read", [](OptimizerTreeUtils& t, Am* a) { return t.load(a); }, {{39, 1}}, {-126, -126, -190, -146}},
      {"constant 0", [](OptimizerTreeUtils& t, Am*) { return t.constant(0); }, {}, {-126, -126, -190, -146}},
      {"read through a constant address",
       [](OptimizerTreeUtils& t, Am*) { return t.unary(kLoad, t.constant(0x8000, 16)); }, {}, {-126, -190, -126, -190, -146}},
      {"volatile static read",
       [](OptimizerTreeUtils& t, Am* a) {
         t.volatiles.push_back(a);
         return t.load(a, kStaticAddress);
       },
       {}, {-126, -190, -126, -190, -146}},
      {"sum of a call and a read",
       [](OptimizerTreeUtils& t, Am* a) { return t.add(t.call(t.load(t.object())), t.load(a)); }, {},
       {-126, -190, -126, -190, -146}},
  };
  for (const Case& c : cases) {
    SetUp();
    Am* a = object();
    line(1);
    discard(c.expression(*this, a));
    line(2);
    discard(call(load(object())));
    end();
    remove_dummy_statements_X03(enter()->next);
    EXPECT_EQ(warnings, c.warnings) << c.name;
    EXPECT_EQ(statement_ops(), c.ops) << c.name;
  }
}

TEST_F(OptimizerTreeUtils, APostIncrementStatementBecomesAPreIncrement) {
  Am* a = object();
  line(1);
  CvmRecord* s = discard(unary(kPostIncrement, address(a)));
  end();
  remove_dummy_statements_X03(enter()->next);
  EXPECT_EQ(left_of(s)->op, kPreIncrement);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(OptimizerTreeUtils, CostSumsCountTheOperandRecords) {
  Am* a = object();
  line(1);
  CvmRecord* sum = add(load(a), constant(1));
  CvmRecord* s = discard(sum);
  end();
  sum_statement_costs_X01(enter()->next);
  EXPECT_EQ(sum->word, 3);    // the load with its address, and the constant
  EXPECT_EQ(s->word, 4);
  EXPECT_EQ(left_of(sum)->word, 1);
}

TEST_F(OptimizerTreeUtils, AQmarkOfConstantsTakesTheShiftIntoItsArms) {
  Am* c = object();
  Am* x = object();
  line(1);
  CvmRecord* q = qmark(load(c), constant(1), constant(2));
  CvmRecord* s = discard(store(x, binary(kShiftLeft, q, constant(3))));
  end();
  shrink_qmarks_X03(enter()->next);
  EXPECT_EQ(right_of(left_of(s)), q);
  EXPECT_EQ(right_of(q)->value, 8);
  EXPECT_EQ(right_of(q)->next->value, 16);
}

TEST_F(OptimizerTreeUtils, ANegatedQmarkNegatesItsConstantArmAndWrapsTheOther) {
  Am* c = object();
  Am* a = object();
  Am* x = object();
  line(1);
  CvmRecord* q = qmark(load(c), constant(5), load(a));
  CvmRecord* s = discard(store(x, unary(kNegate, q)));
  end();
  shrink_qmarks_X03(enter()->next);
  EXPECT_EQ(right_of(left_of(s)), q);
  EXPECT_EQ(right_of(q)->value, -5);
  EXPECT_EQ(right_of(q)->next->op, kNegate);
  EXPECT_EQ(left_of(right_of(q)->next)->op, kLoad);
  EXPECT_EQ(right_of(q)->next->next->op, kLabel);
}

TEST_F(OptimizerTreeUtils, AQmarkWithAConstantConditionBecomesItsArm) {
  Am* a = object();
  Am* x = object();
  line(1);
  CvmRecord* chosen = load(a);
  CvmRecord* q = qmark(constant(0), constant(7), chosen);
  CvmRecord* s = discard(store(x, q));
  end();
  shrink_qmarks_X03(enter()->next);
  EXPECT_EQ(right_of(left_of(s)), chosen);
  EXPECT_EQ(chosen->prev, left_of(s));
  EXPECT_EQ(chosen->next, nullptr);
}

TEST_F(OptimizerTreeUtils, ACopiedQmarkNamesItsCopiedLabel) {
  Am* c = object();
  CvmRecord* q = qmark(load(c), constant(1), constant(0));
  CvmRecord* copy = copy_tree_X01(q);
  ASSERT_NE(copy, q);
  const CvmRecord* copied_label = right_of(copy)->next->next->next;
  ASSERT_EQ(copied_label->op, kLabel);
  EXPECT_NE(label_of(copied_label), value_as<Am>(q));
  EXPECT_EQ(value_as<Am>(copy), label_of(copied_label));
  EXPECT_EQ(label_refs(label_of(copied_label)), 1);
  EXPECT_EQ(label_refs(value_as<Am>(q)), 1);
  EXPECT_EQ(label_kind(label_of(copied_label)), 21);
  // The operands are copies too, with their own address records.
  EXPECT_NE(left_of(left_of(copy)), left_of(left_of(q)));
  EXPECT_NE(address_of(left_of(left_of(copy))), address_of(left_of(left_of(q))));
  EXPECT_EQ(left_of(copy)->prev, copy);
}

TEST_F(OptimizerTreeUtils, SameWidthPairsTheSignedAndUnsignedTypesOfOneSize) {
  EXPECT_TRUE(same_width_parst(1, 2));
  EXPECT_TRUE(same_width_parst(4, 3));
  EXPECT_TRUE(same_width_parst(14, 15));
  EXPECT_TRUE(same_width_parst(9, 9));
  EXPECT_FALSE(same_width_parst(2, 3));
  EXPECT_FALSE(same_width_parst(8, 9));
}

}  // namespace
}  // namespace optimizer::testing
