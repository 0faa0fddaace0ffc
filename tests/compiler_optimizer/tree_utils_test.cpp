// The statement clean-ups that run without blocks: dummy statements and
// cost sums.
#include <vector>

#include "compiler/optimizer/tree_utils.h"
#include "compiler/optimizer/optimizer_init.h"
#include "runtime/soft_float.h"
#include "model_fixture.h"

namespace optimizer::testing {
namespace {

// Adds nothing to ModelTest but a type of its own, which names the suite and lets the case tables
// below pass the fixture to their lambdas.
class OptimizerTreeUtils : public ModelTest {};

TEST_F(OptimizerTreeUtils, AnExpressionStatementWithoutEffectDisappears) {
  struct Case {
    const char* name;
    // A function rather than a finished tree, because the records must be built after the SetUp
    // call of their own case. The lambdas capture nothing, so they convert to this plain pointer.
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
         // The object has to be listed before the pass runs. The same read without this entry and
         // the static address is the first case, which disappears.
         t.volatiles.push_back(a);
         return t.load(a, kStaticAddress);
       },
       {}, {-126, -190, -126, -190, -146}},
      {"sum of a call and a read",
       [](OptimizerTreeUtils& t, Am* a) { return t.add(t.call(t.load(t.object())), t.load(a)); }, {},
       {-126, -190, -126, -190, -146}},
  };
  for (const Case& c : cases) {
    // The framework prepares the fixture once per test, not once per case. Without this call the
    // warning of the first case would still be in the list that the second expects to be empty.
    SetUp();
    Am* a = object();
    line(1);
    discard(c.expression(*this, a));
    line(2);
    // A call has an effect, so this statement survives in every case and shows that the chain
    // behind a removed statement is still intact.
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
  // The result is discarded, so both forms leave the same value in the object. The operand changes
  // its op while the statement record s stays in place.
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
  // A record's word counts the records below it and leaves out the record itself. The load has 1
  // for its address, the sum 1 + 1 + 1 = 3, and the statement 3 + 1 = 4.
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
  // The shift record drops out and the same ?: record becomes the stored value. Its arms are
  // folded in place: 1 << 3 is 8 and 2 << 3 is 16.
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
  // Only a constant arm can be folded. The other one gets a negation of its own, which must take
  // the load's place in the arm chain so that the labels still follow it.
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
  // The condition is 0, so the second arm is the value and the constant 7 is dropped.
  CvmRecord* q = qmark(constant(0), constant(7), chosen);
  CvmRecord* s = discard(store(x, q));
  end();
  shrink_qmarks_X03(enter()->next);
  EXPECT_EQ(right_of(left_of(s)), chosen);
  EXPECT_EQ(chosen->prev, left_of(s));
  // As an arm, the load was followed by the labels of the ?:. As a plain operand it must not drag
  // them along, so its next link has to be cleared.
  EXPECT_EQ(chosen->next, nullptr);
}

TEST_F(OptimizerTreeUtils, AJumpOnATruthValueJumpsOnItsCondition) {
  // The jump keeps its sense when the ?: yields a nonzero value for a true condition, and flips
  // otherwise. For the inverted form with 1 and 0, a true condition yields 0, so a jump on false
  // becomes a jump on true. The last case shows that a nonzero value other than 1, here 3, counts
  // as true.
  struct Case {
    std::int32_t qmark_op, first, second, jump_op, expected;
  } const cases[] = {
      {kQmark, 1, 0, kJumpFalse, kJumpFalse},         {kQmark, 1, 0, kJumpTrue, kJumpTrue},
      {kQmarkInverted, 1, 0, kJumpFalse, kJumpTrue},  {kQmark, 0, 1, kJumpTrue, kJumpFalse},
      {kQmarkInverted, 0, 3, kJumpFalse, kJumpFalse},
  };
  // One pass handles all the statements, so the records to check are noted while building. The
  // label in the value of the ?: has to be read beforehand, because afterwards the jump no longer
  // leads to that record.
  struct Built {
    CvmRecord *jump, *condition;
    Am *own, *target;
  };
  std::vector<Built> built;
  line(1);
  for (const Case& c : cases) {
    Am* target = label(19);
    CvmRecord* condition = load(object());
    CvmRecord* q = qmark(condition, constant(c.first), constant(c.second));
    q->op = c.qmark_op;
    built.push_back({jump(target, c.jump_op, q), condition, value_as<Am>(q), target});
    place(target);
  }
  end();
  shrink_qmarks_X03(enter()->next);
  for (std::size_t i = 0; i < built.size(); ++i) {
    const Built& b = built[i];
    EXPECT_EQ(b.jump->op, cases[i].expected) << i;
    EXPECT_EQ(left_of(b.jump), b.condition) << i;
    EXPECT_EQ(b.condition->prev, b.jump) << i;
    // With the ?: gone, nothing may still count as a user of its label. The target keeps exactly
    // one reference, that of the jump; placing a label does not count as one.
    EXPECT_EQ(label_refs(b.own), 0) << i;
    EXPECT_EQ(label_refs(b.target), 1) << i;
  }
}

TEST_F(OptimizerTreeUtils, AJumpOnATruthValueStaysWhenOthersJumpToItsLabels) {
  Am* a = object();
  Am* target = label(19);
  line(1);
  CvmRecord* q = qmark(load(a), constant(1), constant(0));
  CvmRecord* j = jump(target, kJumpFalse, q);
  jump(label_of(right_of(q)->next->next), kJump);  // another way into the first arm
  place(target);
  end();
  shrink_qmarks_X03(enter()->next);
  // The extra jump reaches the first arm without evaluating the condition. A jump rewritten to
  // test the condition directly would leave that path without a value to decide on, so both
  // records must stay as they were.
  EXPECT_EQ(left_of(j), q);
  EXPECT_EQ(j->op, kJumpFalse);
}

// if (a && b), if (a || b) and do ... while (a && b): the jumps of the
// earlier operands lead into the ?:'s arms from the chain of the embedded
// control expression; they become statements that go where the deciding
// jump goes on that arm's value, its target or the point after it.
TEST_F(OptimizerTreeUtils, OperandJumpsIntoATruthValueGoWhereTheJumpWouldGo) {
  // The operand's jump leads to the second arm, whose value decides where it ends up. For a && b
  // that value is 0, so a following jump on false is taken and the operand goes to the target,
  // while a jump on true falls through to the point after it. For a || b the value is 1 and a jump
  // on false falls through.
  struct Case {
    const char* name;
    std::int32_t qmark_op, first, second, operand_jump, jump_op;
    bool label_after, to_target;
  } const cases[] = {
      {"if (a && b)", kQmark, 1, 0, kJumpFalse, kJumpFalse, true, true},
      {"if (a || b)", kQmarkInverted, 0, 1, kJumpTrue, kJumpFalse, true, false},
      {"if (a || b), no label after the jump", kQmarkInverted, 0, 1, kJumpTrue, kJumpFalse, false, false},
      {"do ... while (a && b)", kQmark, 1, 0, kJumpFalse, kJumpTrue, true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Am* target = label(4);
    Am* then = label(3);
    line(1);
    CvmRecord* a = load(object());
    CvmRecord* b = load(object());
    CvmRecord* q = qmark(b, constant(c.first), constant(c.second));
    q->op = c.qmark_op;
    // Behind the two arms the chain holds two labels. This last one leads into the second arm, the
    // one before it into the first.
    Am* arm_label = label_of(right_of(q)->next->next->next);
    CvmRecord* owner = binary(kControlExpression, q, record(c.operand_jump));
    // The embedded jump is wired by hand: its condition with the link back, the label it goes to,
    // and the owning control expression in info. The label must also be told about its new user,
    // or the reference counts checked below would be off.
    CvmRecord* operand = right_of(owner);
    operand->left = a;
    a->prev = operand;
    operand->value = reinterpret_cast<std::intptr_t>(arm_label);
    operand->info = reinterpret_cast<std::uintptr_t>(owner);
    setup_label_X00(operand, arm_label);
    CvmRecord* j = jump(target, c.jump_op, owner);
    if (c.label_after) place(then);
    discard(call(load(object())));
    place(target);
    end();
    shrink_qmarks_X03(enter()->next);
    EXPECT_EQ(j->op, c.jump_op) << c.name;
    EXPECT_EQ(left_of(j), b) << c.name;
    EXPECT_EQ(b->prev, j) << c.name;
    // The operand's jump is a statement of its own, right before the jump.
    EXPECT_EQ(j->prev, operand) << c.name;
    EXPECT_EQ(operand->next, j) << c.name;
    // The link to the owner must be cleared, since the jump is now an ordinary statement and no
    // longer belongs to a control expression.
    EXPECT_EQ(operand->info, 0u) << c.name;
    // A label has to follow the jump in each case. Where none was placed, the pass must have made
    // one for the operand to go to.
    ASSERT_EQ(j->next->op, kLabel) << c.name;
    Am* after = label_of(j->next);
    EXPECT_EQ(jump_target(operand), c.to_target ? target : after) << c.name;
    // The target is always used by the deciding jump, and a second time if the operand goes there
    // too. Otherwise the label after the jump gets that reference. The arm's label loses its own
    // either way.
    EXPECT_EQ(label_refs(target), c.to_target ? 2 : 1) << c.name;
    EXPECT_EQ(label_refs(after), c.to_target ? 0 : 1) << c.name;
    EXPECT_EQ(label_refs(arm_label), 0) << c.name;
    if (c.label_after) {
      EXPECT_EQ(after, then) << c.name;
    }
  }
}

TEST_F(OptimizerTreeUtils, ACopiedQmarkNamesItsCopiedLabel) {
  Am* c = object();
  CvmRecord* q = qmark(load(c), constant(1), constant(0));
  CvmRecord* copy = copy_tree_X01(q);
  ASSERT_NE(copy, q);
  const CvmRecord* copied_label = right_of(copy)->next->next->next;
  ASSERT_EQ(copied_label->op, kLabel);
  // A shared label would stand in two trees at once, so the copy needs a fresh one. Its value must
  // name that new label, and each of the two labels keeps a single reference.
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
  // The order of the arguments does not matter, and a type pairs with itself. Adjacent numbers are
  // not enough, as 2 with 3 and 8 with 9 show.
  EXPECT_TRUE(same_width_parst(1, 2));
  EXPECT_TRUE(same_width_parst(4, 3));
  EXPECT_TRUE(same_width_parst(14, 15));
  EXPECT_TRUE(same_width_parst(9, 9));
  EXPECT_FALSE(same_width_parst(2, 3));
  EXPECT_FALSE(same_width_parst(8, 9));
}

TEST_F(OptimizerTreeUtils, ConstantsTakeTheWidthAndSignOfTheirNewParst) {
  // Narrowing keeps the low bits and then applies the new sign: 300 - 256 is 44, 200 as a signed
  // byte is 200 - 256 = -56, and 0x12345 keeps its low 16 bits, 0x2345. Widening -2 leaves the
  // value alone.
  const struct {
    std::intptr_t value;
    int from, to;
    std::intptr_t result;
  } cases[] = {
      {300, 3, 2, 44}, {200, 4, 1, -56}, {-1, 5, 4, 0xffff}, {0x12345, 6, 3, 0x2345}, {-2, 1, 5, -2},
  };
  for (const auto& c : cases) {
    CvmRecord* k = constant(c.value, c.from);
    cast_constant_X02(k, c.to);
    EXPECT_EQ(k->value, c.result) << c.value << " " << c.from << "->" << c.to;
    EXPECT_EQ(k->parst, c.to);
  }
  // Integers and floats convert both ways.
  CvmRecord* k = constant(-7, 3);
  cast_constant_X02(k, 9);
  ASSERT_EQ(k->parst, 9);
  // After the cast the value field refers to a float record instead of holding the number, so it
  // has to be read through value_as.
  EXPECT_EQ(float_to_long_G03(value_as<float_record>(k)), -7);
  cast_constant_X02(k, 4);
  // Going back to an unsigned 16-bit type, -7 wraps to 65536 - 7 = 65529, which is 0xfff9.
  EXPECT_EQ(k->value, 0xfff9);
  EXPECT_TRUE(test_const_value_X00(k));
  EXPECT_FALSE(test_const_value_X00(float_constant(0.0)));
  EXPECT_THROW(cast_constant_X02(constant(1), 32), InternalError);
}

TEST_F(OptimizerTreeUtils, OperandsGetOrLoseConversionsToFitTheirOperator) {
  // A char operand of an int addition gets a conversion.
  Am* c = object(1);
  CvmRecord* sum = binary(kAdd, load(c), constant(1), 3);
  left_of(sum)->parst = 1;
  // The return value tells what happened to the tree: 1 for a conversion put in, 0 for no new
  // record, and 0xFFFF for a conversion taken out.
  EXPECT_EQ(adjust_with_cast_X02(sum, left_of(sum)), 1);
  EXPECT_EQ(left_of(sum)->op, kConvert);
  // The conversion keeps the type it converts from in aux, while its own parst is the result type.
  EXPECT_EQ(left_of(sum)->aux, 1);
  EXPECT_EQ(left_of(left_of(sum))->prev, left_of(sum));
  // A constant operand is converted in place.
  right_of(sum)->parst = 5;
  right_of(sum)->value = 0x10001;
  EXPECT_EQ(adjust_with_cast_X02(sum, right_of(sum)), 0);
  // Converted from type 5 to the 16-bit type 3, 0x10001 keeps only its low 16 bits, which are 1.
  EXPECT_EQ(right_of(sum)->value, 1);
  // A conversion from a type of the expected width goes.
  CvmRecord* load_u = load(object(4));
  load_u->parst = 4;
  CvmRecord* wide = unary(kConvert, load_u, 5);
  wide->aux = 4;
  CvmRecord* diff = binary(kSubtract, wide, constant(2), 3);
  // The conversion widens from 4 to 5, but the subtraction works in 3. Types 4 and 3 have the same
  // width, so the unconverted load already fits and takes the place of the conversion.
  EXPECT_EQ(adjust_with_cast_X02(diff, wide), 0xFFFF);
  EXPECT_EQ(left_of(diff), load_u);
  EXPECT_EQ(load_u->prev, diff);
  // The condition of a ?: needs nothing.
  CvmRecord* q = qmark(load(object()), constant(1), constant(2));
  EXPECT_EQ(adjust_with_cast_X02(q, left_of(q)), 0);
}

TEST_F(OptimizerTreeUtils, ANewStatementRunsBeforeTheRootOfItsExpression) {
  Am* a = object();
  line(1);
  CvmRecord* inner = load(a);
  CvmRecord* s = discard(add(inner, constant(1)));
  end();
  // From an operand deep in the tree the search climbs to the statement itself, and that is where
  // a new statement can be linked in.
  EXPECT_EQ(find_expr_root_X02(inner), s);
  insert_before_root(unary(kDiscard, call(load(object()))), s);
  EXPECT_EQ(statement_ops(), (std::vector<std::int32_t>{-126, -190, -190, -146}));
  EXPECT_EQ(s->prev->next, s);
  // In a value arm of a ?:, a sequence takes the arm's place.
  CvmRecord* arm = load(a);
  CvmRecord* q = qmark(load(object()), arm, constant(2));
  CvmRecord* second = arm->next;
  // The climb stops at the arm instead of going on to the ?:. Code placed before the whole
  // expression would run even when the other arm is chosen.
  EXPECT_EQ(find_expr_root_X02(left_of(arm)), arm);
  insert_before_root(unary(kDiscard, call(load(object()))), arm);
  CvmRecord* sequence = right_of(q);
  ASSERT_EQ(sequence->op, kSequence);
  // The sequence holds the arm's value on the left and the new statement on the right. It also
  // takes over the arm's place in the chain, so the links to and from the second arm have to be
  // renewed.
  EXPECT_EQ(left_of(sequence), arm);
  EXPECT_EQ(right_of(sequence)->op, kDiscard);
  EXPECT_EQ(sequence->next, second);
  EXPECT_EQ(second->prev, sequence);
}

TEST_F(OptimizerTreeUtils, RecordsMoveIntoTheirParentsAndSplitOff) {
  // x + 0 becomes x in the addition's own record.
  Am* a = object();
  CvmRecord* read = load(a);
  CvmRecord* sum = add(read, constant(0));
  CvmRecord* holder = unary(kDiscard, sum);
  // The contents go from the first argument into the second. As sum keeps its own record, holder
  // needs no change, but the address below must point back to its new parent, and the right
  // operand of the old addition has to go.
  move_contents(read, sum);
  EXPECT_EQ(left_of(holder), sum);
  EXPECT_EQ(sum->op, kLoad);
  ASSERT_NE(sum->left, nullptr);
  EXPECT_EQ(left_of(sum)->op, kFrameAddress);
  EXPECT_EQ(left_of(sum)->prev, sum);
  EXPECT_EQ(sum->right, nullptr);
  // A split-off copy takes the operands; the original keeps its place.
  CvmRecord* copy = split_off(sum);
  EXPECT_EQ(copy->op, kLoad);
  EXPECT_EQ(left_of(copy)->prev, copy);
  // The copy belongs to no parent yet, so the caller has to link it in. The original stays under
  // holder without its operand, ready to be given new contents.
  EXPECT_EQ(copy->prev, nullptr);
  EXPECT_EQ(sum->left, nullptr);
  EXPECT_EQ(left_of(holder), sum);
}

}  // namespace
}  // namespace optimizer::testing
