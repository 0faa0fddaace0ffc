// The 8-, 16- and 32-bit shift, multiply, divide, remainder, comparison and
// logic routines against the C results computed here, in every library
// variant. Division truncates toward zero, the remainder takes the
// dividend's sign, and a divisor of 0 gives a quotient of all ones and the
// dividend as the remainder.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

#include "contract_check.h"

namespace c_runtime {
namespace {

// Works on the bit pattern in U and reads it as signed for kind 2 alone. The result is cut back to
// the width of U, since 8- and 16-bit operands are promoted to int before the shift. With U 8 bits
// wide, 0x81 by 3 gives 0x08 to the left, 0x10 as a logical right shift and 0xF0 as an arithmetic
// one (-127 >> 3 is -16).
template <class U>
U shifted(U value, unsigned count, int kind) {  // kind 0 left, 1 logical right, 2 arithmetic right
  constexpr unsigned bits = std::numeric_limits<U>::digits;
  using S = std::make_signed_t<U>;
  // C++ leaves a shift by the operand's full width or more undefined, so such counts are answered
  // here without shifting. The routines are expected to have moved every bit out and leave 0.
  if (kind == 0) return count >= bits ? 0 : static_cast<U>(value << count);
  if (kind == 1) return count >= bits ? 0 : static_cast<U>(value >> count);
  const S s = static_cast<S>(value);
  // Past the width only copies of the sign remain: 0x81 by 8 or by 255 gives 0xFF, 0x7E gives 0.
  return static_cast<U>(count >= bits ? (s < 0 ? -1 : 0) : s >> count);
}

// Operands and result travel as unsigned bit patterns, so one table of pairs serves the signed and
// the unsigned routines. 7 / -2 arrives in 8 bits as 7 and 0xFE: signed it gives -3, returned as
// 0xFD, and unsigned it gives 0.
template <class U>
U quotient(U a, U b, bool is_signed) {
  using S = std::make_signed_t<U>;
  // Must come before both divisions, as dividing by 0 is undefined on the host. The cast is needed
  // because ~ promotes a narrow U to int. The signed routines get the same pattern, which they
  // read as -1.
  if (b == 0) return static_cast<U>(~U{0});
  if (!is_signed) return a / b;
  const S x = static_cast<S>(a), y = static_cast<S>(b);
  // The positive counterpart of the smallest value does not fit in S, and for 32 bits the host
  // division itself would overflow. The expected result is the dividend unchanged: 0x80 / 0xFF
  // stays 0x80 in 8 bits.
  if (x == std::numeric_limits<S>::min() && y == -1) return a;
  return static_cast<U>(x / y);
}

// Companion of quotient with the same calling convention; for a nonzero divisor the two satisfy a
// == q * b + r in the width of U. Signed -7 % 2 gives -1, returned as 0xFF in 8 bits.
template <class U>
U remainder(U a, U b, bool is_signed) {
  using S = std::make_signed_t<U>;
  if (b == 0) return a;
  if (!is_signed) return a % b;
  const S x = static_cast<S>(a), y = static_cast<S>(b);
  // Every value divides by -1 without a remainder. Answering here also keeps the smallest 32-bit
  // value % -1, which is undefined in C++, away from the host.
  if (y == -1) return 0;
  return static_cast<U>(x % y);
}

// Operand pairs for the division and multiplication tables: signs, the
// extremes, a zero divisor and divisors near the dividend.
template <class U>
std::vector<std::pair<U, U>> operand_pairs() {
  using S = std::make_signed_t<U>;
  // min is the signed minimum as a bit pattern and max the unsigned maximum, which is also -1 when
  // read as signed; in 8 bits they are 0x80 and 0xFF.
  const U min = static_cast<U>(std::numeric_limits<S>::min()), max = std::numeric_limits<U>::max();
  // Several pairs are chosen to give different answers signed and unsigned. In 8 bits {100, max -
  // 55} is 100 and 200: unsigned the quotient is 0 and the remainder 100, while signed 200 is -56
  // and the results are -1 and 44. {min + 2, min + 1} is 130 / 129 = 1 unsigned, but -126 / -127 =
  // 0 signed.
  return {{7, 2},
          {static_cast<U>(-7), 2},
          {7, static_cast<U>(-2)},
          {static_cast<U>(-7), static_cast<U>(-2)},
          {min, static_cast<U>(-1)},
          {min, 1},
          {0, 5},
          {max, 1},
          {static_cast<U>(max / 3 + 17), 7},
          {5, 0},
          {static_cast<U>(-5), 0},
          {max, max},
          {static_cast<U>(min + 2), static_cast<U>(min + 1)},
          {100, static_cast<U>(max - 55)},
          {static_cast<U>(max / 5), static_cast<U>(max / 97)}};
}

// Starting point of the cases in this file. The routine's name doubles as the name of its
// contract, and k selects the marker values the registers start with. Callers then overwrite just
// the registers that carry operands, so the others keep their markers, and they pass ++k to give
// each case of a list its own number.
Checked make(const std::string& routine, int k) {
  Checked c;
  c.c.routine = routine;
  c.contract = routine;
  c.c.in = markers(k);
  return c;
}

// Replaces the high byte of AF and keeps the low one: AF = 0x1234 with a = 0x81 becomes 0x8134.
// Bits of a above the low 8 are dropped.
void set_a(Regs& r, unsigned a) { r.af = static_cast<std::uint16_t>((r.af & 0xFF) | (a & 0xFF) << 8); }

// Byte routines: the first operand goes in A, the shift count or second operand in B, and the
// result is expected in A. The assignment forms at the end take the target's address in HL
// instead.
std::vector<Checked> char_cases() {
  std::vector<Checked> cases;
  int k = 0;
  for (const char* name : {"?C_LSH_L01", "?UC_RSH_L01", "?SC_RSH_L01"}) {
    // The character after the question mark tells the three shifts apart: C is the left shift, U
    // the logical and S the arithmetic right shift, matching the kinds of shifted.
    const int kind = name[1] == 'C' ? 0 : name[1] == 'U' ? 1 : 2;
    // 0x81 has both end bits set and 0x7E has both clear, so a lost end bit or a wrong sign fill
    // shows. The counts lie on both sides of the width, 8, and reach the largest a byte can hold.
    for (unsigned value : {0x81u, 0x7Eu})
      for (unsigned count : {0u, 1u, 3u, 7u, 8u, 9u, 255u}) {
        Checked c = make(name, ++k);
        set_a(c.c.in, value);
        // Only B receives the count; C keeps its marker.
        c.c.in.bc = static_cast<std::uint16_t>(count << 8 | (c.c.in.bc & 0xFF));
        c.e.values = {{"A", shifted<std::uint8_t>(value, count, kind)}};
        cases.push_back(c);
      }
  }
  struct Op {
    const char* name;
    std::function<std::uint8_t(std::uint8_t, std::uint8_t)> f;
  };
  const Op ops[] = {
      {"?UC_DIV_L01", [](std::uint8_t a, std::uint8_t b) { return quotient(a, b, false); }},
      {"?SC_DIV_L01", [](std::uint8_t a, std::uint8_t b) { return quotient(a, b, true); }},
      {"?UC_MOD_L01", [](std::uint8_t a, std::uint8_t b) { return remainder(a, b, false); }},
      {"?SC_MOD_L01", [](std::uint8_t a, std::uint8_t b) { return remainder(a, b, true); }},
      {"?C_MUL_L01", [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a * b); }},
  };
  for (const Op& op : ops)
    for (const auto& [a, b] : operand_pairs<std::uint8_t>()) {
      Checked c = make(op.name, ++k);
      set_a(c.c.in, a);
      c.c.in.bc = static_cast<std::uint16_t>(b << 8 | (c.c.in.bc & 0xFF));
      c.e.values = {{"A", op.f(a, b)}};
      cases.push_back(c);
    }
  // The assignment forms through HL: the byte at 0C000H.
  struct Asg {
    const char* name;
    std::function<std::uint8_t(std::uint8_t, std::uint8_t)> f;
    // True for the shifts, whose count goes in B; false for the multiplication, whose right
    // operand goes in A.
    bool count_in_b;
  };
  const Asg asgs[] = {
      {"?C_LSHASG_L01", [](std::uint8_t a, std::uint8_t n) { return shifted<std::uint8_t>(a, n, 0); }, true},
      {"?UC_RSHASG_L01", [](std::uint8_t a, std::uint8_t n) { return shifted<std::uint8_t>(a, n, 1); }, true},
      {"?SC_RSHASG_L01", [](std::uint8_t a, std::uint8_t n) { return shifted<std::uint8_t>(a, n, 2); }, true},
      {"?C_MULASG_L01", [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a * b); }, false},
  };
  for (const Asg& op : asgs)
    for (const auto& [a, b] : std::vector<std::pair<std::uint8_t, std::uint8_t>>{{0x96, 3}, {0x41, 0}, {0xFF, 9}}) {
      Checked c = make(op.name, ++k);
      // Stores the left operand at the target address. to_string promotes the byte to int, so it
      // is written as a decimal number (0x96 becomes 150) and not as a character.
      c.c.before = {"        LD      A," + std::to_string(a), "        LD      (0C000H),A"};
      c.c.in.hl = 0xC000;
      if (op.count_in_b)
        c.c.in.bc = static_cast<std::uint16_t>(b << 8 | (c.c.in.bc & 0xFF));
      else
        set_a(c.c.in, b);
      c.c.memory = {{0xC000, 1}};
      const std::uint8_t result = op.f(a, b);
      // An assignment form has to deliver its result twice, in the register and in the target, so
      // both are checked against the same value. For 0x96 and 3 the left shift expects 0xB0 in A
      // and at 0xC000.
      c.e.values = {{"A", result}};
      c.e.memory = {{result}};
      cases.push_back(c);
    }
  return cases;
}

