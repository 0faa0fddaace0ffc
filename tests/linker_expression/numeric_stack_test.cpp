// The numeric expression stack: values, wrap, the relocatable and unknown
// flags, the checks of illegal address arithmetic and the stack errors.
#include <gtest/gtest.h>

#include "expression_fixture.h"
#include "linker/driver/memory_types.h"
#include "linker/input/segment_types.h"
#include "linker/placement/stack_m10.h"

namespace {

using expression_test::capture;
using expression_test::contains;
using linker::AreaAddress;
using linker::CheckedInt64;
using linker::stack_M10;
using linker::VoArea;

// Drives stack_M10 directly, without an interpreter: a test pushes numbers, addresses or unknown
// values, applies operations and reads the result through At, where index 0 is the top. Two kinds
// of failure are kept apart. Illegal address arithmetic leaves the run going; it marks the stack
// invalid and stores a text that IsValid and GetText show afterwards. An empty stack, a number
// that does not fit, a wrong operator or the use of an invalid address ends the run with status 3,
// so those operations run inside capture, which hands back the status and the output.
constexpr std::int32_t kCode = linker::OgSegmentConstants::CODE;

// The 64-bit parameter lets a case write the same 32-bit word either as 0xFFFFFFFF or as -1.
CheckedInt64 num(std::int64_t v) { return CheckedInt64::FromSigned64(v); }
AreaAddress addr(std::int64_t offset, VoArea area) { return AreaAddress(num(offset), area); }
// An area made from the segment kind alone, without a name. The tests count on the difference:
// multiplying an address or reading its value is tested as an error on a named area, and AND
// 0x12345678 is accepted here although it would be refused for an area declared with 16 bits.
VoArea code_area() { return VoArea::FromKind(kCode); }
// The default name must match the one MaskingAddresses declares with 16 bits. Different names such
// as "A" and "B" give areas whose addresses may not be subtracted from or compared with each
// other.
VoArea named_area(const char* name = "ROM") { return VoArea::Get(kCode, name); }

class NumericStackTest : public expression_test::ExpressionTest {};

// The result is unsigned so that a row states the bit pattern of the word; negative results are
// written through a cast, for example -15 as 0xFFFFFFF1.
struct BinaryCase {
  const char* name;
  std::int64_t left;
  std::int64_t right;
  std::int32_t op;
  std::uint32_t result;
};

// Plain numbers: every operator, the wrap of 32-bit arithmetic and the
// host-trapping corners (division by zero, INT_MIN / -1).
TEST_F(NumericStackTest, BinaryOperatorsOnPlainNumbers) {
  // Results are taken modulo 2^32: 0xFFFFFFFF + 2 is 0x100000001 and leaves 1, and 0x10000 *
  // 0x10001 is 0x100010000 and leaves 0x10000. Division truncates toward zero, so -7 / 2 is -3
  // with remainder -1. Dividing by zero gives a word of all ones and remainder 0. Shift counts of
  // 32 and more are undefined for a C++ shift of a 32-bit value, so the stack has to define them:
  // a right shift fills with the sign, a left shift gives 0.
  const BinaryCase cases[] = {
      {"plus wraps", 0xFFFFFFFF, 2, linker::kBinaryPlus, 1},
      {"minus wraps", 0, 1, linker::kBinaryMinus, 0xFFFFFFFF},
      {"mul keeps low bits", 0x10000, 0x10001, linker::kBinaryMul, 0x10000},
      {"mul negative", -3, 5, linker::kBinaryMul, static_cast<std::uint32_t>(-15)},
      {"7 / 0", 7, 0, linker::kBinaryDiv, 0xFFFFFFFF},
      {"7 % 0", 7, 0, linker::kBinaryMod, 0},
      {"-7 / 2", -7, 2, linker::kBinaryDiv, static_cast<std::uint32_t>(-3)},
      {"-7 % 2", -7, 2, linker::kBinaryMod, static_cast<std::uint32_t>(-1)},
      {"INT_MIN / -1", -0x80000000LL, -1, linker::kBinaryDiv, 0x80000000},
      {"INT_MIN % -1", -0x80000000LL, -1, linker::kBinaryMod, 0},
      {"and", 0xF0F0, 0xFF00, linker::kBinaryAnd, 0xF000},
      {"or", 0xF0F0, 0x0F00, linker::kBinaryOr, 0xFFF0},
      {"xor", 0xF0F0, 0xFF00, linker::kBinaryXor, 0x0FF0},
      {"signed gt", -1, 1, linker::kBinaryGt, 0},
      {"unsigned gt", -1, 1, linker::kBinaryUgt, 1},
      {"signed ge equal", 5, 5, linker::kBinaryGe, 1},
      {"unsigned ge", 1, -1, linker::kBinaryUge, 0},
      {"signed lt", -1, 1, linker::kBinaryLt, 1},
      {"unsigned lt", -1, 1, linker::kBinaryUlt, 0},
      {"signed le", 2, 1, linker::kBinaryLe, 0},
      {"unsigned le", 1, -1, linker::kBinaryUle, 1},
      {"eq", 3, 3, linker::kBinaryEq, 1},
      {"ne", 3, 3, linker::kBinaryNe, 0},
      {"logical and", 2, 0, linker::kBinaryLogicalAnd, 0},
      {"logical or", 0, 9, linker::kBinaryLogicalOr, 1},
      {"logical xor both", 4, 9, linker::kBinaryLogicalXor, 0},
      {"logical xor one", 0, 9, linker::kBinaryLogicalXor, 1},
      {"shr arithmetic", -16, 2, linker::kBinaryShiftRight, static_cast<std::uint32_t>(-4)},
      {"shr by 32 negative", -16, 32, linker::kBinaryShiftRight, 0xFFFFFFFF},
      {"shr by 40 positive", 16, 40, linker::kBinaryShiftRight, 0},
      {"shl", 1, 31, linker::kBinaryShiftLeft, 0x80000000},
      {"shl by 32", 1, 32, linker::kBinaryShiftLeft, 0},
      {"shl by 0", 7, 0, linker::kBinaryShiftLeft, 7},
  };
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    stack_M10 stack;
    // The left operand goes in first and the right one ends on top. Swapping the two pushes would
    // turn 0 - 1 into 1 - 0 and break each row whose operator is not commutative.
    stack.PushNumber(num(c.left));
    stack.PushNumber(num(c.right));
    stack.DoBinary(c.op);
    // ASSERT and not EXPECT, because the lines below read At(0) and make sense only if both
    // operands were replaced by one result.
    ASSERT_EQ(stack.Size(), 1u);
    EXPECT_EQ(static_cast<std::uint32_t>(stack.At(0).value), c.result);
    EXPECT_TRUE(stack.At(0).known);
    EXPECT_FALSE(stack.At(0).relocatable);
    // Holds for the division by zero rows as well: they yield a known value and do not count as an
    // error of the stack.
    EXPECT_TRUE(stack.IsValid());
  }
}

