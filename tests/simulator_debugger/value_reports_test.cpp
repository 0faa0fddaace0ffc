/*
 * Runs the typed-value operations in ways they must refuse and checks both the report and the
 * value that is left behind, then checks what the comparison operators answer. A table holds the
 * refused operations as small functions; one loop applies them to copies and compares the copies
 * with the originals. Text conversion, report prefixes, the output stream and copy assignment have
 * tests of their own. Reports are mostly gathered with a ReportCapture, which has to exist before
 * the operation under test. Its text lives in one shared string, so each loop pass constructs a
 * new capture to start from empty.
 */
#include <cstring>
#include "simulator/debugger/const_folding.h"
#include "values_test_support.h"

namespace debugger::test {
namespace {

// Every misuse writes its report and leaves the value as it was.
struct MisuseCase {
  // Whole text expected, compared with ==, so a second report, a missing one or an added newline
  // fails the row.
  const char* report;
  // Starting value and also the reference: the loop changes only a copy of it and compares the
  // copy with this afterwards.
  SsValue value;
  // A plain function pointer, so the lambdas in the table cannot capture. They can still use
  // float_one because it has namespace scope.
  void (*misuse)(SsValue& v);
};

// The image of 1.0: sign 0, exponent field 127, mantissa 0. It stands ahead of the table because
// the lambdas there name it.
const SsValue float_one = ieee(0x3F800000);

// Integral operands have to match in type exactly: a short added to a long is reported, not
// promoted, and so is an unsigned long used with a long. The sign-extension rows try bit numbers 0
// and 129. Some cast rows call the method through the type object of another value, so that v is
// not of the type the method expects: the long 5 goes to CastTo of the short type. The expected
// text does not always name the method called: DivAssign on a float with a long operand gives the
// addassign text.
const MisuseCase misuse_cases[] = {
    {"Const_Folding - Operand error integral add", integer(long_code, 5),
     [](SsValue& v) { v.type->AddAssign(v, integer(short_code, 1)); }},
    {"Const_Folding - Operand error integral sub", integer(short_code, 5),
     [](SsValue& v) { v.type->SubAssign(v, integer(ushort_code, 1)); }},
    {"Const_Folding - Operand error integral mul", integer(short_code, 5),
     [](SsValue& v) { v.type->MulAssign(v, float_one); }},
    {"Const_Folding - Operand error integral div", integer(long_code, 5),
     [](SsValue& v) { v.type->DivAssign(v, integer(short_code, 1)); }},
    {"Const_Folding - Operand error integral rem", integer(long_code, 5),
     [](SsValue& v) { v.type->RemAssign(v, integer(ulong_code, 1)); }},
    {"Const_Folding - Operand error integral shl", integer(long_code, 5),
     [](SsValue& v) { v.type->ShlAssign(v, float_one); }},
    {"Const_Folding - Operand error integral shr", integer(long_code, 5),
     [](SsValue& v) { v.type->ShrAssign(v, float_one); }},
    {"Const_Folding - Operand error integral and", integer(long_code, 5),
     [](SsValue& v) { v.type->AndAssign(v, integer(char_code, 1)); }},
    {"Const_Folding - Operand error integral or", integer(long_code, 5),
     [](SsValue& v) { v.type->OrAssign(v, integer(char_code, 1)); }},
    {"Const_Folding - Operand error integral xor", integer(long_code, 5),
     [](SsValue& v) { v.type->XorAssign(v, integer(char_code, 1)); }},
    {"Const_Folding - Operand error integral SignExtend funny bit", integer(short_code, 0x80),
     [](SsValue& v) { v.type->SignExtendAssign(v, 129); }},
    {"Const_Folding - Operand error integral SignExtend funny bit", integer(short_code, 0x80),
     [](SsValue& v) { v.type->SignExtendAssign(v, 0); }},
    {"Const_Folding - Internal error integral castTo", integer(long_code, 5),
     [](SsValue& v) { integer(short_code, 1).type->CastTo(v, integer(short_code, 1)); }},
    {"Const_Folding - Function error ComplementAssign", ieee(0x3F800000),
     [](SsValue& v) { v.type->ComplementAssign(v); }},
    {"Const_Folding - Function error SignExtendAssign", ieee(0x3F800000),
     [](SsValue& v) { v.type->SignExtendAssign(v, 8); }},
    {"Const_Folding - Function error RemAssign", ieee(0x3F800000),
     [](SsValue& v) { v.type->RemAssign(v, float_one); }},
    {"Const_Folding - Function error ShlAssign", ieee(0x3F800000),
     [](SsValue& v) { v.type->ShlAssign(v, float_one); }},
    {"Const_Folding - Operand error float addassign", ieee(0x3F800000),
     [](SsValue& v) { v.type->AddAssign(v, integer(long_code, 1)); }},
    {"Const_Folding - Operand error float addassign", ieee(0x3F800000),
     [](SsValue& v) { v.type->DivAssign(v, integer(long_code, 1)); }},
    {"Const_Folding - Internal error float castassign", integer(long_code, 5),
     [](SsValue& v) { float_one.type->CastAssign(v, float_one); }},
    {"Const_Folding - Internal error float castto oper2", integer(long_code, 5),
     [](SsValue& v) { float_one.type->CastTo(v, integer(long_code, 1)); }},
    {"Const_Folding - Operation error float ToValue", ieee(0x3F800000),
     [](SsValue& v) { std::uint32_t w; v.type->ToValue(v, w, 1); }},
    {"Const_Folding - Operation error integral ToValue", integer(long_code, 5),
     [](SsValue& v) { std::uint32_t w; v.type->ToValue(v, w, 4); }},
    {"Const_Folding - Operand error Plain pointer MulAssign", pointer(TypeObject::address16, 0x10),
     [](SsValue& v) { v.type->MulAssign(v, integer(short_code, 2)); }},
    {"Const_Folding - Operand error Plain pointer NegateAssign", pointer(TypeObject::address16, 0x10),
     [](SsValue& v) { v.type->NegateAssign(v); }},
    {"Const_Folding - Operand error Plain pointer XorAssign", pointer(TypeObject::address16, 0x10),
     [](SsValue& v) { v.type->XorAssign(v, integer(short_code, 2)); }},
    {"Const_Folding - Operand error plainpointer integral add", pointer(TypeObject::address16, 0x10),
     [](SsValue& v) { v.type->AddAssign(v, integer(long_code, 2)); }},
    {"Const_Folding - Operand error plainpointer integral add", pointer(TypeObject::address16, 0x10),
     [](SsValue& v) { v.type->AddAssign(v, integer(ushort_code, 2)); }},
    {"Const_Folding - Operand error plainpointer subassign plainpointer",
     pointer(TypeObject::address16, 0x10),
     [](SsValue& v) { v.type->SubAssign(v, pointer(TypeObject::address16, 1)); }},
    {"Const_Folding - Operand error plainpointer subassign integral", pointer(TypeObject::address16, 0x10),
     [](SsValue& v) { v.type->SubAssign(v, integer(char_code, 1)); }},
    {"Const_Folding - Internal error float castto oper1", pointer(TypeObject::address16, 0x10),
     [](SsValue& v) { v.type->CastAssign(v, float_one); }},
    {"Const_Folding - Internal error plainpointer castto", ieee(0x3F800000),
     [](SsValue& v) { v.type->CastAssign(v, pointer(TypeObject::address16, 1)); }},
    {"Const_Folding - Internal error plainpointer cast", integer(long_code, 5),
     [](SsValue& v) { pointer(TypeObject::address16, 1).type->CastAssign(v, integer(long_code, 1)); }},
    {"Const_Folding - Internal error integral cast", ieee(0x3F800000),
     [](SsValue& v) { integer(long_code, 1).type->CastAssign(v, integer(long_code, 1)); }},
};

TEST(values_misuse, ReportsAndLeavesValueUnchanged) {
  for (const MisuseCase& c : misuse_cases) {
    SCOPED_TRACE(c.report);
    // Constructed before the call, which empties the text left by the row before. Its destructor
    // puts the earlier output back at the end of every pass.
    ReportCapture reports;
    // The misuse works on this copy, so c.value still holds the starting state for the checks
    // below.
    SsValue v = c.value;
    c.misuse(v);
    EXPECT_EQ(reports.text(), c.report);
    // All five words are compared as text, so a change above the lowest word is noticed too, even
    // where the number itself fits in one word.
    EXPECT_EQ(words_of(v), words_of(c.value));
    EXPECT_EQ(v.flags, c.value.flags);
  }
}

// Two kinds of refusal are mixed here: a format that is not known ("u", "dd") with an ample size
// of 64, and a known format with a size of 29 or 255. A float printed with "x" goes through the
// integer routine, so its report says integer ToHexString.
TEST(values_misuse, TextErrorsLeaveBufferUntouched) {
  struct Case {
    SsValue value;
    const char* format;
    // The size ToString is told, which is not the real size of the array. The array has 300 bytes,
    // so even 255 stays inside it.
    std::size_t size;
    const char* report;
  } cases[] = {
      {integer(short_code, 1), "u", 64, "Const_Folding - Operation error integral ToString"},
      {integer(short_code, 1), "dd", 64, "Const_Folding - Operation error integral ToString"},
      {integer(short_code, 1), "d", 29, "Const_Folding - Operation error integral ToDecimalString"},
      {integer(short_code, 1), "d", 255, "Const_Folding - Operation error integral ToDecimalString"},
      {integer(short_code, 1), "b", 29, "Const_Folding - Operation error integer ToBinString"},
      {integer(short_code, 1), "o", 29, "Const_Folding - Operation error integer ToOctString"},
      {integer(short_code, 1), "X", 29, "Const_Folding - Operation error integer ToHexString"},
      {pointer(TypeObject::address16, 1), "u", 64, "Const_Folding - Operation error pointer ToString"},
      {ieee(0x3F800000), "u", 64, "Const_Folding - Operation error float ToString"},
      {ieee(0x3F800000), "d", 29, "Const_Folding - Operation error ToFloatString"},
      {ieee(0x3F800000), "x", 29, "Const_Folding - Operation error integer ToHexString"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ReportCapture reports;
    char buffer[300];
    // The fill makes a write visible: a digit, a sign or a lone terminating NUL at the start would
    // replace the '#'.
    std::memset(buffer, '#', sizeof buffer);
    c.value.type->ToString(c.value, buffer, c.size, c.format);
    EXPECT_EQ(reports.text(), c.report);
    EXPECT_EQ(buffer[0], '#');
  }
}

// Kind 0 writes nothing, even when a text is given. Kinds 1 to 4 choose their own word, and the
// values outside that range tried here, 7 and -1, both give "Error error". A null text is accepted
// and leaves the prefix with its trailing blank.
TEST(values_misuse, ReportPrefixes) {
  const struct {
    int kind;
    const char* text;
    const char* written;
  } cases[] = {
      {0, "x", ""},
      {1, "x", "Const_Folding - Internal error x"},
      {2, "x", "Const_Folding - Operand error x"},
      {3, "x", "Const_Folding - Operation error x"},
      {4, "x", "Const_Folding - Function error x"},
      {7, "x", "Const_Folding - Error error x"},
      {-1, nullptr, "Const_Folding - Error error "},
      {2, nullptr, "Const_Folding - Operand error "},
  };
  for (const auto& c : cases) {
    ReportCapture reports;
    const_folding_error(c.kind, c.text);
    // The kind goes into the failure message because the texts are nearly all the same and would
    // not tell the rows apart.
    EXPECT_EQ(reports.text(), c.written) << c.kind;
  }
}

TEST(values_misuse, ReportsGoToStandardErrorOnly) {
  // Standard output carries the simulated program's terminal output.
  testing::internal::CaptureStdout();
  // gtest's stream captures are used here instead of a ReportCapture, since that one swaps the
  // output function and the default route to the streams would not be exercised. Both must start
  // before the report is written.
  testing::internal::CaptureStderr();
  const_folding_error(kind_operand, "integral add");
  // Fetching the text also ends the capture, so both streams have to be fetched to give them back
  // to the test program.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Const_Folding - Operand error integral add");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Assignment between different types is reported but still carried out for the words and flags;
// only the type stays. The source 0x12345 needs 17 bits, yet word 0 of the short destination
// receives it whole, so the assignment does not narrow the number.
TEST(values_misuse, CopyAssignmentKeepsDestinationType) {
  ReportCapture reports;
  SsValue destination = integer(short_code, 1);
  SsValue source = integer(long_code, 0x12345);
  // Set by hand, so that the last check can tell copied flags from the destination's own.
  source.flags = status_overflow;
  destination = source;
  EXPECT_EQ(reports.text(), "Const_Folding - Operation error copy assignment with different types");
  EXPECT_EQ(destination.type, type_object_by_code(short_code));
  EXPECT_EQ(destination.words[0], 0x12345u);
  EXPECT_EQ(destination.flags, std::uint32_t{status_overflow});
}

// The checked comparisons.
TEST(values_compare, MismatchedTypesReportAndLeftTypeAnswers) {
  // The operators are wrapped in functions so that one loop can run all six. Both operands are 7,
  // so the answers are those of equal numbers: true for ==, <= and >=, false for the other three.
  const struct {
    bool (*compare)(const SsValue&, const SsValue&);
    const char* report;
    bool answer;
  } cases[] = {
      {[](const SsValue& a, const SsValue& b) { return a == b; },
       "Const_Folding - Internal error Unequal types for operator ==", true},
      {[](const SsValue& a, const SsValue& b) { return a != b; },
       "Const_Folding - Internal error Unequal types for operator !=", false},
      {[](const SsValue& a, const SsValue& b) { return a < b; },
       "Const_Folding - Internal error Unequal types for operator <", false},
      {[](const SsValue& a, const SsValue& b) { return a <= b; },
       "Const_Folding - Internal error Unequal types for operator <=", true},
      {[](const SsValue& a, const SsValue& b) { return a > b; },
       "Const_Folding - Internal error Unequal types for operator >", false},
      {[](const SsValue& a, const SsValue& b) { return a >= b; },
       "Const_Folding - Internal error Unequal types for operator >=", true},
  };
  // Same number, different type codes: the type alone causes the report.
  const SsValue int_value = integer(int_code, 7);
  const SsValue long_value = integer(long_code, 7);
  for (const auto& c : cases) {
    ReportCapture reports;
    // The comparison has to run before text() is read, because it is what writes the report.
    EXPECT_EQ(c.compare(int_value, long_value), c.answer) << c.report;
    EXPECT_EQ(reports.text(), c.report);
  }
}

TEST(values_compare, FloatOrderAndNaN) {
  ReportCapture reports;
  // A NaN has all exponent bits set and a mantissa that is not zero. It is unequal even to itself,
  // and the ordered comparisons with it below are false, so !(a < b) must not be taken to mean a
  // >= b.
  const SsValue nan = ieee(0x7FC00000);
  const SsValue one = ieee(0x3F800000);
  const SsValue plus_zero = ieee(0x00000000);
  const SsValue minus_zero = ieee(0x80000000);
  EXPECT_TRUE(nan != nan);
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan < one);
  EXPECT_FALSE(nan >= one);
  EXPECT_FALSE(nan <= one);
  EXPECT_FALSE(one > nan);
  // The two zeros differ in the sign bit but are equal as numbers, so neither is less than the
  // other.
  EXPECT_TRUE(plus_zero == minus_zero);
  EXPECT_FALSE(minus_zero < plus_zero);
  EXPECT_TRUE(minus_zero <= plus_zero);
  EXPECT_TRUE(ieee(0xBF800000) < plus_zero);
  // This is -2.0 < -1.0. For negative numbers a larger image means a smaller number, so comparing
  // images as unsigned integers would turn the order round.
  EXPECT_TRUE(ieee(0xC0000000) < ieee(0xBF800000));
  // The smallest denormal lies below the smallest normal number.
  EXPECT_TRUE(ieee(0x00000001) < ieee(0x00800000));
  // Infinity sorts just above the largest finite number, and the next line checks the mirror image
  // on the negative side.
  EXPECT_TRUE(ieee(0x7F7FFFFF) < ieee(0x7F800000));
  EXPECT_TRUE(ieee(0xFF800000) < ieee(0xFF7FFFFF));
  EXPECT_TRUE(one > plus_zero);
  EXPECT_TRUE(one >= one);
  // Both operands are floats throughout, so even the NaN comparisons write no report.
  EXPECT_EQ(reports.text(), "");
}

// The type decides how the same bits are ordered: 0xFFFF is the largest unsigned short and so
// above 0, while the short with those bits is -1 and below 0.
TEST(values_compare, IntegerOrder) {
  EXPECT_TRUE(integer(short_code, -1) < integer(short_code, 0));
  EXPECT_FALSE(integer(ushort_code, 0xFFFF) < integer(ushort_code, 0));
  EXPECT_TRUE(integer(ushort_code, 0xFFFF) > integer(ushort_code, 0));
  EXPECT_TRUE(integer(long_code, 5) != integer(long_code, 6));
}

}  // namespace
}  // namespace debugger::test
