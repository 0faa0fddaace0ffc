// The tag sequences of relocatable values: pushes, operators, the linker's
// own items, and label chains.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "assembler/expr_internal.h"
#include "assembler/expression.h"
#include "assembler/labels.h"
#include "assembler/object_buffer.h"
#include "assembler/object_expression.h"
#include "writer_services.h"

using namespace assembler;
using object_test::hex;
using object_test::staged;

namespace {

template <class T>
T* fresh() {
  return static_cast<T*>(object_test::allocate(sizeof(T)));
}

// A complex node built from items; the list ends with an end item.
class Complex {
 public:
  Complex() {
    node_ = fresh<ExpressionNode>();
    node_->state = kComplex;
    node_->postfix = fresh<PostfixHeader>();
    node_->postfix->node = node_;
  }
  PostfixItem* add(std::int32_t kind) {
    auto* item = fresh<PostfixItem>();
    item->kind = kind;
    item->segment = -1;
    if (last_ == nullptr)
      node_->postfix->first = item;
    else
      last_->next = item;
    item->previous = last_;
    last_ = item;
    return item;
  }
  Complex& constant(std::int32_t value) {
    add(kConstantItem)->value = value;
    return *this;
  }
  Complex& relocatable(std::int32_t segment, std::int32_t value) {
    PostfixItem* item = add(kConstantItem);
    item->relocation = 1;
    item->segment = segment;
    item->value = value;
    return *this;
  }
  Complex& op(std::uint16_t code, bool unary = false) {
    PostfixItem* item = add(kOperatorItem);
    item->code = code;
    item->unary = unary;
    return *this;
  }
  Complex& label(ExpressionNode* value, std::int32_t word1 = 0xFFFF) {
    auto* am = fresh<AmBlock>();
    am->kind = kLabelKindNumber;
    auto* record = new (object_test::allocate(sizeof(LabelRecord))) LabelRecord{};
    record->expression = value;
    record->word1 = word1;
    am->value = reinterpret_cast<std::intptr_t>(record);
    add(kLabelItem)->label = am;
    return *this;
  }
  Complex& extern_item(std::int32_t number) {
    auto* am = fresh<AmBlock>();
    am->kind = kLabelKindNumber;
    auto* record = new (object_test::allocate(sizeof(LabelRecord))) LabelRecord{};
    record->word1 = number;
    am->value = reinterpret_cast<std::intptr_t>(record);
    add(kExternItem)->label = am;
    return *this;
  }
  ExpressionNode* done() {
    add(kEndItem);
    return node_;
  }