TEST_F(NumericStackTest, UnaryOperators) {
  struct UnaryCase {
    std::int64_t value;
    std::int32_t op;
    std::uint32_t result;
  };
  // Negating INT_MIN wraps back to the same word. The high word is taken without sign extension,
  // so -1 gives 0xFFFF and not 0xFFFFFFFF. kUnaryTest reduces a value to 0 or 1, as -3 shows, and
  // kUnaryNot gives the opposite.
  const UnaryCase cases[] = {
      {5, linker::kUnaryNeg, static_cast<std::uint32_t>(-5)},
      {-0x80000000LL, linker::kUnaryNeg, 0x80000000},
      {0, linker::kUnaryNot, 1},
      {7, linker::kUnaryNot, 0},
      {0x0F0F0F0F, linker::kUnaryBitNot, 0xF0F0F0F0},
      {0x12345678, linker::kUnaryLowWord, 0x5678},
      {-1, linker::kUnaryHighWord, 0xFFFF},
      {0x12345678, linker::kUnaryHighWord, 0x1234},
      {0, linker::kUnaryTest, 0},
      {-3, linker::kUnaryTest, 1},
  };
  for (const UnaryCase& c : cases) {
    stack_M10 stack;
    stack.PushNumber(num(c.value));
    stack.DoUnary(c.op);
    // The stored value is signed, so it is cast before being compared with the unsigned bit
    // pattern.
    EXPECT_EQ(static_cast<std::uint32_t>(stack.At(0).value), c.result)
        << "op " << c.op << " on " << c.value;
  }
}

