// Cycle counts per instruction in both timing sets.
#include "engine_fixture.h"

namespace enginetest {
namespace {

struct Mode {
  const char* name;
  std::vector<std::string> options;
  bool hd64180;
};

const Mode kZ80{"Z80", {"-v0"}, false};
const Mode kHd{"HD64180", {"-v1", "-nommu"}, true};

void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

class engineTiming : public EngineFixture, public ::testing::WithParamInterface<Mode> {};

TEST_P(engineTiming, LoadThenHaltFromReset) {
  start(GetParam().options);
  poke(0, {0x3E, 0x05, 0x76});
  const RunResult r = go();
  EXPECT_EQ(r.error, -1);
  ASSERT_EQ(fake::kernel().stops.size(), 1u);
  EXPECT_EQ(fake::kernel().stops[0].text, "HALT instruction at ");
  EXPECT_EQ(reg(30), 2u);
  EXPECT_EQ(reg(7), 5u);
  EXPECT_EQ(reg(40), GetParam().hd64180 ? 6u : 7u);
  // A further go stops on the HALT again without charging anything.
  go();
  EXPECT_EQ(reg(30), 2u);
  EXPECT_EQ(reg(40), GetParam().hd64180 ? 6u : 7u);
}

// One instruction at 0, with a setup, and its cycles {Z80, HD64180}.
struct Case {
  const char* what;
  std::vector<uint8_t> code;
  uint8_t f;  // F before the instruction
  uint32_t z80, hd;
};

const Case kCases[] = {
    {"NOP", {0x00}, 0, 4, 3},
    {"JP NZ,nn taken", {0xC2, 0x00, 0x10}, 0x00, 10, 9},
    {"JP NZ,nn not taken", {0xC2, 0x00, 0x10}, 0x40, 10, 6},
    {"JR Z,e taken", {0x28, 0x05}, 0x40, 12, 8},
    {"JR Z,e not taken", {0x28, 0x05}, 0x00, 7, 6},
    {"CALL NZ,nn taken", {0xC4, 0x00, 0x10}, 0x00, 17, 16},
    {"CALL NZ,nn not taken", {0xC4, 0x00, 0x10}, 0x40, 10, 6},
    {"RET Z taken", {0xC8}, 0x40, 11, 10},
    {"RET Z not taken", {0xC8}, 0x00, 5, 5},
    {"LD A,(nn)", {0x3A, 0x00, 0x20}, 0, 13, 12},
    {"EX (SP),HL", {0xE3}, 0, 19, 16},
    {"ADD HL,BC", {0x09}, 0, 11, 7},
    {"BIT 0,(HL)", {0xCB, 0x46}, 0, 12, 9},
    {"SET 7,(HL)", {0xCB, 0xFE}, 0, 15, 13},
    {"SBC HL,DE", {0xED, 0x52}, 0, 15, 10},
    {"LD A,R", {0xED, 0x5F}, 0, 9, 6},
    {"LD (IX+d),n", {0xDD, 0x36, 0x01, 0x55}, 0, 19, 15},
    {"INC (IY+d)", {0xFD, 0x34, 0x01}, 0, 23, 18},
    {"BIT 1,(IX+d)", {0xDD, 0xCB, 0x01, 0x4E}, 0, 20, 15},
    {"RL (IX+d)", {0xDD, 0xCB, 0x01, 0x16}, 0, 23, 19},
    {"PUSH IX", {0xDD, 0xE5}, 0, 15, 14},
    {"RST 38H", {0xFF}, 0, 11, 11},
};

TEST_P(engineTiming, SingleInstructions) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    start(GetParam().options);
    for (size_t k = 0; k < c.code.size(); ++k) poke(static_cast<uint32_t>(k), {c.code[k]});
    set_reg(8, c.f);
    set_reg(29, 0x8000);
    set_reg(12, 0x3000);
    set_reg(27, 0x3000);
    set_reg(28, 0x3000);
    EXPECT_EQ(step_cycles(), GetParam().hd64180 ? c.hd : c.z80);
  }
}

TEST_P(engineTiming, LdirChargesEachIteration) {
  start(GetParam().options);
  poke(0, {0xED, 0xB0});
  set_reg(12, 0x4000);
  set_reg(11, 0x5000);
  set_reg(10, 3);
  const std::vector<uint32_t> expected =
      GetParam().hd64180 ? std::vector<uint32_t>{14, 14, 12} : std::vector<uint32_t>{21, 21, 16};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(step_cycles(), expected[k]) << "iteration " << k;
    EXPECT_EQ(reg(30), k < 2 ? 0u : 2u);
  }
  EXPECT_EQ(reg(10), 0u);
}

TEST_P(engineTiming, CounterWrapsWithoutReport) {
  start(GetParam().options);
  poke(0, {0x00});
  set_reg(40, 0xFFFFFFFE);
  step();
  EXPECT_EQ(reg(40), GetParam().hd64180 ? 1u : 2u);
  EXPECT_TRUE(fake::kernel().internals.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, engineTiming, ::testing::Values(kZ80, kHd),
                         [](const auto& info) { return std::string(info.param.name); });

using engineLoops = EngineFixture;

TEST_F(engineLoops, DjnzLoopOf256Passes) {
  start({"-v0"});
  poke(0, {0x06, 0x00, 0x10, 0xFE, 0x76});  // LD B,0; DJNZ $; HALT
  go();
  EXPECT_EQ(reg(30), 4u);
  EXPECT_EQ(reg(40), 7u + 255u * 13u + 8u);
}

}  // namespace
}  // namespace enginetest