// Word routines: the left operand goes in DE and the right one in BC, or a shift count in B, with
// the result in DE. The comparison and the assignment forms use HL as well and are built in
// separate loops.
std::vector<Checked> short_cases() {
  std::vector<Checked> cases;
  int k = 100;
  for (const char* name : {"?S_LSH_L02", "?US_RSH_L02", "?SS_RSH_L02"}) {
    // The left shift and the arithmetic right shift both begin with S here, so the underscore in
    // the next position is needed to recognise the left shift.
    const int kind = name[1] == 'S' && name[2] == '_' ? 0 : name[1] == 'U' ? 1 : 2;
    // 0x8421 has a single 1 in each group of four bits, which makes a wrong shift distance
    // visible, and is negative when signed; 0x7FFE is positive. The counts include the byte
    // boundary, 8, and both sides of the width.
    for (unsigned value : {0x8421u, 0x7FFEu})
      for (unsigned count : {0u, 1u, 4u, 8u, 15u, 16u, 200u}) {
        Checked c = make(name, ++k);
        c.c.in.de = static_cast<std::uint16_t>(value);
        c.c.in.bc = static_cast<std::uint16_t>(count << 8 | (c.c.in.bc & 0xFF));
        c.e.values = {{"DE", shifted<std::uint16_t>(value, count, kind)}};
        cases.push_back(c);
      }
  }
  struct Op {
    const char* name;
    std::function<std::uint16_t(std::uint16_t, std::uint16_t)> f;
  };
  const Op ops[] = {
      {"?US_DIV_L02", [](std::uint16_t a, std::uint16_t b) { return quotient(a, b, false); }},
      {"?SS_DIV_L02", [](std::uint16_t a, std::uint16_t b) { return quotient(a, b, true); }},
      {"?US_MOD_L02", [](std::uint16_t a, std::uint16_t b) { return remainder(a, b, false); }},
      {"?SS_MOD_L02", [](std::uint16_t a, std::uint16_t b) { return remainder(a, b, true); }},
      {"?S_MUL_L02", [](std::uint16_t a, std::uint16_t b) { return static_cast<std::uint16_t>(a * b); }},
  };
  // This list grows through the blocks below and is then run through all five operations and the
  // comparison, so one more pair adds six cases.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs = operand_pairs<std::uint16_t>();
  // 40000 does not fit in a signed word: unsigned it gives 13333 remainder 1, while signed it is
  // -25536 and gives -8512 remainder 0.
  pairs.push_back({40000, 3});  // 40000u / 3u
  // A byte-sized and a word-sized operand in both orders, since the multiplication may treat DE
  // and BC differently.
  pairs.push_back({0x00FF, 0x1234});
  pairs.push_back({0x1234, 0x00FF});
  // The byte division (dividend below 256, divisor below 128) and its
  // edges, and each choice of multiplier: E, C when smaller, C under a wide
  // DE, DE with both operands wide, and the leading-zero scans at 0 and 1.
  const std::pair<std::uint16_t, std::uint16_t> paths[] = {
      {255, 127}, {255, 128}, {127, 127}, {126, 127}, {1, 1},     {0, 1},       {254, 1},      {8, 100},
      {100, 8},   {255, 255}, {300, 100}, {100, 300}, {1, 0xFFFF}, {0xFFFF, 1}, {0x8000, 3},   {3, 0x8000},
      {0, 0},     {0, 300},   {300, 0},   {0x1234, 0x5678},      {0xFFFF, 0xFFFF}, {0x0100, 0x0101}};
  pairs.insert(pairs.end(), std::begin(paths), std::end(paths));
  // The division's paths by the divisor (below 256: short steps from the
  // dividend's first 1 bit, from 128 on with a remainder that may pass 8
  // bits; 256 and more: word steps over the low byte; 32768 and more: a
  // quotient of 0 or 1) and the
  // dividend around each boundary: below and above 256, its first 1 at
  // bit 8 and at bit 15, below the divisor.
  const std::pair<std::uint16_t, std::uint16_t> division_paths[] = {
      {255, 7},     {256, 7},      {257, 7},      {0x01FF, 3},    {0x8000, 1},    {0xFFFF, 127},  {0xFFFF, 128},
      {0xFFFF, 255}, {0xFFFF, 256}, {255, 256},   {300, 301},     {0x7FFF, 0x8000}, {0xFFFE, 0xFFFF}, {9, 7},
      {12345, 10},  {40000, 300},  {0x0100, 127}, {0x0100, 128},  {0xFF00, 0x00FF}, {static_cast<std::uint16_t>(-256), 7},
      {static_cast<std::uint16_t>(-255), 7}, {32767, static_cast<std::uint16_t>(-127)},
      {static_cast<std::uint16_t>(-32768), 127}, {static_cast<std::uint16_t>(-32768), 128},
      {static_cast<std::uint16_t>(-32767), static_cast<std::uint16_t>(-256)},
      {0xFFFF, 0x7FFF}, {0xFFFF, 0x8000}, {0x8000, 0x8000}, {0x7FFF, 0x7FFF}, {0xFFFF, 0x0181}, {0xFE01, 0x00FF},
      {0xFFFF, 129},    {0xFFFE, 255},    {0x8000, 0xC1},   {0x01FF, 255},    {255, 200},      {254, 255},
      {40000, 200},
      // the multiplication's byte paths against the wide one, at 255 and 256
      {255, 256},       {256, 255},       {256, 256},       {0xFFFF, 0x0100}, {0x0100, 0xFFFF}};
  pairs.insert(pairs.end(), std::begin(division_paths), std::end(division_paths));
  // A multiplier whose last 1 is at bit k ends in k doublings: every k in
  // each byte multiplier (C, E) and behind the high byte of a wide DE; the
  // first 1 at the same bit or higher, the multiplicand byte or word.
  for (int b = 0; b < 8; ++b) {
    const auto low = static_cast<std::uint16_t>(1u << b);
    // Sets bit 7 for every b, and bit b as well, to put a distance between the first and the last
    // 1: b = 0 gives 0x81, b = 1 gives 0xC2 and b = 5 gives 0xE0. The double shift clears the bits
    // of 0xC0 that would fall below 7 - b.
    const auto two = static_cast<std::uint16_t>(0xC0u >> (7 - b) << (7 - b) | low);
    pairs.push_back({0xC3, low});
    pairs.push_back({low, 0xC3});
    pairs.push_back({0x00FF, two});
    pairs.push_back({two, 0x00FF});
    pairs.push_back({0x1234, low});
    pairs.push_back({low, 0x1234});
    // The high byte 3 makes DE wide while low still decides where the last 1 lies; the next pair
    // does the same with bit 15 set.
    pairs.push_back({static_cast<std::uint16_t>(0x0300 | low), 0x0123});
    pairs.push_back({static_cast<std::uint16_t>(0x8000 | two), 0x0F0F});
  }
  pairs.push_back({0x0300, 0x0123});  // E is 0: seven doublings behind D
  for (const Op& op : ops)
    for (const auto& [a, b] : pairs) {
      Checked c = make(op.name, ++k);
      c.c.in.de = a;
      c.c.in.bc = b;
      c.e.values = {{"DE", op.f(a, b)}};
      cases.push_back(c);
    }
  // The comparison takes its left operand in HL, not DE, and answers in the carry flag alone,
  // which is 1 when a is less than b as signed words. {0xFFFF, 1} expects 1, as -1 < 1, where an
  // unsigned comparison would give 0.
  for (const auto& [a, b] : pairs) {
    Checked c = make("?SS_CMP_L02", ++k);
    c.c.in.hl = a;
    c.c.in.bc = b;
    c.e.values = {{"CY", static_cast<std::int16_t>(a) < static_cast<std::int16_t>(b) ? 1u : 0u}};
    cases.push_back(c);
  }
  // The assignment forms: the word at 0C000H through HL, the new value in DE.
  struct Asg {
    const char* name;
    std::function<std::uint16_t(std::uint16_t, std::uint16_t)> f;
    // As for the bytes, true puts the count in B and leaves C alone; false hands over a whole word
    // in BC.
    bool count_in_b;
  };
  const Asg asgs[] = {
      {"?S_LSHASG_L02", [](std::uint16_t a, std::uint16_t n) { return shifted<std::uint16_t>(a, n, 0); }, true},
      {"?US_RSHASG_L02", [](std::uint16_t a, std::uint16_t n) { return shifted<std::uint16_t>(a, n, 1); }, true},
      {"?SS_RSHASG_L02", [](std::uint16_t a, std::uint16_t n) { return shifted<std::uint16_t>(a, n, 2); }, true},
      {"?SS_MODASG_L02", [](std::uint16_t a, std::uint16_t b) { return remainder(a, b, true); }, false},
      {"?US_MODASG_L02", [](std::uint16_t a, std::uint16_t b) { return remainder(a, b, false); }, false},
      {"?SS_DIVASG_L02", [](std::uint16_t a, std::uint16_t b) { return quotient(a, b, true); }, false},
      {"?US_DIVASG_L02", [](std::uint16_t a, std::uint16_t b) { return quotient(a, b, false); }, false},
      {"?S_MULASG_L02", [](std::uint16_t a, std::uint16_t b) { return static_cast<std::uint16_t>(a * b); }, false},
  };
  // The last two pairs reach the edges. {0x4001, 0} divides by zero, so 0xFFFF or the unchanged
  // dividend must be written back. {0xFFF9, 9} separates the signs: 65529 / 9 is 7281 remainder 0,
  // while -7 / 9 is 0 remainder -7.
  for (const Asg& op : asgs)
    for (const auto& [a, b] : std::vector<std::pair<std::uint16_t, std::uint16_t>>{{0x9C35, 3}, {0x4001, 0}, {0xFFF9, 9}}) {
      Checked c = make(op.name, ++k);
      c.c.before = {"        LD      HL," + std::to_string(a), "        LD      (0C000H),HL"};
      c.c.in.hl = 0xC000;
      if (op.count_in_b)
        c.c.in.bc = static_cast<std::uint16_t>(b << 8 | (c.c.in.bc & 0xFF));
      else
        c.c.in.bc = b;
      c.c.memory = {{0xC000, 2}};
      const std::uint16_t result = op.f(a, b);
      c.e.values = {{"DE", result}};
      // The processor stores words low byte first, so the expected dump is too: 0x9C35 shifted
      // left by 3 is 0xE1A8 and appears as A8, E1.
      c.e.memory = {{static_cast<std::uint8_t>(result), static_cast<std::uint8_t>(result >> 8)}};
      cases.push_back(c);
    }
  return cases;
}

