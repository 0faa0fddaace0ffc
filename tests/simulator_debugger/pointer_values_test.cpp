#include "simulator/debugger/engine_mmu.h"
#include "values_test_support.h"

namespace debugger::test {
namespace {

struct OffsetCase {
  const char* name;
  TypeObject pointer_type;
  std::int64_t address;
  bool subtract;
  std::int64_t offset;
  std::int64_t expected;
  std::uint32_t status;
};

const OffsetCase offset_cases[] = {
    {"7FFFh + 1 crosses the sign", TypeObject::address16, 0x7FFF, false, 1, 0x8000, status_overflow},
    {"FFFFh + 1 wraps silently", TypeObject::address16, 0xFFFF, false, 1, 0x0000, 0},
    {"0010h - 20h", TypeObject::pointer_kind0, 0x0010, true, 0x20, 0xFFF0, 0},
    {"8000h - 1 crosses back", TypeObject::pointer_kind8, 0x8000, true, 1, 0x7FFF, status_overflow},
    {"1000h + -16", TypeObject::pointer_kind0, 0x1000, false, -16, 0x0FF0, 0},
    {"24-bit 7FFFFFh + 1", TypeObject::pointer_kind9, 0x7FFFFF, false, 1, 0x800000, status_overflow},
    {"24-bit 123456h + 7FFFh", TypeObject::pointer_kind9, 0x123456, false, 0x7FFF, 0x12B455, 0},
};

TEST(values_pointer, OffsetArithmeticInBytes) {
  for (const OffsetCase& c : offset_cases) {
    SCOPED_TRACE(c.name);
    SsValue p = pointer(c.pointer_type, c.address);
    const auto* type = static_cast<const SsPlainPointerType*>(p.type);
    const SsValue offset = value_of_type(type->difference_type(), c.offset);
    if (c.subtract) {
      type->SubAssign(p, offset);
    } else {
      type->AddAssign(p, offset);
    }
    EXPECT_EQ(words_of(p), words_of(pointer(c.pointer_type, c.expected)));
    EXPECT_EQ(p.flags, c.status);
  }
}

TEST(values_pointer, ThirtyTwoBitAddressTakesLongOffsets) {
  SsValue p = pointer(TypeObject::address32, 0x10000);
  p.type->AddAssign(p, integer(long_code, 0x12345));
  EXPECT_EQ(value_word(p, 0), 0x22345u);
}

TEST(values_pointer, DifferenceOfTwoPointers) {
  ReportCapture reports;
  const SsValue a = pointer(TypeObject::pointer_kind0, 0x1000);
  const SsValue b = pointer(TypeObject::pointer_kind8, 0x1010);
  SsValue result;
  a.type->Sub(result, a, b);
  EXPECT_EQ(reports.text(), "Const_Folding - Operation error copy assignment with different types");
  EXPECT_EQ(result.type, type_object_by_code(short_code));
  EXPECT_EQ(words_of(result), words_of(integer(short_code, -16)));
  EXPECT_EQ(result.flags, 0u);
}

TEST(values_pointer, DifferenceOfUnlikeWidthsIsCopyOfLeft) {
  ReportCapture reports;
  const SsValue a = pointer(TypeObject::pointer_kind0, 0x1000);
  const SsValue b = pointer(TypeObject::pointer_kind9, 0x1010);
  SsValue result;
  a.type->Sub(result, a, b);
  EXPECT_EQ(reports.text(), "Const_Folding - Operand error plainpointer sub plainpointer");
  EXPECT_EQ(result.type, a.type);
  EXPECT_EQ(words_of(result), words_of(a));
}

TEST(values_pointer, Casts) {
  SsValue p = pointer(TypeObject::address16, 0);
  p.type->CastAssign(p, integer(long_code, 0x12345));
  EXPECT_EQ(value_word(p, 0), 0x2345u);
  EXPECT_EQ(p.flags, 0u);

  SsValue l(type_object_by_code(long_code));
  l.type->CastAssign(l, pointer(TypeObject::pointer_kind9, 0xFFFFFF));
  EXPECT_EQ(words_of(l), words_of(integer(long_code, 0xFFFFFF)));

  SsValue q = pointer(TypeObject::pointer_kind0, 0);
  q.type->CastAssign(q, pointer(TypeObject::address32, 0xABCD1234));
  EXPECT_EQ(value_word(q, 0), 0x1234u);
}

TEST(values_pointer, PredicatesAsUnsigned) {
  const SsValue high = pointer(TypeObject::address16, 0xFFFF);
  const SsValue low = pointer(TypeObject::address16, 0x0001);
  EXPECT_FALSE(high.type->IsNegative(high));
  EXPECT_TRUE(high.type->Less(low, high));
  SsValue v = pointer(TypeObject::pointer_kind9, 0);
  v.type->SetMax(v);
  EXPECT_EQ(value_word(v, 0), 0xFFFFFFu);
  v.type->Increment(v);
  EXPECT_EQ(value_word(v, 0), 0u);
}

}  // namespace
}  // namespace debugger::test