 private:
  ExpressionNode* node_;
  PostfixItem* last_ = nullptr;
};

ExpressionNode* solved(std::int32_t state, std::int32_t value, std::int32_t segment = 0) {
  auto* e = fresh<ExpressionNode>();
  e->state = state;
  e->value = value;
  e->segment = segment;
  return e;
}

std::string tags_of(ExpressionNode* e) {
  return hex(staged([&] { dump_object_expression_A23(e); }));
}

TEST(ExpressionTags, SolvedValuesArePushedDirectly) {
  object_test::start_writer_test();
  EXPECT_EQ(tags_of(solved(kAbsolute, 0x1234)), "61 00 00 12 34");
  object_test::start_writer_test();
  EXPECT_EQ(tags_of(solved(kRelative, 0x10, 3)), "5E 00 01 00 00 00 10");
}

struct OperatorCase {
  std::uint16_t code;
  bool unary;
  const char* tags;
};

TEST(ExpressionTags, OperatorsBecomeTheirTags) {
  const OperatorCase cases[] = {
      {5, false, "65"},          {7, false, "63"},          {7, true, ""},
      {8, false, "64"},          {8, true, "6B"},           {11, false, "66"},
      {13, false, "AA"},         {16, false, "AB"},         {21, false, "8A"},
      {19, false, "8B"},         {14, false, "84"},         {15, false, "82"},
      {17, false, "88"},         {18, false, "86"},         {89, true, "6C"},
      {90, true, "99 00 00 00 00"}, {91, true, "99 00 00 00 01"}, {125, true, "99 00 00 00 02"},
      {126, true, "99 00 00 00 03"}, {92, true, "9A"},       {93, true, "9B"},
      {94, true, "A9"},          {97, false, "67"},         {100, false, "8E"},
      {101, false, "8F"},        {102, false, "90"},        {109, false, "83"},
      {110, false, "87"},        {117, false, "9E"},        {120, false, "68"},
      {121, false, "69"},        {122, false, "6A"},        {123, true, "8C"},
      {127, true, "61 00 00 00 0F 68"}, {130, true, "6E 00 00 00 0C 61 00 00 00 0F 68"},
  };
  for (const OperatorCase& c : cases) {
    object_test::start_writer_test();
    // The operand pushes are the same for every case; only the operator differs.
    ExpressionNode* e = Complex().relocatable(2, 0).op(c.code, c.unary).done();
    const std::string expected = std::string("5E 00 00 00 00 00 00") + (*c.tags ? " " : "") + c.tags;
    EXPECT_EQ(tags_of(e), expected) << "operator " << c.code;
    EXPECT_TRUE(object_test::recorded().internal_errors.empty()) << "operator " << c.code;
  }
}

TEST(ExpressionTags, UnknownOperatorIsAnInternalError) {
  object_test::start_writer_test();
  tags_of(Complex().constant(1).op(200).done());
  ASSERT_EQ(object_test::recorded().internal_errors.size(), 1u);
  EXPECT_EQ(object_test::recorded().internal_errors[0], "dump_operator in A23 / Not an Operator");
}

TEST(ExpressionTags, PowerMultipliesTheBaseByAConstantExponent) {
  object_test::start_writer_test();
  EXPECT_EQ(tags_of(Complex().relocatable(2, 4).constant(2).op(135).done()),
            "5E 00 00 00 00 00 04 61 00 00 00 02 9C 61 00 00 00 01 71 00 00 00 01 65 71 00 00 00 01 65");
  object_test::start_writer_test();
  tags_of(Complex().relocatable(2, 4).constant(-1).op(135).done());
  EXPECT_EQ(object_test::recorded().user_errors, std::vector<int>{53});
}

TEST(ExpressionTags, LinkerItems) {
  object_test::start_writer_test();
  Complex c;
  c.extern_item(3);
  PostfixItem* sfb = c.add(kSegmentBeginItem);
  sfb->extra = 4;
  c.add(kPlaceholderItem);
  PostfixItem* text = c.add(kTextItem);
  text->text = "bad";
  c.op(118);
  set_code_bytes_A23(10);
  mark_statement_start_A23();
  set_code_bytes_A23(12);
  EXPECT_EQ(tags_of(c.done()),
            "5D 00 03 00 00 00 00 5F 00 02 00 00 00 00 63 62 FF FF FF FE 9D 03 62 61 64");
}

TEST(ExpressionTags, TextWithoutItsOperatorIsAnInternalError) {
  object_test::start_writer_test();
  Complex c;
  c.add(kTextItem)->text = "x";
  tags_of(c.done());
  ASSERT_EQ(object_test::recorded().internal_errors.size(), 1u);
  EXPECT_EQ(object_test::recorded().internal_errors[0], "dump_complex_expression in A23 / Operator missing");
}

TEST(ExpressionTags, LabelsPushTheirValues) {
  object_test::start_writer_test();
  ExpressionNode* inner = Complex().extern_item(0).constant(1).op(7).done();
  ExpressionNode* e = Complex()
                          .label(solved(kAbsolute, 5))
                          .label(solved(kRelative, 6, 2))
                          .label(inner)
                          .op(7)
                          .op(7)
                          .done();
  EXPECT_EQ(tags_of(e), "61 00 00 00 05 5E 00 00 00 00 00 06 5D 00 00 00 00 00 00 61 00 00 00 01 63 63 63");
}

TEST(ExpressionTags, UnsolvedLabelStopsWithAnInternalError) {
  object_test::start_writer_test();
  tags_of(Complex().label(solved(kOpen, 0)).constant(1).op(7).done());
  ASSERT_EQ(object_test::recorded().internal_errors.size(), 1u);
  EXPECT_EQ(object_test::recorded().internal_errors[0], "A23:dump_complex_expression / Not solved");
  object_test::start_writer_test();
  tags_of(solved(kOpen, 0));
  EXPECT_EQ(object_test::recorded().internal_errors.at(0), "dump_expression_A23 / Expr not solved");
}

// Each label's value is the previous label plus one: a long chain of
// complex values is walked without deepening the stack.
TEST(ExpressionTags, LongLabelChainsDoNotRecurse) {
  object_test::start_writer_test();
  ExpressionNode* value = Complex().extern_item(0).done();
  for (int i = 0; i < 100000; ++i) value = Complex().label(value).constant(1).op(7).done();
  const auto bytes = staged([&] { dump_object_expression_A23(value); });
  EXPECT_EQ(bytes.size(), kStagingBufferSize);
  ASSERT_EQ(object_test::recorded().internal_errors.size(), 1u);
  EXPECT_EQ(object_test::recorded().internal_errors[0], "end_machine_rec_A23 / Overflow in VORDA");
}

}  // namespace