// The two directions are treated differently. Values above the signed range are cut to their low
// 32 bits, so 2^32 + 5 becomes 5 and 0xFFFFFFFF becomes -1, while a value below -2^31 is refused
// and ends the run.
TEST_F(NumericStackTest, PushNumberTakesTheWordModulo2To32) {
  const struct {
    std::int64_t value;
    std::int32_t word;
  } cases[] = {{0xFFFFFFFF, -1}, {(1LL << 32) + 5, 5}, {-5, -5}, {-0x80000000LL, INT32_MIN}};
  for (const auto& c : cases) {
    stack_M10 stack;
    stack.PushNumber(num(c.value));
    EXPECT_EQ(stack.At(0).value, c.word) << c.value;
    EXPECT_TRUE(stack.At(0).known);
  }
  const auto outcome = capture([] {
    stack_M10 stack;
    // One below INT32_MIN, the first value that is refused. The LL suffix matters: without it the
    // literal is a 32-bit unsigned int and its negation would be 0x7FFFFFFF, which fits.
    stack.PushNumber(num(-(0x80000001LL)));
  });
  EXPECT_EQ(outcome.status, 3);
  EXPECT_TRUE(contains(outcome.output,
                       "Value too large to be represented as a signed 32-bit quantity."));
}

TEST_F(NumericStackTest, UnknownValuesMakeResultsUnknown) {
  stack_M10 stack;
  stack.PushUnknown();
  stack.PushNumber(num(3));
  stack.DoBinary(linker::kBinaryPlus);
  EXPECT_FALSE(stack.At(0).known);
  EXPECT_EQ(stack.At(0).value, 3);  // unknown flows as 0
  stack.PushNumber(num(1));
  stack.DoBinary(linker::kBinaryMul);
  // The flag survives a further operation with a known operand. The word is still 3, outside
  // 100..200, yet the range check below passes because an unknown value cannot be judged.
  EXPECT_FALSE(stack.At(0).known);
  EXPECT_TRUE(stack.TopInRange(100, 200));  // whatever the bounds
  // Unknown is a property of an element, not an error of the stack.
  EXPECT_TRUE(stack.IsValid());
}