// The long routines outside the assignment forms hold their value this way, high word in BC:
// 0x12345678 becomes BC = 0x1234 and HL = 0x5678.
void set_bchl(Regs& r, std::uint32_t v) {
  r.bc = static_cast<std::uint16_t>(v >> 16);
  r.hl = static_cast<std::uint16_t>(v);
}

// A 32-bit routine with its right operand pushed: high word first.
Checked stacked(const std::string& name, int k, std::uint32_t a, std::uint32_t b, std::uint32_t result) {
  Checked c = make(name, k);
  set_bchl(c.c.in, a);
  // The stack grows downward, so pushing the high word first leaves the long in memory with its
  // low word at the lower address, the usual order for this processor.
  c.c.pushed = {static_cast<std::uint16_t>(b >> 16), static_cast<std::uint16_t>(b)};
  c.e.values = {{"BC", result >> 16}, {"HL", result & 0xFFFF}};
  return c;
}

// Long routines: the value is in BC:HL and the result is expected there too. Binary operations
// take the right operand from the stack through stacked, shifts take the count in A, and the unary
// ones need nothing more.
std::vector<Checked> long_cases() {
  std::vector<Checked> cases;
  int k = 300;
  for (const char* name : {"?L_LSH_L03", "?UL_RSH_L03", "?SL_RSH_L03"}) {
    const int kind = name[1] == 'L' ? 0 : name[1] == 'U' ? 1 : 2;
    // The counts fall within a byte, on its boundary, past a word, on the last valid distance and
    // beyond the width. 17 needs bits to cross from one register pair to the other.
    for (std::uint32_t value : {0x80402011u, 0x7FFFFFFEu})
      for (unsigned count : {0u, 1u, 8u, 17u, 31u, 32u, 40u}) {
        Checked c = make(name, ++k);
        set_bchl(c.c.in, value);
        // BC is taken by the high word of the value, so the count goes in A and not in B as for
        // bytes and words.
        set_a(c.c.in, count);
        const std::uint32_t r = shifted<std::uint32_t>(value, count, kind);
        c.e.values = {{"BC", r >> 16}, {"HL", r & 0xFFFF}};
        cases.push_back(c);
      }
  }
  struct Op {
    const char* name;
    std::function<std::uint32_t(std::uint32_t, std::uint32_t)> f;
  };
  const Op ops[] = {
      {"?L_MUL_L03", [](std::uint32_t a, std::uint32_t b) { return a * b; }},
      {"?UL_DIV_L03", [](std::uint32_t a, std::uint32_t b) { return quotient(a, b, false); }},
      {"?SL_DIV_L03", [](std::uint32_t a, std::uint32_t b) { return quotient(a, b, true); }},
      {"?UL_MOD_L03", [](std::uint32_t a, std::uint32_t b) { return remainder(a, b, false); }},
      {"?SL_MOD_L03", [](std::uint32_t a, std::uint32_t b) { return remainder(a, b, true); }},
      {"?L_AND_L03", [](std::uint32_t a, std::uint32_t b) { return a & b; }},
      {"?L_OR_L03", [](std::uint32_t a, std::uint32_t b) { return a | b; }},
      {"?L_XOR_L03", [](std::uint32_t a, std::uint32_t b) { return a ^ b; }},
  };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = operand_pairs<std::uint32_t>();
  // Signed this gives -14285 remainder -5. Read as unsigned, the same bits are 4294867296 and give
  // 613552470 remainder 6.
  pairs.push_back({static_cast<std::uint32_t>(-100000), 7});  // -100000L / 7
  pairs.push_back({0x12345678, 0x9ABCDEF0});
  pairs.push_back({0xFEDCBA98, 0x00010001});
  for (const Op& op : ops)
    for (const auto& [a, b] : pairs) cases.push_back(stacked(op.name, ++k, a, b, op.f(a, b)));
  for (const auto& [a, b] : pairs) {
    // The result passed here is only a filler: the expected values are replaced on the next line,
    // because the comparison answers in the carry flag.
    Checked c = stacked("?SL_CMP_L03", ++k, a, b, 0);
    c.e.values = {{"CY", static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b) ? 1u : 0u}};
    cases.push_back(c);
  }
  struct Unary {
    const char* name;
    std::function<std::uint32_t(std::uint32_t)> f;
  };
  const Unary unary[] = {
      {"?L_INC_L03", [](std::uint32_t a) { return a + 1; }},
      {"?L_DEC_L03", [](std::uint32_t a) { return a - 1; }},
      {"?L_NOT_L03", [](std::uint32_t a) { return ~a; }},
      {"?L_NEG_L03", [](std::uint32_t a) { return 0 - a; }},
  };
  // The operands force carries and borrows between the two words: 0x0000FFFF + 1 must reach BC,
  // and 0x00010000 - 1 must borrow from it. Negating 0x80000000 gives the same value again.
  for (const Unary& op : unary)
    for (std::uint32_t a : {0u, 0xFFFFFFFFu, 0x0000FFFFu, 0x00010000u, 0x80000000u, 0x12345678u}) {
      Checked c = make(op.name, ++k);
      set_bchl(c.c.in, a);
      const std::uint32_t r = op.f(a);
      c.e.values = {{"BC", r >> 16}, {"HL", r & 0xFFFF}};
      // Of the four, only the increment is also checked for its zero result. 0xFFFFFFFF wraps to 0
      // and expects 1; 0x0000FFFF expects 0 although its low word becomes 0, so a test of HL alone
      // would not pass. The std::string makes this a comparison of text and not of pointers.
      if (std::string(op.name) == "?L_INC_L03") c.e.values.push_back({"SZ", r == 0 ? 1u : 0u});
      cases.push_back(c);
    }
  return cases;
}

