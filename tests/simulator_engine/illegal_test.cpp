// Forms without a handler and forms that depend on the options.
#include "engine_fixture.h"

namespace enginetest {
namespace {

// Steps single opcodes under different option sets and checks whether the engine runs them or
// stops with error 131. Each row of the table gives the bytes, the options and the expected
// outcome, and one loop starts a fresh engine for every row. Two further tests check the effect of
// an index-half load and the count in register R.
struct Form {
  const char* what;
  std::vector<std::string> options;
  std::vector<uint8_t> code;
  bool illegal;
  // Compared only for legal rows; the illegal ones carry 0 as a filler.
  uint32_t cycles;  // of the instruction when it is legal
};

const std::vector<std::string> kZ80 = {"-v0"};
const std::vector<std::string> kZ80uu = {"-v0", "-uu"};
const std::vector<std::string> kHd = {"-v1", "-nommu"};
const std::vector<std::string> kHduu = {"-v1", "-nommu", "-uu"};

// The same bytes appear under several option sets where the outcome depends on them: ED 4C is
// illegal with -v0 but takes 17 cycles with -v1. For a legal row the code must be exactly one
// instruction long, because its size is also the expected advance of PC.
const Form kForms[] = {
    {"DD 00: index prefix before an instruction without HL", kZ80, {0xDD, 0x00}, true, 0},
    {"FD 00 also with -uu", kZ80uu, {0xFD, 0x00}, true, 0},
    {"CB 30: SLL", kZ80, {0xCB, 0x30}, true, 0},
    {"CB 30: SLL also with -uu", kZ80uu, {0xCB, 0x30}, true, 0},
    {"CB 37: SLL A in 64180 mode", kHduu, {0xCB, 0x37}, true, 0},
    {"DD CB d 00: register copy form", kZ80, {0xDD, 0xCB, 0x05, 0x00}, true, 0},
    {"FD CB d 36: SLL (IY+d)", kZ80uu, {0xFD, 0xCB, 0x05, 0x36}, true, 0},
    {"DD 76: no indexed HALT", kZ80uu, {0xDD, 0x76}, true, 0},
    {"DD DD 00: two prefixes", kZ80uu, {0xDD, 0xDD, 0x00}, true, 0},
    {"DD 26 n without -uu", kZ80, {0xDD, 0x26, 0x12}, true, 0},
    {"DD 26 n with -uu", kZ80uu, {0xDD, 0x26, 0x12}, false, 11},
    {"DD 26 n with -uu in 64180 mode", kHduu, {0xDD, 0x26, 0x12}, false, 11},
    {"FD 84 ADD A,IYH with -uu", kZ80uu, {0xFD, 0x84}, false, 8},
    {"ED 4C in Z80 mode", kZ80, {0xED, 0x4C}, true, 0},
    {"ED 4C: MLT BC in 64180 mode", kHd, {0xED, 0x4C}, false, 17},
    {"ED 54: NEG mirror", kZ80, {0xED, 0x54}, true, 0},
    {"ED 71: OUT (C),0", kZ80, {0xED, 0x71}, true, 0},
    {"ED 00 in Z80 mode", kZ80, {0xED, 0x00, 0x10}, true, 0},
    {"ED 00: IN0 B,(n) in 64180 mode", kHd, {0xED, 0x00, 0x10}, false, 12},
    {"ED 31 in 64180 mode", kHd, {0xED, 0x31, 0x10}, true, 0},
    {"ED 83: OTIM in 64180 mode", kHd, {0xED, 0x83}, false, 14},
    {"ED 83 in Z80 mode", kZ80, {0xED, 0x83}, true, 0},
    {"ED BC", kHd, {0xED, 0xBC}, true, 0},
    {"ED FF", kHd, {0xED, 0xFF}, true, 0},
};

using engineIllegal = EngineFixture;

TEST_F(engineIllegal, FormsByOption) {
  constexpr uint16_t kAt = 0x0103;
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.what);
    // SetUp runs once for the whole test, so the fake kernel is cleared here for each row.
    // Otherwise errors of earlier rows would add up and break the check for exactly one error.
    fake::reset();
    start(f.options);
    for (size_t k = 0; k < f.code.size(); ++k) poke(kAt + static_cast<uint32_t>(k), {f.code[k]});
    set_reg(30, kAt);
    set_reg(26, 0x23);
    set_reg(29, 0x8000);
    const uint32_t before = reg(40);
    const RunResult r = step();
    if (f.illegal) {
      EXPECT_EQ(r.error, 131);
      ASSERT_EQ(fake::kernel().errors.size(), 1u);
      EXPECT_EQ(fake::kernel().errors[0].value, kAt);  // the address goes with error 131
      // An illegal form must leave no trace: PC stays on its first byte, and neither register 26
      // nor the cycle counter moves.
      EXPECT_EQ(reg(30), kAt);
      EXPECT_EQ(reg(26), 0x23u);
      EXPECT_EQ(reg(40), before);
    } else {
      EXPECT_EQ(r.error, 0);
      EXPECT_EQ(reg(40) - before, f.cycles);
      EXPECT_EQ(reg(30), kAt + f.code.size());
    }
  }
}

TEST_F(engineIllegal, IndexHalfLoadWritesIxh) {
  start({"-v0", "-uu"});
  poke(0, {0xDD, 0x26, 0x12});
  // Register 27 starts as 0034h, so the result 1234h shows that only the high half was loaded and
  // the low half kept. Register 35 reads that high half alone.
  set_reg(27, 0x0034);
  step();
  EXPECT_EQ(reg(35), 0x12u);
  EXPECT_EQ(reg(27), 0x1234u);
}

TEST_F(engineIllegal, RegisterRCountsEveryInstructionAndPrefix) {
  start({"-v0"});
  // Five NOPs count 5, and ED 5F (LD A,R) counts 2 more for its prefix and opcode before A is
  // loaded, which makes 7. The HALT comes too late to show in A.
  poke(0, {0x00, 0x00, 0x00, 0x00, 0x00, 0xED, 0x5F, 0x76});
  go();
  EXPECT_EQ(reg(7), 7u);
}

}  // namespace
}  // namespace enginetest
