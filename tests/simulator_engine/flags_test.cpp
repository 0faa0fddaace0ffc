// Flags as the program sees them (PUSH AF), and DAA over every input.
#include "engine_fixture.h"
#include "simulator/engine/alu.h"

namespace enginetest {
namespace {

using engineFlags = EngineFixture;

// Runs code that ends with PUSH AF; HALT (SP starts at 8000h) and returns the
// pushed F.
uint8_t pushed_f(EngineFixture&, Engine& e) {
  return static_cast<uint8_t>(e.dump_S00(0x7FFE, 1));
}

TEST_F(engineFlags, BitsFiveAndThreeKeepWhatWasWritten) {
  start({"-v0"});
  // LD SP,8000h; LD BC,00FFh; PUSH BC; POP AF; ADD A,0; PUSH AF; HALT
  poke(0, {0x31, 0x00, 0x80, 0x01, 0xFF, 0x00, 0xC5, 0xF1, 0xC6, 0x00, 0xF5, 0x76});
  go();
  EXPECT_EQ(pushed_f(*this, e()), 0x68);  // Z, and bits 5 and 3 from the POP
}

struct DaaCase {
  const char* what;
  uint8_t subtrahend;
  uint8_t a;
  uint8_t f_masked;
};

TEST_F(engineFlags, DaaAfterSubtraction) {
  const DaaCase cases[] = {
      {"10h - 01h", 0x01, 0x09, 0x06},  // H clear: old low nibble 0Fh is above 5
      {"10h - 0Bh", 0x0B, 0xFF, 0x96},  // H stays: old low nibble 5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start({"-v0"});
    // LD SP,8000h; LD A,10h; SUB n; DAA; PUSH AF; HALT
    poke(0, {0x31, 0x00, 0x80, 0x3E, 0x10, 0xD6, c.subtrahend, 0x27, 0xF5, 0x76});
    go();
    EXPECT_EQ(peek(0x7FFF), c.a);
    EXPECT_EQ(pushed_f(*this, e()) & 0xD7, c.f_masked);
  }
}

int bcd(int v) { return (v / 10) << 4 | (v % 10); }

// Decimal arithmetic on packed BCD operands: ADD/ADC/SUB/SBC followed by DAA
// must give the decimal result and the decimal carry.
TEST_F(engineFlags, DaaGivesDecimalResults) {
  for (int x = 0; x < 100; ++x) {
    for (int y = 0; y < 100; ++y) {
      for (int cin = 0; cin < 2; ++cin) {
        rimz80::CpuState c;
        c.r[rimz80::kA] = rimz80::alu::add8(c, static_cast<uint8_t>(bcd(x)),
                                            static_cast<uint8_t>(bcd(y)), cin);
        rimz80::alu::daa(c);
        const int sum = x + y + cin;
        ASSERT_EQ(c.r[rimz80::kA], bcd(sum % 100)) << x << "+" << y << "+" << cin;
        ASSERT_EQ(c.flag(rimz80::kFlagC), sum >= 100) << x << "+" << y << "+" << cin;

        rimz80::CpuState d;
        d.r[rimz80::kA] = rimz80::alu::sub8(d, static_cast<uint8_t>(bcd(x)),
                                            static_cast<uint8_t>(bcd(y)), cin);
        rimz80::alu::daa(d);
        const int diff = x - y - cin;
        ASSERT_EQ(d.r[rimz80::kA], bcd((diff + 100) % 100)) << x << "-" << y << "-" << cin;
        ASSERT_EQ(d.flag(rimz80::kFlagC), diff < 0) << x << "-" << y << "-" << cin;
        ASSERT_TRUE(d.flag(rimz80::kFlagN));
      }
    }
  }
}

// Every A and every combination of N, H and C, against the rules written out
// nibble by nibble.
TEST_F(engineFlags, DaaOverAllInputs) {
  for (int a = 0; a < 256; ++a) {
    for (int flags = 0; flags < 8; ++flags) {
      const bool n = flags & 4, h = flags & 2, cy = flags & 1;
      rimz80::CpuState c;
      c.r[rimz80::kA] = static_cast<uint8_t>(a);
      c.set_flag(rimz80::kFlagN, n);
      c.set_flag(rimz80::kFlagH, h);
      c.set_flag(rimz80::kFlagC, cy);
      rimz80::alu::daa(c);

      const int lo = a & 15;
      int low_fix = 0, high_fix = 0;
      bool carry = cy;
      if (!n) {
        if (h || lo >= 10) low_fix = 6;
        if (cy || a > 0x99) {
          high_fix = 6;
          carry = true;
        }
      } else {
        if (h) low_fix = -6;
        if (cy) high_fix = -6;
      }
      const int result = (a + low_fix + 16 * high_fix) & 0xFF;
      bool half;
      if (!n) half = lo + low_fix > 15;
      else half = h && lo <= 5;
      int ones = 0;
      for (int b = 0; b < 8; ++b) ones += (result >> b) & 1;

      SCOPED_TRACE(::testing::Message() << "A=" << a << " N=" << n << " H=" << h << " C=" << cy);
      ASSERT_EQ(c.r[rimz80::kA], result);
      ASSERT_EQ(c.flag(rimz80::kFlagC), carry);
      ASSERT_EQ(c.flag(rimz80::kFlagH), half);
      ASSERT_EQ(c.flag(rimz80::kFlagS), (result & 0x80) != 0);
      ASSERT_EQ(c.flag(rimz80::kFlagZ), result == 0);
      ASSERT_EQ(c.flag(rimz80::kFlagPV), ones % 2 == 0);
      ASSERT_EQ(c.flag(rimz80::kFlagN), n);
    }
  }
}

// INC and DEC over every byte, with C in and out, against the rules written
// out flag by flag; ADD and SUB over every pair against the same rules.
TEST_F(engineFlags, IncDecAddSubOverAllInputs) {
  using rimz80::CpuState;
  auto expect_flags = [](const CpuState& c, int res, bool h, bool v, bool n, bool cy) {
    ASSERT_EQ(c.flag(rimz80::kFlagS), (res & 0x80) != 0);
    ASSERT_EQ(c.flag(rimz80::kFlagZ), (res & 0xFF) == 0);
    ASSERT_EQ(c.flag(rimz80::kFlagH), h);
    ASSERT_EQ(c.flag(rimz80::kFlagPV), v);
    ASSERT_EQ(c.flag(rimz80::kFlagN), n);
    ASSERT_EQ(c.flag(rimz80::kFlagC), cy);
  };
  for (int a = 0; a < 256; ++a) {
    for (int cin = 0; cin < 2; ++cin) {
      SCOPED_TRACE(::testing::Message() << "v=" << a << " C=" << cin);
      CpuState c;
      c.set_flag(rimz80::kFlagC, cin);
      ASSERT_EQ(rimz80::alu::inc8(c, static_cast<uint8_t>(a)), (a + 1) & 0xFF);
      expect_flags(c, a + 1, (a & 15) == 15, a == 0x7F, false, cin);
      c.flags = static_cast<uint8_t>(cin ? rimz80::kFlagC : 0);
      ASSERT_EQ(rimz80::alu::dec8(c, static_cast<uint8_t>(a)), (a - 1) & 0xFF);
      expect_flags(c, a - 1, (a & 15) == 0, a == 0x80, true, cin);
    }
    for (int b = 0; b < 256; ++b) {
      SCOPED_TRACE(::testing::Message() << "a=" << a << " b=" << b);
      const int sa = static_cast<int8_t>(a), sb = static_cast<int8_t>(b);
      CpuState c;
      const int sum = rimz80::alu::add8(c, static_cast<uint8_t>(a), static_cast<uint8_t>(b), 1);
      ASSERT_EQ(sum, (a + b + 1) & 0xFF);
      expect_flags(c, sum, (a & 15) + (b & 15) + 1 > 15, sa + sb + 1 > 127 || sa + sb + 1 < -128,
                   false, a + b + 1 > 255);
      const int diff = rimz80::alu::sub8(c, static_cast<uint8_t>(a), static_cast<uint8_t>(b), 1);
      ASSERT_EQ(diff, (a - b - 1) & 0xFF);
      expect_flags(c, diff, (a & 15) < (b & 15) + 1, sa - sb - 1 > 127 || sa - sb - 1 < -128,
                   true, a < b + 1);
    }
  }
}

TEST_F(engineFlags, FRegisterRoundTrip) {
  start({"-v0"});
  set_reg(8, 0xFF);
  EXPECT_EQ(reg(8), 0xFFu);
  set_reg(9, 0x1200);
  EXPECT_EQ(reg(7), 0x12u);
  EXPECT_EQ(reg(8), 0x00u);
  EXPECT_FALSE(e().cpu.flag(rimz80::kFlagZ));
}

}  // namespace
}  // namespace enginetest