// The assignment forms: the long at 0C000H through HL, the right operand in
// BC:DE, the new value in BC:DE and in memory.
std::vector<Checked> long_assignment_cases() {
  std::vector<Checked> cases;
  int k = 700;
  struct Asg {
    const char* name;
    std::function<std::uint32_t(std::uint32_t, std::uint32_t)> f;
    // Selects which registers are loaded below. With 2 neither BC:DE nor A is set, so they keep
    // their markers, and the function ignores its second argument.
    int operand;  // 0 BC:DE, 1 the count in A, 2 none
  };
  const Asg asgs[] = {
      {"?L_MULASG_L03", [](std::uint32_t a, std::uint32_t b) { return a * b; }, 0},
      {"?UL_DIVASG_L03", [](std::uint32_t a, std::uint32_t b) { return quotient(a, b, false); }, 0},
      {"?SL_DIVASG_L03", [](std::uint32_t a, std::uint32_t b) { return quotient(a, b, true); }, 0},
      {"?UL_MODASG_L03", [](std::uint32_t a, std::uint32_t b) { return remainder(a, b, false); }, 0},
      {"?SL_MODASG_L03", [](std::uint32_t a, std::uint32_t b) { return remainder(a, b, true); }, 0},
      {"?L_ADDASG_L03", [](std::uint32_t a, std::uint32_t b) { return a + b; }, 0},
      {"?L_SUBASG_L03", [](std::uint32_t a, std::uint32_t b) { return a - b; }, 0},
      {"?L_ANDASG_L03", [](std::uint32_t a, std::uint32_t b) { return a & b; }, 0},
      {"?L_ORASG_L03", [](std::uint32_t a, std::uint32_t b) { return a | b; }, 0},
      {"?L_XORASG_L03", [](std::uint32_t a, std::uint32_t b) { return a ^ b; }, 0},
      {"?L_LSHASG_L03", [](std::uint32_t a, std::uint32_t n) { return shifted<std::uint32_t>(a, n, 0); }, 1},
      {"?UL_RSHASG_L03", [](std::uint32_t a, std::uint32_t n) { return shifted<std::uint32_t>(a, n, 1); }, 1},
      {"?SL_RSHASG_L03", [](std::uint32_t a, std::uint32_t n) { return shifted<std::uint32_t>(a, n, 2); }, 1},
      {"?L_NOTASG_L03", [](std::uint32_t a, std::uint32_t) { return ~a; }, 2},
      {"?L_NEGASG_L03", [](std::uint32_t a, std::uint32_t) { return 0 - a; }, 2},
      {"?L_INCASG_L03", [](std::uint32_t a, std::uint32_t) { return a + 1; }, 2},
      {"?L_DECASG_L03", [](std::uint32_t a, std::uint32_t) { return a - 1; }, 2},
  };
  // The second pair carries and borrows across the words: the sum wraps to 0x0000FFFF and the
  // difference is 0xFFFD0001. The third brings a zero divisor and a zero count.
  const std::pair<std::uint32_t, std::uint32_t> pairs[] = {{0x87654321, 5}, {0xFFFF0000, 0x0001FFFF}, {0x00000001, 0}};
  for (const Asg& op : asgs)
    for (const auto& [a, b] : pairs) {
      Checked c = make(op.name, ++k);
      // Writes the long as two words, the low one at the lower address. For 0x87654321 the first
      // value loaded is 17185, which is 0x4321.
      c.c.before = {"        LD      HL," + std::to_string(a & 0xFFFF), "        LD      (0C000H),HL",
                    "        LD      HL," + std::to_string(a >> 16), "        LD      (0C002H),HL"};
      c.c.in.hl = 0xC000;
      if (op.operand == 0) {
        c.c.in.bc = static_cast<std::uint16_t>(b >> 16);
        c.c.in.de = static_cast<std::uint16_t>(b);
      }
      // Only the low byte of b fits in A, while the expected result is computed from all of b.
      // They agree for the pairs above: 0x0001FFFF becomes 255, and both are past the width of 32.
      if (op.operand == 1) set_a(c.c.in, b);
      c.c.memory = {{0xC000, 4}};
      const std::uint32_t r = op.f(a, b);
      c.e.values = {{"BC", r >> 16}, {"DE", r & 0xFFFF}};
      c.e.memory = {{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(r >> 8), static_cast<std::uint8_t>(r >> 16),
                     static_cast<std::uint8_t>(r >> 24)}};
      cases.push_back(c);
    }
  return cases;
}

// The parameter is an index into kVariants, so each test below runs once per library variant with
// the same list of cases.
class IntegerRoutines : public ::testing::TestWithParam<int> {};

TEST_P(IntegerRoutines, CharRoutinesGiveTheCResults) { run_and_check(char_cases(), kVariants[GetParam()]); }
TEST_P(IntegerRoutines, ShortRoutinesGiveTheCResults) { run_and_check(short_cases(), kVariants[GetParam()]); }
TEST_P(IntegerRoutines, LongRoutinesGiveTheCResultsAndRemoveTheirOperand) {
  run_and_check(long_cases(), kVariants[GetParam()]);
}
TEST_P(IntegerRoutines, LongAssignmentsUpdateTheTarget) {
  run_and_check(long_assignment_cases(), kVariants[GetParam()]);
}

// The end of Range is exclusive, giving the indexes 0 to 3; a change in the number of variants has
// to be followed here.
INSTANTIATE_TEST_SUITE_P(Variants, IntegerRoutines, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // library's file name is cut before its first dot.
                           std::string name = kVariants[info.param].library;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace c_runtime