// Each block has its own stack, because the invalid mark and its text stay with a stack after the
// operation that set them. The area decides the outcome: adding a number or subtracting the
// address from a number keeps it, the sum or difference of two addresses drops it, and mixing two
// areas is an error.
TEST_F(NumericStackTest, AddressArithmetic) {
  {  // address + number stays relocatable
    stack_M10 stack;
    stack.PushRelocatable(addr(0x100, code_area()));
    stack.PushNumber(num(4));
    stack.DoBinary(linker::kBinaryPlus);
    EXPECT_TRUE(stack.At(0).relocatable);
    // The offset is held as a CheckedInt64 beside the 32-bit value; here it is 0x100 + 4. Pop
    // joins it with the area into an address again.
    EXPECT_EQ(stack.At(0).offset, num(0x104));
    EXPECT_EQ(stack.Pop(), addr(0x104, code_area()));
  }
  {  // address + address is a plain number
    stack_M10 stack;
    stack.PushRelocatable(addr(0x100, code_area()));
    stack.PushRelocatable(addr(0x20, code_area()));
    stack.DoBinary(linker::kBinaryPlus);
    EXPECT_FALSE(stack.At(0).relocatable);
    // 0x100 + 0x20: the offsets are added and the area is lost.
    EXPECT_EQ(stack.At(0).value, 0x120);
  }
  {  // distance in one canonical area
    stack_M10 stack;
    stack.PushRelocatable(addr(0x180, code_area()));
    stack.PushRelocatable(addr(0x100, code_area()));
    stack.DoBinary(linker::kBinaryMinus);
    EXPECT_FALSE(stack.At(0).relocatable);
    EXPECT_TRUE(stack.At(0).known);
    // 0x180 - 0x100: within one area the unknown base cancels out, so the distance is a known
    // number.
    EXPECT_EQ(stack.At(0).value, 0x80);
    EXPECT_TRUE(stack.IsValid());
  }
  {  // two areas
    stack_M10 stack;
    stack.PushRelocatable(addr(0x180, named_area("A")));
    stack.PushRelocatable(addr(0x100, named_area("B")));
    stack.DoBinary(linker::kBinaryMinus);
    EXPECT_FALSE(stack.IsValid());
    EXPECT_EQ(stack.GetText(),
              "Illegal address arithmetic: Subtracting addresses from different relocation areas");
    // The operation still leaves one element, marked unknown, so the stack depth stays right for
    // the operations that follow.
    EXPECT_FALSE(stack.At(0).known);
    EXPECT_FALSE(stack.At(0).relocatable);
  }
  {  // 5 - address
    stack_M10 stack;
    stack.PushNumber(num(5));
    stack.PushRelocatable(addr(0x100, code_area()));
    stack.DoBinary(linker::kBinaryMinus);
    EXPECT_TRUE(stack.At(0).relocatable);
    EXPECT_EQ(stack.At(0).area, code_area());
    // 5 - 0x100 is -251. The offset is expected as the unsigned word 0xFFFFFF05, so the unsigned
    // subtraction here wraps on purpose and a signed -251 would not match.
    EXPECT_EQ(stack.At(0).offset, CheckedInt64::FromUnsigned32(5u - 0x100u));
  }
  {  // comparing addresses: one area allowed, two areas not
    stack_M10 stack;
    stack.PushRelocatable(addr(0x180, code_area()));
    stack.PushRelocatable(addr(0x100, code_area()));
    stack.DoBinary(linker::kBinaryUgt);
    EXPECT_EQ(stack.At(0).value, 1);
    EXPECT_FALSE(stack.At(0).relocatable);
    EXPECT_TRUE(stack.IsValid());
    // The result 1 of the first comparison stays underneath; the second comparison takes just the
    // two new addresses.
    stack.PushRelocatable(addr(0x180, named_area("A")));
    stack.PushRelocatable(addr(0x100, named_area("B")));
    stack.DoBinary(linker::kBinaryEq);
    EXPECT_EQ(stack.GetText(),
              "Illegal address arithmetic: Comparing addresses from different relocation areas");
  }
  {  // other operators on an address of a named area
    stack_M10 stack;
    stack.PushRelocatable(addr(0x10, named_area()));
    stack.PushNumber(num(2));
    stack.DoBinary(linker::kBinaryMul);
    EXPECT_FALSE(stack.IsValid());
    EXPECT_EQ(stack.GetText(),
              "Illegal address arithmetic: Operation not supported for relocatable values");
    // The product 0x10 * 2 is computed in spite of the error. A caller that looked at the value
    // alone would miss it and has to ask IsValid.
    EXPECT_EQ(stack.At(0).value, 0x20);
  }
  {  // reading the value of a named-area address
    stack_M10 stack;
    stack.PushRelocatable(addr(0x10, named_area()));
    // TopValue returns the offset as a plain number and records the error as a side effect, so the
    // text is read after it.
    EXPECT_EQ(stack.TopValue(), 0x10);
    EXPECT_EQ(stack.GetText(), "Illegal use of the value of a relocatable address");
  }
  {  // a part without an address pushes an unknown, non-relocatable value
    stack_M10 stack;
    // A default VoArea stands for no area. The offset 0x10 does not make the element known.
    stack.PushRelocatable(addr(0x10, VoArea()));
    EXPECT_FALSE(stack.At(0).known);
    EXPECT_FALSE(stack.At(0).relocatable);
  }
}

