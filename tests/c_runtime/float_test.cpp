// The IEEE single routines against the project's software floating point:
// sums, differences, products and quotients rounded to nearest even, the
// comparison, increments and conversions; no -0.0 and no denormal
// results, division by zero and overflow giving the signed largest value.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "contract_check.h"
#include "runtime/soft_float.h"

namespace c_runtime {
namespace {

// ---- The host side: singles through the software floating point ----------

void* allocate(std::size_t size) { return std::calloc(1, size); }
// Throwing ends the test with the library's message; a normal return is ruled out by the noreturn
// promise.
[[noreturn]] void fail(const char* function, const char* message, std::int32_t, std::int32_t) {
  throw std::runtime_error(std::string(function) + ": " + message);
}
void ignore_warning(int) {}

// Exponent field 254 with all mantissa bits set; the next pattern up, 0x7F800000, would be
// infinity.
constexpr std::uint32_t kLargest = 0x7F7FFFFF;

// Looks at the exponent field alone, so -0.0 and denormals of either sign count as well.
bool is_zero_or_denormal(std::uint32_t f) { return (f & 0x7F800000) == 0; }

// The record of a single: the 24-bit mantissa (hidden bit included) at
// bits 30..7 of the first four bytes, the exponent biased for double.
float_record record_of(std::uint32_t f) {
  float_record r{};
  // The sign is dropped along with the value, so -0.0 and every denormal enter the arithmetic as a
  // plain 0.
  if (is_zero_or_denormal(f)) return r;
  r.sign = static_cast<std::int32_t>(f >> 31);
  r.exponent = static_cast<std::int32_t>((f >> 23) & 0xFF) - 127 + 1023;
  // For 1.5 the mantissa 0xC00000 becomes 0x60000000, stored as the bytes 60 00 00 00, highest
  // first.
  const std::uint32_t w = ((f & 0x7FFFFF) | 0x800000) << 7;
  for (int k = 0; k < 4; ++k) r.mantissa[k] = static_cast<std::uint8_t>(w >> (24 - 8 * k));
  return r;
}

// The single of a record, with the library's overflow rule.
std::uint32_t single_of(float_record r) {
  const bool negative = r.sign != 0;
  // Returns before the sign is looked at, so a zero result is never -0.0.
  if (r.exponent == 0) return 0;
  if (r.exponent - 1023 > 127) return kLargest | (negative ? 0x80000000u : 0);
  const std::uint32_t f = float_to_ieee_single_G03(&r);
  // The test above sees only exponents that are too large before the conversion; this one catches
  // a value that reaches the all-ones exponent in the conversion itself, by rounding up.
  if ((f & 0x7F800000) == 0x7F800000) return kLargest | (negative ? 0x80000000u : 0);
  return f;
}

// Sets up the software floating point when constructed. Each function that needs it holds its own
// static object, so the setup is done before that function's first operation, whichever test runs
// first.
struct HostFloats {
  HostFloats() { init_floats_G03(&allocate, &fail, &ignore_warning); }
};

std::uint32_t host_arith(char op, std::uint32_t a, std::uint32_t b) {
  static HostFloats once;
  // Settled here without calling the library's division. The sign is that of the quotient: -5 / 0
  // gives 0xFF7FFFFF. A denormal divisor counts as 0 too, and 0 / 0 also gives the largest value.
  if (op == '/' && is_zero_or_denormal(b)) return kLargest | ((a ^ b) & 0x80000000u);
  const float_record x = record_of(a), y = record_of(b);
  float_record r{};
  switch (op) {
    case '+': add_floats_G03(&x, &y, &r); break;
    case '-': subtract_floats_G03(&x, &y, &r); break;
    case '*': mul_floats_G03(&x, &y, &r); break;
    default: div_floats_G03(&x, &y, &r); break;
  }
  return single_of(r);
}

// ---- The cases -------------------------------------------------------------

std::uint32_t bits_of(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Operand pairs: plain values, ties of the rounding, cancellation, zeros
// of both signs, a denormal, far-apart exponents, overflow and underflow,
// and a spread of values from a fixed generator.
std::vector<std::pair<std::uint32_t, std::uint32_t>> float_pairs() {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = {
      {bits_of(1.5f), bits_of(2.25f)},
      {bits_of(1.0f), 0x33800000},          // 1 + 2^-24: a tie, stays 1
      {bits_of(1.0f), 0x33C00000},          // 1 + 1.5 * 2^-24: rounds up
      {0x3F800001, 0x33800000},             // a tie onto an odd mantissa: up
      {bits_of(1.0000001f), bits_of(-1.0f)},  // cancellation
      {bits_of(-3.0f), bits_of(3.0f)},      // an exact 0
      {0x80000000, 0x80000000},             // -0 and -0
      {0, bits_of(-5.0f)},
      {bits_of(7.0f), 0x00000001},          // a denormal counts as 0
      {bits_of(1e30f), bits_of(1e-30f)},
      {kLargest, bits_of(2.0f)},            // overflow
      {0x00800000, 0x00800000},             // the smallest normal: underflow
      {bits_of(1.0f), bits_of(3.0f)},
      {bits_of(-10.0f), bits_of(4.0f)},
      {bits_of(123456.789f), bits_of(-0.001f)},
      {bits_of(5.0f), 0},                   // division by zero
      {bits_of(-5.0f), 0},
  };
  // The seed is local, so every call returns the same list, and all four operators and the
  // comparison see the same pairs.
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed;
  };
  // The mask clears the exponent field and keeps sign and mantissa. The new field lies in 107 to
  // 146, that is 2^-20 to 2^19, so these operands are never zero, denormal or infinite.
  for (int k = 0; k < 30; ++k) {
    // Exponents within 2^-20..2^20 of each other, either sign.
    const std::uint32_t a = (next() & 0x807FFFFF) | ((107 + next() % 40) << 23);
    const std::uint32_t b = (next() & 0x807FFFFF) | ((107 + next() % 40) << 23);
    pairs.push_back({a, b});
  }
  return pairs;
}

void set_bchl(Regs& r, std::uint32_t v) {
  r.bc = static_cast<std::uint16_t>(v >> 16);
  r.hl = static_cast<std::uint16_t>(v);
}

// The markers fill all registers first and the operand a then replaces BC and HL; in the other
// order it would be lost. The operand b goes on the stack, high word first in the list.
Checked float_case(const std::string& name, int k, std::uint32_t a, std::uint32_t b, std::uint32_t result) {
  Checked c;
  c.c.routine = name;
  c.contract = name;
  c.c.in = markers(k);
  set_bchl(c.c.in, a);
  c.c.pushed = {static_cast<std::uint16_t>(b >> 16), static_cast<std::uint16_t>(b)};
  c.e.values = {{"BC", result >> 16}, {"HL", result & 0xFFFF}};
  return c;
}

std::vector<Checked> arithmetic_cases() {
  std::vector<Checked> cases;
  // k runs on across the operators, so each of the 188 cases (47 pairs, four operators) gets its
  // own markers.
  int k = 0;
  const struct {
    const char* name;
    char op;
  } ops[] = {{"?F_ADD_L04", '+'}, {"?F_SUB_L04", '-'}, {"?F_MUL_L04", '*'}, {"?F_DIV_L04", '/'}};
  for (const auto& op : ops)
    for (const auto& [a, b] : float_pairs()) cases.push_back(float_case(op.name, ++k, a, b, host_arith(op.op, a, b)));
  return cases;
}

// Both operands go through record_of, so 0, -0.0 and denormals compare as equal and none is less
// than another.
bool host_less(std::uint32_t a, std::uint32_t b) {
  static HostFloats once;
  const float_record x = record_of(a), y = record_of(b);
  return relational_floats_G03(&x, &y, 0) != 0;  // 0: less than
}

std::vector<Checked> compare_and_step_cases() {
  std::vector<Checked> cases;
  int k = 500;
  for (const auto& [a, b] : float_pairs()) {
    Checked c = float_case("?F_CMP_L04", ++k, a, b, 0);
    // Replaces the BC and HL values float_case has set: the comparison answers in the carry flag
    // alone, and the other registers are held to the contract's change mask.
    c.e.values = {{"CY", host_less(a, b) ? 1u : 0u}};
    cases.push_back(c);
  }
  // The values include -1.0, which steps up to an exact 0, and 2^24, where adding 1 is a tie that
  // stays at 2^24 while subtracting 1 is exact.
  for (std::uint32_t a : {bits_of(0.0f), bits_of(-1.0f), bits_of(2.5f), bits_of(-0.25f), bits_of(16777216.0f), 0x80000000u}) {
    for (const auto& [name, op] : std::vector<std::pair<const char*, char>>{{"?F_INC_L04", '+'}, {"?F_DEC_L04", '-'}}) {
      Checked c;
      c.c.routine = name;
      c.contract = name;
      c.c.in = markers(++k);
      set_bchl(c.c.in, a);
      const std::uint32_t r = host_arith(op, a, bits_of(1.0f));
      c.e.values = {{"BC", r >> 16}, {"HL", r & 0xFFFF}};
      cases.push_back(c);
    }
  }
  return cases;
}

// The same 32 bits are read as signed or unsigned: 0xFFFFFFFF gives -1.0 (0xBF800000) or, rounded
// up, 2^32 (0x4F800000).
std::uint32_t host_from_long(std::uint32_t v, bool is_unsigned) {
  static HostFloats once;
  float_record r{};
  generic_long_to_float_G03(static_cast<std::int32_t>(v), is_unsigned ? 1 : 0, &r);
  return single_of(r);
}

std::vector<Checked> conversion_cases() {
  std::vector<Checked> cases;
  int k = 700;
  // Integers above 2^24 may need rounding: 16777217 is a tie that goes down to 16777216, and
  // 16777219 one that goes up to 16777220, each time to the even mantissa.
  const std::uint32_t integers[] = {0,          1,          0xFFFFFFFF, 16777217,  16777219, 0x7FFFFFFF,
                                    0x80000000, 0x12345678, 0xFFFFFF85, 100000000, 255};
  for (std::uint32_t v : integers)
    for (bool is_unsigned : {false, true}) {
      Checked c;
      c.c.routine = is_unsigned ? "?UL_TO_F_L04" : "?SL_TO_F_L04";
      c.contract = c.c.routine;
      c.c.in = markers(++k);
      set_bchl(c.c.in, v);
      const std::uint32_t r = host_from_long(v, is_unsigned);
      c.e.values = {{"BC", r >> 16}, {"HL", r & 0xFFFF}};
      cases.push_back(c);
    }
  // To integer: truncated toward zero; the unsigned range converts too.
  const std::pair<float, std::uint32_t> to_integer[] = {
      {3.7f, 3},         {-3.7f, 0xFFFFFFFD},     {0.5f, 0},          {-0.5f, 0},
      {0.0f, 0},         {16777216.0f, 16777216}, {2147483648.0f, 0x80000000},
      {4294967040.0f, 0xFFFFFF00}, {-2147483648.0f, 0x80000000}, {1e10f, 0x80000000}, {123456.75f, 123456}};
  // These results are written out by hand and do not come from the host library. 4294967040 is the
  // largest single below 2^32, and 1e10, which fits neither range, is expected as 0x80000000.
  for (const auto& [f, v] : to_integer) {
    Checked c;
    c.c.routine = "?F_TO_L_L04";
    c.contract = c.c.routine;
    c.c.in = markers(++k);
    set_bchl(c.c.in, bits_of(f));
    c.e.values = {{"BC", v >> 16}, {"HL", v & 0xFFFF}};
    cases.push_back(c);
  }
  return cases;
}

// The assignment forms on the float at 0C000H.
std::vector<Checked> assignment_cases() {
  std::vector<Checked> cases;
  int k = 800;
  const struct {
    const char* name;
    char op;
  } ops[] = {{"?F_MULASG_L04", '*'}, {"?F_DIVASG_L04", '/'}, {"?F_ADDASG_L04", '+'}, {"?F_SUBASG_L04", '-'},
             {"?F_INCASG_L04", 'i'}, {"?F_DECASG_L04", 'd'}, {"?F_NEGASG_L04", 'n'}};
  // The second value is used only by the four operators with two operands; the increment,
  // decrement and negation forms ignore it.
  const std::pair<std::uint32_t, std::uint32_t> pairs[] = {
      {bits_of(6.5f), bits_of(-2.0f)}, {bits_of(0.1f), bits_of(0.2f)}, {0, bits_of(3.0f)}};
  for (const auto& op : ops)
    for (const auto& [a, b] : pairs) {
      Checked c;
      c.c.routine = op.name;
      c.contract = op.name;
      c.c.in = markers(++k);
      // Stores the float low word first through HL: 6.5 (0x40D00000) puts 0 at 0C000H and 16592 at
      // 0C002H.
      c.c.before = {"        LD      HL," + std::to_string(a & 0xFFFF), "        LD      (0C000H),HL",
                    "        LD      HL," + std::to_string(a >> 16), "        LD      (0C002H),HL"};
      c.c.in.hl = 0xC000;
      // Negation flips the sign bit, so 6.5 becomes 0xC0D00000, but 0 stays 0 because the routines
      // give no -0.0.
      std::uint32_t r = 0;
      if (op.op == 'i' || op.op == 'd')
        r = host_arith(op.op == 'i' ? '+' : '-', a, bits_of(1.0f));
      else if (op.op == 'n')
        r = a == 0 ? 0 : a ^ 0x80000000u;
      else {
        // HL holds the address of the target here, so the right operand travels in BC and DE, and
        // the result is expected there as well.
        c.c.in.bc = static_cast<std::uint16_t>(b >> 16);
        c.c.in.de = static_cast<std::uint16_t>(b);
        r = host_arith(op.op, a, b);
      }
      c.c.memory = {{0xC000, 4}};
      c.e.values = {{"BC", r >> 16}, {"DE", r & 0xFFFF}};
      // The target must hold the same result as BC and DE, lowest byte first, so a routine that
      // returns the value without storing it fails.
      c.e.memory = {{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(r >> 8), static_cast<std::uint8_t>(r >> 16),
                     static_cast<std::uint8_t>(r >> 24)}};
      cases.push_back(c);
    }
  return cases;
}

// Checks the two conversions without any arithmetic between them, down to the smallest normal
// single. The expected values of the other tests rest on them.
TEST(FloatReference, SinglesSurviveTheRecordRoundTrip) {
  static HostFloats once;
  for (float f : {1.0f, -2.5f, 3.14159f, 1e30f, 1.17549435e-38f}) {
    float_record r = record_of(bits_of(f));
    EXPECT_EQ(float_to_ieee_single_G03(&r), bits_of(f)) << f;
  }
}

// The parameter is an index into kVariants, so each group of cases runs once per library variant.
class FloatRoutines : public ::testing::TestWithParam<int> {};

TEST_P(FloatRoutines, ArithmeticRoundsToNearestEven) { run_and_check(arithmetic_cases(), kVariants[GetParam()]); }
TEST_P(FloatRoutines, ComparisonAndSteps) { run_and_check(compare_and_step_cases(), kVariants[GetParam()]); }
TEST_P(FloatRoutines, ConversionsToAndFromIntegers) { run_and_check(conversion_cases(), kVariants[GetParam()]); }
TEST_P(FloatRoutines, AssignmentsUpdateTheTarget) { run_and_check(assignment_cases(), kVariants[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Variants, FloatRoutines, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // A test name may hold only letters, digits and underscores, so the
                           // library name is cut at its first dot; a name without one is used
                           // whole.
                           std::string name = kVariants[info.param].library;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace c_runtime
