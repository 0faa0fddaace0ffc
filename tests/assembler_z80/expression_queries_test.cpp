// The questions the passes, the symbol directives and the object writer ask
// about a node: how many of its labels carry given flags, and whether the
// linker has an operator to compute.
#include <gtest/gtest.h>

#include <deque>

#include "assembler/expr_internal.h"
#include "assembler/expression.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"

namespace {

using namespace assembler;

// A postfix list built by hand, items in order, closed by the end item.
class Fixture {
 public:
  // Node and header point at each other inside this object, so a Fixture must stay where it was
  // built: a copy would still point into the original.
  explicit Fixture(std::int32_t state) {
    node_.state = state;
    node_.postfix = &header_;
    header_.node = &node_;
  }

  // Builds the whole chain from item to flags: the item points to a block, whose value holds the
  // record's address as an integer, and the record points back to its block. The kind can differ,
  // so a label can also be entered as an extern item.
  Fixture& label(std::uint32_t flags, ItemKind kind = kLabelItem) {
    LabelRecord& record = records_.emplace_back();
    record.flags = flags;
    AmBlock& am = blocks_.emplace_back();
    am.kind = kLabelKindNumber;
    am.value = reinterpret_cast<std::intptr_t>(&record);
    record.owner = &am;
    PostfixItem& item = add(kind);
    item.label = &am;
    return *this;
  }
  Fixture& constant(std::int32_t value) {
    add(kConstantItem).value = value;
    return *this;
  }
  // The unary flag is stored beside the code because one code can serve both forms, as with plus
  // and minus.
  Fixture& op(std::uint16_t code, bool unary = false) {
    PostfixItem& item = add(kOperatorItem);
    item.code = code;
    item.unary = unary;
    return *this;
  }
  // Closes the list, so it comes last and once for each Fixture: another call would append a
  // second end item.
  ExpressionNode* node() {
    add(kEndItem);
    return &node_;
  }

 private:
  // Links the new item both ways. The first item has no predecessor and is hung on the header
  // instead, so the list can be walked from there.
  PostfixItem& add(std::int32_t kind) {
    PostfixItem& item = items_.emplace_back();
    item.kind = kind;
    if (items_.size() > 1) {
      PostfixItem& before = items_[items_.size() - 2];
      before.next = &item;
      item.previous = &before;
    } else {
      header_.first = &item;
    }
    return item;
  }

  ExpressionNode node_{};
  PostfixHeader header_{};
  // Deques, because appending to one leaves references to its earlier elements valid. Items,
  // records and blocks point at each other, and a growing vector would move them and break those
  // links.
  std::deque<PostfixItem> items_;
  std::deque<LabelRecord> records_;
  std::deque<AmBlock> blocks_;
};

// A label counts when it has all bits of the mask. Two of the three labels are extern, one of them
// is also public, and a mask of 0 asks for nothing and so matches all three.
TEST(ExpressionQueries, CountsLabelsWithAllBitsOfTheMask) {
  Fixture f(kOpen);
  ExpressionNode* e = f.label(kLabelExtern | kLabelPublic)
                          .label(kLabelNotYetDefined)
                          .op(kOpPlus)
                          .label(kLabelExtern, kExternItem)
                          .op(kOpPlus)
                          .constant(4)
                          .op(kOpMinus)
                          .node();
  EXPECT_EQ(count_flagged_labels_A08(e, kLabelExtern), 2);
  EXPECT_EQ(count_flagged_labels_A08(e, kLabelExtern | kLabelPublic), 1);
  EXPECT_EQ(count_flagged_labels_A08(e, 0), 3);
  EXPECT_EQ(count_flagged_labels_A08(e, kLabelSfr), 0);
  e->state = kComplex;
  EXPECT_EQ(count_flagged_labels_A08(e, kLabelExtern), 2);
  // The list is unchanged and only the state differs, so these zeros show that the labels of a
  // solved node are not counted at all.
  for (std::int32_t solved : {kAbsolute, kRelative, kProvisional}) {
    e->state = solved;
    EXPECT_EQ(count_flagged_labels_A08(e, kLabelExtern), 0) << solved;
  }
  EXPECT_EQ(count_flagged_labels_A08(nullptr, kLabelExtern), 0);
}

struct OperatorCase {
  std::uint16_t code;
  bool unary;
  int expected;
};

class ObjectOperator : public testing::TestWithParam<OperatorCase> {};

// A unary operator follows one operand in the list and a binary one follows two, here a label and
// the constant 2. The same list in the open state must give 0, so the answer depends on the state
// as well as on the operator.
TEST_P(ObjectOperator, OnlyOperatorsThatWriteATag) {
  const OperatorCase& c = GetParam();
  Fixture f(kComplex);
  ExpressionNode* e = c.unary ? f.label(0).op(c.code, true).node() : f.label(0).constant(2).op(c.code).node();
  EXPECT_EQ(has_object_operator_A08(e), c.expected) << c.code;
  e->state = kOpen;
  EXPECT_EQ(has_object_operator_A08(e), 0) << "open node, code " << c.code;
}

// The code alone does not decide: plus gives 1 with two operands and 0 as a sign, while a unary
// minus gives 1 because it changes the value.
INSTANTIATE_TEST_SUITE_P(
    Codes, ObjectOperator,
    testing::Values(OperatorCase{kOpPlus, false, 1}, OperatorCase{kOpPlus, true, 0},
                    OperatorCase{kOpMinus, true, 1}, OperatorCase{kOpErrorText, false, 0},
                    OperatorCase{kOpHigh, true, 1}, OperatorCase{kOpNibble7, true, 1},
                    OperatorCase{kOpCheckRange, false, 1}, OperatorCase{kOpSizeof, true, 0},
                    OperatorCase{200, false, 0}));

// The complex state is not enough for a positive answer; the list must also contain an operator.
TEST(ExpressionQueries, NoOperatorInAListOfOperands) {
  Fixture f(kComplex);
  EXPECT_EQ(has_object_operator_A08(f.label(kLabelExtern).node()), 0);
}

}  // namespace