// M = 2^bits - 1: a mask keeps an address relocatable only when it lies
// below M (or, for AND, above NOT M); M <= v <= NOT M is an error.
TEST_F(NumericStackTest, MaskingAddresses) {
  struct MaskCase {
    const char* name;
    bool named;
    std::int32_t op;
    std::uint32_t mask;
    // Gives the order of the two operands; the mask rule has to hold whichever side the address is
    // on.
    bool mask_on_left;
    bool relocatable;
    const char* error;  // null: the stack stays valid
  };
  const char* and_error =
      "Illegal address arithmetic: Binary AND value outside relocation area alignment";
  const char* or_error =
      "Illegal address arithmetic: Binary OR value outside relocation area alignment";
  const char* xor_error =
      "Illegal address arithmetic: Binary XOR value outside relocation area alignment";
  // With 16 bits M is 0xFFFF and NOT M is 0xFFFF0000. AND 0x00FF lies below M and AND 0xFFFF8000
  // above NOT M, so both keep the address; 0xFFFF and 0xFFFF0000 are the two ends of the forbidden
  // range and fail. OR and XOR have no upper escape, so XOR 0x10000 fails. The unnamed rows fit M
  // = 0xFFFFFFFF: NOT M is then 0, no AND mask can fall into the range, and OR 0xFFFFFFFF is equal
  // to M.
  const MaskCase cases[] = {
      {"16-bit AND 0x00FF", true, linker::kBinaryAnd, 0x00FF, false, true, nullptr},
      {"16-bit AND 0x00FF, mask first", true, linker::kBinaryAnd, 0x00FF, true, true, nullptr},
      {"16-bit AND 0x0000FFFF", true, linker::kBinaryAnd, 0x0000FFFF, false, false, and_error},
      {"16-bit AND 0xFFFF0000 (NOT M)", true, linker::kBinaryAnd, 0xFFFF0000, false, false,
       and_error},
      {"16-bit AND 0xFFFF8000", true, linker::kBinaryAnd, 0xFFFF8000, false, true, nullptr},
      {"16-bit OR 0xFFFF", true, linker::kBinaryOr, 0xFFFF, false, false, or_error},
      {"16-bit OR 0x1", true, linker::kBinaryOr, 0x1, true, true, nullptr},
      {"16-bit XOR 0x10000", true, linker::kBinaryXor, 0x10000, false, false, xor_error},
      {"unnamed AND 0xFFFFFFFF", false, linker::kBinaryAnd, 0xFFFFFFFF, false, true, nullptr},
      {"unnamed AND 0x12345678", false, linker::kBinaryAnd, 0x12345678, false, true, nullptr},
      {"unnamed OR 0xFFFFFFFF", false, linker::kBinaryOr, 0xFFFFFFFF, false, false, or_error},
  };
  // The 16 is the number of bits behind M for the named rows, so the declaration has to come
  // before the loop.
  linker::declare_relocation_area("ROM", named_area(), 16);
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    const VoArea area = c.named ? named_area() : code_area();
    stack_M10 stack;
    // Just one of the two conditional pushes runs, so the operator finds exactly one address and
    // one mask.
    if (c.mask_on_left) stack.PushNumber(CheckedInt64::FromUnsigned32(c.mask));
    stack.PushRelocatable(addr(0x1234, area));
    if (!c.mask_on_left) stack.PushNumber(CheckedInt64::FromUnsigned32(c.mask));
    stack.DoBinary(c.op);
    ASSERT_EQ(stack.Size(), 1u);
    const linker::StackValue& result = stack.At(0);
    EXPECT_EQ(result.relocatable, c.relocatable);
    EXPECT_EQ(stack.IsValid(), c.error == nullptr);
    if (c.error != nullptr) {
      EXPECT_EQ(stack.GetText(), c.error);
    }
    // The word is computed even when the mask is refused: 0x1234 & 0x00FF is 0x34, 0x1234 | 0xFFFF
    // is 0xFFFF and 0x1234 ^ 0x10000 is 0x11234.
    std::uint32_t expected = 0x1234;
    if (c.op == linker::kBinaryAnd) expected &= c.mask;
    if (c.op == linker::kBinaryOr) expected |= c.mask;
    if (c.op == linker::kBinaryXor) expected ^= c.mask;
    EXPECT_EQ(static_cast<std::uint32_t>(result.value), expected);
    // Area and offset are compared only for results that are still addresses.
    if (c.relocatable) {
      EXPECT_EQ(result.area, area);
      EXPECT_EQ(result.offset, CheckedInt64::FromUnsigned32(expected));
    }
  }
}

