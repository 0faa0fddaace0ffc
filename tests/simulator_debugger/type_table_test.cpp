#include "simulator/engine/engine.h"
#include "simulator/debugger/float_image.h"
#include "simulator/debugger/power_table.h"
#include "values_test_support.h"

namespace debugger::test {
namespace {

struct SingletonRow {
  TypeClass type_class;
  int width;
  bool is_signed;
  int difference_width;  // pointers only
};

// The singletons in their creation order.
const SingletonRow singleton_rows[type_object_count] = {
    {TypeClass::integral, 8, false, 0},  {TypeClass::integral, 16, false, 0},
    {TypeClass::integral, 32, false, 0}, {TypeClass::integral, 24, false, 0},
    {TypeClass::integral, 8, true, 0},   {TypeClass::integral, 16, true, 0},
    {TypeClass::integral, 32, true, 0},  {TypeClass::integral, 24, true, 0},
    {TypeClass::integral, 8, false, 0},  {TypeClass::integral, 8, false, 0},
    {TypeClass::integral, 8, false, 0},  {TypeClass::floating, 32, true, 0},
    {TypeClass::floating, 32, true, 0},  {TypeClass::pointer, 16, false, 16},
    {TypeClass::pointer, 32, false, 32}, {TypeClass::pointer, 16, false, 16},
    {TypeClass::pointer, 16, false, 16}, {TypeClass::pointer, 24, false, 16},
};

TEST(values_table, SingletonsInCreationOrder) {
  for (int i = 0; i < type_object_count; ++i) {
    SCOPED_TRACE(i);
    const SsAbstractType& t = type_object(static_cast<TypeObject>(i));
    const SingletonRow& row = singleton_rows[i];
    EXPECT_EQ(t.type_class(), row.type_class);
    EXPECT_EQ(t.width(), row.width);
    EXPECT_EQ(t.is_signed(), row.is_signed);
    if (row.type_class == TypeClass::pointer) {
      const auto* diff = static_cast<const SsPlainPointerType&>(t).difference_type();
      EXPECT_EQ(diff->width(), row.difference_width);
      EXPECT_TRUE(diff->is_signed());
    }
    if (row.type_class == TypeClass::floating) {
      const auto& f = static_cast<const SsFloatType&>(t);
      EXPECT_EQ(f.exponent_bits(), 8);
      EXPECT_TRUE(f.has_subnormals());
      EXPECT_EQ(f.rounding_mode(), 1);
    }
  }
}

struct CodeRow {
  int code;
  TypeObject object;
  int width_bits;
  int code_of_value;
};

TEST(values_table, LookupByTypeCode) {
  const CodeRow rows[] = {
      {1, TypeObject::unsigned_char, 8, 1},   {2, TypeObject::signed_char, 8, 2},
      {3, TypeObject::unsigned_short, 16, 3}, {4, TypeObject::signed_short, 16, 4},
      {5, TypeObject::unsigned_short, 16, 3}, {6, TypeObject::signed_short, 16, 4},
      {7, TypeObject::unsigned_long, 32, 7},  {8, TypeObject::signed_long, 32, 8},
      {9, TypeObject::float_type, 32, 9},     {10, TypeObject::double_type, 32, 10},
      {11, TypeObject::unsigned_long, 32, 7}, {45, TypeObject::unsigned_long, 0, 7},
      {46, TypeObject::unsigned_long, 0, 7},  {47, TypeObject::boolean, 8, 47},
      {48, TypeObject::wide_char, 8, 48},     {54, TypeObject::plain_char, 8, 54},
      {23, TypeObject::unsigned_long, 16, 7}, {32, TypeObject::unsigned_long, 24, 7},
      {99, TypeObject::unsigned_long, 0, 7},  {0x10001, TypeObject::unsigned_char, 8, 1},
  };
  for (const CodeRow& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(type_object_by_code(row.code), &type_object(row.object));
    EXPECT_EQ(type_width_bits(row.code), row.width_bits);
    EXPECT_EQ(type_code_of_value(SsValue(type_object_by_code(row.code))), row.code_of_value);
  }
  EXPECT_EQ(type_code_of_value(SsValue(&type_object(TypeObject::signed_24bit))), 0);
}

TEST(values_table, AddressCodeFollowsTheMmuAtEachLookup) {
  // Without an engine the memory is the flat 64 KB.
  EXPECT_EQ(type_object_by_code(14), &type_object(TypeObject::address16));
  rimz80::Engine engine;
  rimz80::set_current_engine_E00(&engine);
  engine.settings.mmu = false;
  EXPECT_EQ(type_object_by_code(14), &type_object(TypeObject::address16));
  EXPECT_EQ(type_width_bits(14), 16);
  engine.settings.mmu = true;
  EXPECT_EQ(type_object_by_code(14), &type_object(TypeObject::address32));
  EXPECT_EQ(type_width_bits(14), 24);
  EXPECT_EQ(type_code_of_value(SsValue(type_object_by_code(14))), 14);
  rimz80::set_current_engine_E00(nullptr);
  EXPECT_EQ(type_width_bits(14), 16);
}

TEST(values_table, MemoryKinds) {
  const struct {
    int kind;
    TypeObject object;
    int kind_back;
  } rows[] = {{0, TypeObject::pointer_kind0, 0}, {8, TypeObject::pointer_kind8, 8},
              {9, TypeObject::pointer_kind9, 9}, {3, TypeObject::pointer_kind0, 0}};
  for (const auto& row : rows) {
    const SsAbstractType* t = pointer_type_by_memory_kind(row.kind);
    EXPECT_EQ(t, &type_object(row.object));
    EXPECT_EQ(memory_kind_of_value(SsValue(t)), row.kind_back);
    EXPECT_EQ(type_code_of_value(SsValue(t)), 15);
  }
  EXPECT_EQ(memory_kind_of_value(integer(long_code, 1)), 0);
  EXPECT_EQ(default_integral_type(42), &type_object(TypeObject::unsigned_char));
  EXPECT_EQ(plain_type_of_value(integer(long_code, 1)), 0);
  EXPECT_EQ(forward_aggregate_word("s", 12), 0u);
  prepare_type_table();
  EXPECT_TRUE(type_table_prepared());
}

// Entries up to 10^32 fit the 128 bits exactly; the larger ones must agree
// with the square of the entry below to a few units of the last bit.
TEST(values_table, PowerTableEntries) {
  const fp::Format format = fp::format_of(static_cast<const SsFloatType&>(type_object(TypeObject::float_type)));
  fp::Image exact;
  fp::from_integer(exact, 10);
  for (int k = 0; k < power_table_size; ++k) {
    SCOPED_TRACE(k);
    const fp::Image entry = power_of_ten(k);
    EXPECT_EQ(entry.m[0] & 0xFFFF, 0u);  // rounding room clear
    if (k <= 5) {
      EXPECT_EQ(entry.e, exact.e);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(entry.m[i], exact.m[i]);
      std::uint32_t flags = 0;
      fp::multiply_core(exact, exact, flags, format, true);
      if (k < 5) {
        EXPECT_EQ(flags, 0u);  // 10^64 no longer fits
      }
    }
    if (k == 0) continue;
    fp::Image square = power_of_ten(k - 1);
    std::uint32_t flags = 0;
    fp::multiply_core(square, power_of_ten(k - 1), flags, format, true);
    EXPECT_EQ(square.e, entry.e);
    const std::uint64_t a = (std::uint64_t{square.m[1]} << 32) | square.m[0];
    const std::uint64_t b = (std::uint64_t{entry.m[1]} << 32) | entry.m[0];
    EXPECT_EQ(square.m[4], entry.m[4]);
    EXPECT_EQ(square.m[3], entry.m[3]);
    EXPECT_EQ(square.m[2], entry.m[2]);
    EXPECT_LE(a > b ? a - b : b - a, std::uint64_t{8} << 16);
  }
}

}  // namespace
}  // namespace debugger::test
