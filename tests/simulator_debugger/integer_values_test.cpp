#include <cstdint>
#include <vector>

#include "values_test_support.h"

namespace debugger::test {
namespace {

enum class Op { add, sub, mul, div, rem, shl, shr, bit_and, bit_or, bit_xor };

struct BinaryCase {
  const char* name;
  Op op;
  int code;
  std::int64_t a;
  int b_code;
  std::int64_t b;
  std::int64_t expected;
  std::uint32_t status;
};

std::uint8_t apply(Op op, SsValue& v, const SsValue& b) {
  const SsAbstractType* t = v.type;
  switch (op) {
    case Op::add: return t->AddAssign(v, b);
    case Op::sub: return t->SubAssign(v, b);
    case Op::mul: return t->MulAssign(v, b);
    case Op::div: return t->DivAssign(v, b);
    case Op::rem: return t->RemAssign(v, b);
    case Op::shl: return t->ShlAssign(v, b);
    case Op::shr: return t->ShrAssign(v, b);
    case Op::bit_and: return t->AndAssign(v, b);
    case Op::bit_or: return t->OrAssign(v, b);
    case Op::bit_xor: return t->XorAssign(v, b);
  }
  return 0;
}

const BinaryCase binary_cases[] = {
    // Wrap-around with the overflow status, per size and signedness.
    {"char 127 + 1", Op::add, char_code, 127, char_code, 1, -128, status_overflow},
    {"uchar 255 + 1", Op::add, uchar_code, 255, uchar_code, 1, 0, status_overflow},
    {"short 32767 + 1", Op::add, short_code, 32767, short_code, 1, -32768, status_overflow},
    {"ushort 0 - 1", Op::sub, ushort_code, 0, ushort_code, 1, 65535, status_overflow},
    {"long min - 1", Op::sub, long_code, INT32_MIN, long_code, 1, INT32_MAX, status_overflow},
    {"ulong max + 1", Op::add, ulong_code, 0xFFFFFFFF, ulong_code, 1, 0, status_overflow},
    {"short -1 + -1", Op::add, short_code, -1, short_code, -1, -2, 0},
    {"short 100 * -300", Op::mul, short_code, 100, short_code, -300, -30000, 0},
    {"short 200 * 200", Op::mul, short_code, 200, short_code, 200, -25536, status_overflow},
    {"char -128 * 1", Op::mul, char_code, -128, char_code, 1, -128, 0},
    {"char -128 * -1", Op::mul, char_code, -128, char_code, -1, -128, status_overflow},
    {"ulong 65536 * 65536", Op::mul, ulong_code, 65536, ulong_code, 65536, 0, status_overflow},
    {"long -46341 * 46341", Op::mul, long_code, -46341, long_code, 46341, -2147488281LL + 4294967296LL,
     status_overflow},
    // Division truncates toward zero; the remainder has the dividend's sign.
    {"-7 / 2", Op::div, short_code, -7, short_code, 2, -3, 0},
    {"-7 % 2", Op::rem, short_code, -7, short_code, 2, -1, 0},
    {"7 % -2", Op::rem, short_code, 7, short_code, -2, 1, 0},
    {"-7 / -2", Op::div, short_code, -7, short_code, -2, 3, 0},
    {"char -128 / -1", Op::div, char_code, -128, char_code, -1, -128, 0},
    {"long min / -1", Op::div, long_code, INT32_MIN, long_code, -1, INT32_MIN, 0},
    {"long min % -1", Op::rem, long_code, INT32_MIN, long_code, -1, 0, 0},
    {"ulong max / 3", Op::div, ulong_code, 0xFFFFFFFF, ulong_code, 3, 0x55555555, 0},
    {"ushort 5 / 7", Op::div, ushort_code, 5, ushort_code, 7, 0, 0},
    {"x / 0", Op::div, short_code, 1234, short_code, 0, 1234, status_division_by_zero},
    {"x % 0", Op::rem, short_code, -1234, short_code, 0, -1234, status_division_by_zero},
    // Shifts: overflow on lost bits to the left, silent to the right.
    {"ushort 8000h << 1", Op::shl, ushort_code, 0x8000, short_code, 1, 0, status_overflow},
    {"ushort 1 << 15", Op::shl, ushort_code, 1, short_code, 15, 0x8000, 0},
    {"short 1 << 15", Op::shl, short_code, 1, short_code, 15, -32768, status_overflow},
    {"char -1 << 1", Op::shl, char_code, -1, long_code, 1, -2, 0},
    {"char -128 << 1", Op::shl, char_code, -128, long_code, 1, 0, status_overflow},
    {"shift count 200", Op::shl, ushort_code, 5, long_code, 200, 0, status_overflow},
    {"shift count 200 of 0", Op::shl, ushort_code, 0, long_code, 200, 0, 0},
    {"long -8 >> 2", Op::shr, long_code, -8, long_code, 2, -2, 0},
    {"ushort FFFFh >> 4", Op::shr, ushort_code, 0xFFFF, long_code, 4, 0x0FFF, 0},
    {"short -1 >> 40", Op::shr, short_code, -1, long_code, 40, -1, 0},
    {"ulong >> 200", Op::shr, ulong_code, 0xFFFFFFFF, long_code, 200, 0, 0},
    // Bitwise operations stay within the type.
    {"ushort and", Op::bit_and, ushort_code, 0xF0F0, ushort_code, 0xFF00, 0xF000, 0},
    {"char or", Op::bit_or, char_code, 0x0F, char_code, -128, -113, 0},
    {"uchar xor", Op::bit_xor, uchar_code, 0xFF, uchar_code, 0x0F, 0xF0, 0},
};

TEST(values_integer, BinaryOperationsWrapAndReport) {
  for (const BinaryCase& c : binary_cases) {
    SCOPED_TRACE(c.name);
    SsValue v = integer(c.code, c.a);
    const SsValue b = integer(c.b_code, c.b);
    apply(c.op, v, b);
    EXPECT_EQ(words_of(v), words_of(integer(c.code, c.expected)));
    EXPECT_EQ(v.flags, c.status);
  }
}

TEST(values_integer, ShiftResultEqualsFreshValue) {
  SsValue v = integer(long_code, -8);
  v.type->ShrAssign(v, integer(long_code, 2));
  EXPECT_TRUE(v.type->Equal(v, integer(long_code, -2)));
}

struct UnaryCase {
  const char* name;
  int code;
  std::int64_t a;
  std::uint8_t (SsAbstractType::*op)(SsValue&) const;
  std::int64_t expected;
  std::uint32_t status;
};

const UnaryCase unary_cases[] = {
    {"short -32768 negated", short_code, -32768, &SsAbstractType::NegateAssign, -32768, status_overflow},
    {"short -32768 abs", short_code, -32768, &SsAbstractType::AbsAssign, -32768, status_overflow},
    {"char -5 abs", char_code, -5, &SsAbstractType::AbsAssign, 5, 0},
    {"uchar 5 negated", uchar_code, 5, &SsAbstractType::NegateAssign, 251, status_overflow},
    {"ushort complement", ushort_code, 0x00FF, &SsAbstractType::ComplementAssign, 0xFF00, 0},
    {"char complement", char_code, 0, &SsAbstractType::ComplementAssign, -1, 0},
    {"floor has no effect", short_code, -3, &SsAbstractType::FloorAssign, -3, 0},
    {"roof has no effect", short_code, 7, &SsAbstractType::RoofAssign, 7, 0},
    {"char 127 incremented", char_code, 127, &SsAbstractType::Increment, -128, status_overflow},
    {"ushort 0 decremented", ushort_code, 0, &SsAbstractType::Decrement, 65535, status_overflow},
    {"long 41 incremented", long_code, 41, &SsAbstractType::Increment, 42, 0},
};

TEST(values_integer, UnaryOperations) {
  for (const UnaryCase& c : unary_cases) {
    SCOPED_TRACE(c.name);
    SsValue v = integer(c.code, c.a);
    (v.type->*c.op)(v);
    EXPECT_EQ(words_of(v), words_of(integer(c.code, c.expected)));
    EXPECT_EQ(v.flags, c.status);
  }
}

TEST(values_integer, SignExtendFromGivenWidth) {
  SsValue v = integer(ushort_code, 0x0080);
  v.type->SignExtendAssign(v, 8);
  EXPECT_EQ(words_of(v), words_of(integer(ushort_code, 0xFF80)));
  SsValue w = integer(long_code, 0x8000);
  w.type->SignExtendAssign(w, 16);
  EXPECT_EQ(words_of(w), words_of(integer(long_code, -32768)));
}

TEST(values_integer, ConstructionNormalizesToTheType) {
  SsValue v(type_object_by_code(uchar_code));
  EXPECT_EQ(v.type->FromInt32(v, -1), 1);  // bits lost, no status
  EXPECT_EQ(words_of(v), words_of(integer(uchar_code, 255)));
  EXPECT_EQ(v.flags, 0u);

  SsValue s(type_object_by_code(short_code));
  const std::uint8_t bytes[] = {0x12, 0x34};
  s.type->FromBytes(s, bytes);
  EXPECT_EQ(value_word(s, 0), 0x1234u);

  SsValue l(type_object_by_code(long_code));
  const std::uint8_t long_bytes[] = {0x80, 0, 0, 1};
  l.type->FromBytes(l, long_bytes);
  EXPECT_EQ(words_of(l), words_of(integer(long_code, -2147483647)));

  std::uint8_t out[4] = {};
  integer(long_code, 0x12345678).type->ToBytes(integer(long_code, 0x12345678), out);
  EXPECT_EQ(out[0], 0x12);
  EXPECT_EQ(out[3], 0x78);

  SsValue u(type_object_by_code(ulong_code));
  u.type->FromUInt32(u, 0xFFFFFFFF);
  EXPECT_EQ(value_word(u, 0), 0xFFFFFFFFu);
  EXPECT_EQ(u.words[1], 0u);
}

TEST(values_integer, MinimumAndMaximum) {
  struct Case {
    int code;
    std::int64_t min, max;
  } cases[] = {{char_code, -128, 127}, {uchar_code, 0, 255}, {ushort_code, 0, 65535},
               {short_code, -32768, 32767}, {long_code, INT32_MIN, INT32_MAX},
               {ulong_code, 0, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SsValue v(type_object_by_code(c.code));
    v.type->SetMin(v);
    EXPECT_EQ(words_of(v), words_of(integer(c.code, c.min)));
    v.type->SetMax(v);
    EXPECT_EQ(words_of(v), words_of(integer(c.code, c.max)));
  }
}

TEST(values_integer, PredicatesAndOrder) {
  const SsAbstractType* s = type_object_by_code(short_code);
  const SsAbstractType* us = type_object_by_code(ushort_code);
  EXPECT_TRUE(s->Less(integer(short_code, -1), integer(short_code, 0)));
  EXPECT_FALSE(us->Less(integer(ushort_code, 0xFFFF), integer(ushort_code, 0)));
  EXPECT_TRUE(us->Less(integer(ushort_code, 0), integer(ushort_code, 0xFFFF)));
  EXPECT_TRUE(s->GreaterEqual(integer(short_code, 3), integer(short_code, 3)));
  EXPECT_TRUE(s->LessEqual(integer(short_code, -3), integer(short_code, 3)));
  EXPECT_FALSE(s->Greater(integer(short_code, 3), integer(short_code, 3)));
  EXPECT_TRUE(s->IsNegative(integer(short_code, -1)));
  EXPECT_FALSE(us->IsNegative(integer(ushort_code, 0xFFFF)));
  EXPECT_TRUE(s->IsZero(integer(short_code, 0)));
  EXPECT_FALSE(s->IsNaN(integer(short_code, 0)));
  EXPECT_TRUE(s->IsNormal(integer(short_code, 0)));
}

TEST(values_integer, ConversionsExtendBySourceAndCutToDestination) {
  struct Case {
    int to, from;
    std::int64_t value, expected;
  } cases[] = {{long_code, char_code, -1, -1},       {ulong_code, char_code, -1, 0xFFFFFFFF},
               {long_code, uchar_code, 255, 255},    {char_code, long_code, 0x1FF, -1},
               {ushort_code, long_code, -2, 0xFFFE}, {short_code, ushort_code, 0x8000, -32768}};
  for (const Case& c : cases) {
    SsValue to(type_object_by_code(c.to));
    to.type->CastAssign(to, integer(c.from, c.value));
    EXPECT_EQ(words_of(to), words_of(integer(c.to, c.expected))) << c.to << " from " << c.from;
    EXPECT_EQ(to.flags, 0u);
  }
}

TEST(values_integer, SubReturnsNewRecordAndKeepsOperand) {
  const SsValue a = integer(short_code, 10);
  SsValue result;
  a.type->Sub(result, a, integer(short_code, 25));
  EXPECT_EQ(result.type, a.type);
  EXPECT_EQ(words_of(result), words_of(integer(short_code, -15)));
  EXPECT_EQ(words_of(a), words_of(integer(short_code, 10)));
}

TEST(values_integer, WiderTypeKeepsSixtyFourBits) {
  // The constant scanner keeps its own 64-bit temporaries.
  static const SsIntegralType wide64(64, true);
  SsValue v(&wide64);
  wide64.FromString(v, "-9223372036854775808");
  EXPECT_EQ(v.words[1], 0x80000000u);
  EXPECT_EQ(v.words[0], 0u);
  EXPECT_TRUE(wide64.IsNegative(v));
  SsValue r = v;
  wide64.DivAssign(r, value_of_type(&wide64, -1));
  EXPECT_EQ(words_of(r), words_of(v));
  EXPECT_EQ(r.flags, 0u);
}

}  // namespace
}  // namespace debugger::test