TEST_F(NumericStackTest, ElementOperations) {
  auto values = [](const stack_M10& stack) {
    std::vector<std::int32_t> out;
    // At counts from the top, so going down from Size() - 1 to 0 lists the bottom first. The test
    // comes before the decrement, which ends the loop at 0 without wrapping the unsigned index and
    // gives an empty list for an empty stack.
    for (std::size_t d = stack.Size(); d-- > 0;) out.push_back(stack.At(d).value);
    return out;  // bottom first
  };
  auto filled = [](std::initializer_list<int> items) {
    stack_M10 stack;
    for (int v : items) stack.PushNumber(num(v));
    return stack;
  };
  {
    stack_M10 s = filled({1, 2, 3, 4});
    // Bit n of the mask removes the element n places below the top. 5 has bits 0 and 2 set, which
    // removes 4 and 2 and leaves 1 and 3. The places are those before the call; they do not shift
    // as elements go.
    s.RemoveByMask(5);
    EXPECT_EQ(values(s), (std::vector<std::int32_t>{1, 3}));
  }
  {
    stack_M10 s = filled({1, 2, 3});
    s.RemoveByMask(3);
    EXPECT_EQ(values(s), (std::vector<std::int32_t>{1}));
  }
  {
    stack_M10 s = filled({1, 2});
    // Bit 3 names a fourth element, which a stack of two does not have; such bits are ignored and
    // are no stack error.
    s.RemoveByMask(8);
    EXPECT_EQ(values(s), (std::vector<std::int32_t>{1, 2}));
  }
  {
    stack_M10 s = filled({7, 10, 20, 0});
    // The top is the condition. Zero keeps the lower of the two values under it, 10, and nonzero
    // keeps the upper one, 20 in the second case. Three elements become one, and the 7 below is
    // not touched.
    s.Select();
    EXPECT_EQ(values(s), (std::vector<std::int32_t>{7, 10}));
    s = filled({10, 20, 1});
    s.Select();
    EXPECT_EQ(values(s), (std::vector<std::int32_t>{20}));
  }
  {
    stack_M10 s = filled({0x11223344});
    // Byte 0 is the lowest. An index outside 0..3 falls back to byte 0 and is not taken modulo 4,
    // under which -1 would select byte 3 and give 0x11.
    s.TopByte(4);
    EXPECT_EQ(s.At(0).value, 0x44);
    s = filled({0x11223344});
    s.TopByte(-1);
    EXPECT_EQ(s.At(0).value, 0x44);
    s = filled({0x11223344});
    s.TopByte(3);
    EXPECT_EQ(s.At(0).value, 0x11);
  }
  {
    stack_M10 s = filled({1, 2, 3});
    s.Swap();
    EXPECT_EQ(values(s), (std::vector<std::int32_t>{1, 3, 2}));
    // Pick counts from 0 at the top, so 2 copies the 1 at the bottom and leaves the original in
    // place.
    s.Pick(2);
    EXPECT_EQ(values(s), (std::vector<std::int32_t>{1, 3, 2, 1}));
    s.Store(1);  // the top over the element one below the new top
    EXPECT_EQ(values(s), (std::vector<std::int32_t>{1, 1, 2}));
    s.Dup();
    EXPECT_EQ(values(s), (std::vector<std::int32_t>{1, 1, 2, 2}));
  }
  {
    stack_M10 s = filled({0x81});
    s.ShiftTopLeft(4);
    EXPECT_EQ(s.At(0).value, 0x810);
    s.ShiftTopRight(8);
    EXPECT_EQ(s.At(0).value, 0x8);
    s = filled({-1});
    // Differs from kBinaryShiftRight, which copies the sign: an arithmetic shift would leave -1
    // here.
    s.ShiftTopRight(28);  // logical
    EXPECT_EQ(s.At(0).value, 0xF);
  }
  {
    stack_M10 s;
    s.PushRelocatable(addr(0x1234, code_area()));
    // Taking a byte turns the address into a plain number, 0x12 out of 0x1234.
    s.TopByte(1);
    EXPECT_FALSE(s.At(0).relocatable);
    EXPECT_EQ(s.At(0).value, 0x12);
  }
}

