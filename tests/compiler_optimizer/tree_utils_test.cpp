// The statement clean-ups that run without blocks: dummy statements and
// cost sums.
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

}  // namespace
}  // namespace optimizer::testing