TEST_F(NumericStackTest, DatePartsReadTheLinkTime) {
  // Six different values, so that each selector from 1 to 6 can be told from the others. Selectors
  // outside that range, 0 and 9 in the table, give the first field.
  linker::set_link_time({5, 4, 3, 2, 1, 70});
  const struct {
    std::int32_t selector;
    std::int32_t value;
  } cases[] = {{1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}, {6, 70}, {0, 5}, {9, 5}};
  for (const auto& c : cases) {
    stack_M10 s;
    s.PushNumber(num(c.selector));
    // The selector is replaced by the date part, hence the size of 1 below.
    s.PushDatePart();
    ASSERT_EQ(s.Size(), 1u);
    EXPECT_EQ(s.At(0).value, c.value) << c.selector;
  }
  stack_M10 s;
  // Needs no selector and pushes the sixth field, the same one selector 6 reads.
  s.PushYear();
  EXPECT_EQ(s.PopValue(), 70);
}

TEST_F(NumericStackTest, CopyCarriesElementsStatusAndText) {
  stack_M10 original;
  original.PushRelocatable(addr(1, named_area("A")));
  original.PushRelocatable(addr(1, named_area("B")));
  // Subtracting across areas is used to get a stack with an error status and a text, since a copy
  // of a valid stack would show neither. The unknown result and the 9 make up the size of 2.
  original.DoBinary(linker::kBinaryMinus);
  original.PushNumber(num(9));
  stack_M10 copy(original);
  EXPECT_EQ(copy.Size(), 2u);
  EXPECT_FALSE(copy.IsValid());
  EXPECT_EQ(copy.GetText(), original.GetText());
  // Dropping from the copy must not shorten the original, so the two may not share their elements.
  copy.Drop();
  EXPECT_EQ(original.Size(), 2u);
  stack_M10 assigned;
  assigned = original;
  EXPECT_EQ(assigned.At(0).value, 9);
  EXPECT_FALSE(assigned.IsValid());
}

TEST_F(NumericStackTest, EmptyStackIsError63) {
  // Each entry needs at least one element and has to check the depth before it reads anything. The
  // operations that take arguments get simple ones, as the check comes first.
  const std::function<void(stack_M10&)> operations[] = {
      [](stack_M10& s) { s.TopValue(); },       [](stack_M10& s) { s.Drop(); },
      [](stack_M10& s) { s.Pop(); },            [](stack_M10& s) { s.DoUnary(0); },
      [](stack_M10& s) { s.DoBinary(0); },      [](stack_M10& s) { s.Swap(); },
      [](stack_M10& s) { s.Pick(1); },          [](stack_M10& s) { s.Store(0); },
      [](stack_M10& s) { s.TopInRange(0, 1); }, [](stack_M10& s) { s.Select(); },
  };
  for (const auto& operation : operations) {
    const auto outcome = capture([&] {
      stack_M10 s;
      s.PushNumber(num(1));  // one element: too few for every operation below
      // The element is dropped again, so the operation meets a stack that has held a value and is
      // empty now.
      s.Drop();
      operation(s);
    });
    EXPECT_EQ(outcome.status, 3);
    EXPECT_TRUE(contains(outcome.output,
                         "Error[e63]: Trying to pop an empty stack in module m ( m.r01 )"))
        << outcome.output;
  }
}

TEST_F(NumericStackTest, NegativeShiftCountIsError113) {
  const auto outcome = capture([] {
    stack_M10 s;
    s.PushNumber(num(1));
    // A negative count is undefined for a C++ shift, so it must be refused before the shift. It is
    // reported as a corrupt input file, with the module's name.
    s.ShiftTopLeft(-1);
  });
  EXPECT_EQ(outcome.status, 3);
  EXPECT_TRUE(contains(outcome.output,
                       "Corrupt input file: \"Negative shift count in VORDA stack op\" in module m"))
      << outcome.output;
}

TEST_F(NumericStackTest, UsingAnInvalidAddressEndsTheRun) {
  // Takes a copy of the current services, replaces one hook and installs the result, so the other
  // hooks stay as they were.
  linker::ExpressionServices services = linker::expression_services();
  services.invalid_address_context = [] {
    // These values return in the expected text: part 3 as 0003 and the two offsets as eight hex
    // digits.
    linker::InvalidAddressContext where;
    where.module_name = "m";
    where.file_name = "m.r01";
    where.part_number = 3;
    where.current_address = addr(0x1234, code_area());
    where.part_start = addr(0x1200, code_area());
    return where;
  };
  linker::set_expression_services(services);
  stack_M10 moved;
  moved.PushInvalidAddress();
  // The 1 is there so that Swap has two elements; the swap brings the invalid address back to the
  // top, and Dup copies it.
  moved.PushNumber(num(1));
  moved.Swap();  // moving it around is allowed
  moved.Dup();
  // Asking for the value is what triggers the report, not the push or the moves before it.
  const auto outcome = capture([&] { moved.PopValue(); });
  EXPECT_EQ(outcome.status, 3);
  EXPECT_TRUE(contains(outcome.output,
                       "In function: stack_M10\nDiagnostic: Address calculation needed to use an "
                       "invalid address\nModule     : 'm'(m.r01)\nsegment no : 0003\n"
                       "address    : 00001234\nseg address: 00001200\n\nThis problem is likely"))
      << outcome.output;
}

TEST_F(NumericStackTest, InternalErrors) {
  const struct {
    std::function<void()> body;
    const char* text;
  } cases[] = {
      {[] { stack_M10().PushString("x"); }, "Attempting to push string on VORDA stack"},
      {[] {
         // Two operands are pushed so that the depth check passes and the unknown operator code 23
         // is what gets reported. The unary case below needs one operand for the same reason.
         stack_M10 s;
         s.PushNumber(num(1));
         s.PushNumber(num(1));
         s.DoBinary(23);
       },
       "In function: stack_M10::DoBinary\nDiagnostic: Wrong operation"},
      {[] {
         stack_M10 s;
         s.PushNumber(num(1));
         s.DoUnary(6);
       },
       "In function: stack_M10::DoUnary\nDiagnostic: Wrong operation"},
  };
  for (const auto& c : cases) {
    const auto outcome = capture(c.body);
    EXPECT_EQ(outcome.status, 3);
    EXPECT_TRUE(contains(outcome.output, c.text)) << outcome.output;
  }
}

}  // namespace
