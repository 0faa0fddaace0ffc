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

// A go over memory without data checks runs the repeating block
// instructions step after step without the run loop's dispatch; a write
// break far from the program makes the same go take the loop that checks
// every access and dispatches every step. Both must leave the same state.
struct BlockCase {
  const char* what;
  std::vector<uint8_t> code;  // at 0100H
  uint16_t hl, de, bc;
  uint8_t a;
  uint32_t due;  // simulated interrupts on, next tick due here; 0: off
};

const BlockCase kBlockCases[] = {
    // LDIR; HALT: 40000 steps, across two polls of the host
    {"LDIR across polls", {0xED, 0xB0, 0x76}, 0x1000, 0x6000, 40000, 0, 0},
    {"LDDR", {0xED, 0xB8, 0x76}, 0x8FFF, 0xEFFF, 3000, 0, 0},
    {"CPIR finds the byte", {0xED, 0xB1, 0x76}, 0x4000, 0, 0x2000, 0x5A, 0},
    {"CPDR runs out of count", {0xED, 0xB9, 0x76}, 0x4FFF, 0, 300, 0xA4, 0},
    // the copy reaches the LDIR and puts two NOPs in its place
    {"LDIR overwrites itself", {0xED, 0xB0, 0x76}, 0x5F00, 0x00F0, 0x20, 0, 0},
    {"LDIR meets a due tick", {0xED, 0xB0, 0x76}, 0x1000, 0x9000, 500, 0, 4000},
    // steps end at multiples of 21 (Z80) or 14 (HD64180) cycles: one ends at the due cycle
    {"LDIR ends a step at the due tick", {0xED, 0xB0, 0x76}, 0x1000, 0x9000, 500, 0, 420},
    {"CPDR meets a due tick", {0xED, 0xB9, 0x76}, 0x4FFF, 0, 400, 0xA4, 701},
};

struct BlockState {
  std::vector<uint32_t> registers;
  uint32_t memory_sum = 0;
  uint8_t r_counter = 0;
  long ticks = 0, polls = 0;
  bool tick_skipped = false;
  uint32_t skipped_tick_start = 0;
};

// A fixture whose runs are compared by the state they leave.
class engineStateRun : public EngineFixture, public ::testing::WithParamInterface<Mode> {
 protected:
  BlockState captured() {
    BlockState s;
    for (int n = 1; n <= 40; ++n)
      if (n < 31 || n > 34) s.registers.push_back(reg(n));  // 31 to 34: the MMU's own
    for (uint32_t a = 0; a < 0x10000; ++a) s.memory_sum = s.memory_sum * 31 + peek(a);
    s.r_counter = e().cpu.r_counter;
    s.ticks = fake::kernel().ticks;
    s.polls = fake::kernel().polls;
    s.tick_skipped = e().tick_skipped;
    s.skipped_tick_start = e().skipped_tick_start;
    return s;
  }
  static void expect_same(const BlockState& plain, const BlockState& checked) {
    EXPECT_EQ(plain.registers, checked.registers);
    EXPECT_EQ(plain.memory_sum, checked.memory_sum);
    EXPECT_EQ(plain.r_counter, checked.r_counter);
    EXPECT_EQ(plain.ticks, checked.ticks);
    EXPECT_EQ(plain.polls, checked.polls);
    EXPECT_EQ(plain.tick_skipped, checked.tick_skipped);
    EXPECT_EQ(plain.skipped_tick_start, checked.skipped_tick_start);
  }
};

class engineBlockRepeat : public engineStateRun {
 protected:
  BlockState run_case(const BlockCase& c, bool far_write_break) {
    fake::reset();
    start(GetParam().options);
    if (far_write_break) {
      const rimz80::BreakEvent far{0x0800, 1, rimz80::kAttrWrite, nullptr};
      e().set_break_attributes_E00(&far, 1);
    }
    // odd bytes but one 5AH at 4800H
    for (uint32_t a = 0x4000; a < 0x6000; ++a)
      poke(a, {static_cast<uint8_t>(a == 0x4800 ? 0x5A : (a * 7 + 3) | 1)});
    for (uint32_t a = 0x5F00; a < 0x5F20; ++a) poke(a, {0x00});
    for (size_t k = 0; k < c.code.size(); ++k) poke(0x100 + static_cast<uint32_t>(k), {c.code[k]});
    set_reg(30, 0x100);
    set_reg(12, c.hl);
    set_reg(11, c.de);
    set_reg(10, c.bc);
    set_reg(7, c.a);
    if (c.due != 0) {
      e().simulated_interrupts = true;
      e().interrupt_due = c.due;
    }
    EXPECT_EQ(go().error, -1);  // the HALT
    return captured();
  }
};

TEST_P(engineBlockRepeat, SameStateAsTheCheckedLoop) {
  for (const BlockCase& c : kBlockCases) {
    SCOPED_TRACE(c.what);
    const BlockState plain = run_case(c, false);
    const BlockState checked = run_case(c, true);
    expect_same(plain, checked);
    EXPECT_EQ(plain.registers[29], 0x102u);  // PC: stopped at the HALT
    EXPECT_NE(plain.r_counter, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, engineBlockRepeat,
                         ::testing::Values(kZ80, kHd, Mode{"HD64180MMU", {"-v1"}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A go with the simulated interrupts on and no order due takes a loop that
// tests for a tick only at the counter's wrap and its last value, and gives
// way to the loop that tests the due cycle once the kernel publishes one
// or turns the interrupts off (it then also asks for attention, as the
// kernel does). The same go with a write break far from the program runs
// the checked loop, which tests everything at every instruction.
struct UnorderedCase {
  const char* what;
  std::vector<uint8_t> code;  // at 0100H
  uint32_t cycles;            // the cycle counter at the start
  // At the given poll of the host: the order due this many cycles on
  // (0: none), and whether the interrupts go off.
  long at_poll;
  uint32_t due_after;
  bool turn_off;
  long stop_at_poll;  // -1: runs to its HALT
  bool ticks;         // the tick goes at least once
  // At that poll the kernel reads its current cycle, which takes the
  // skipped tick's start and clears `tick_skipped`, and asks for nothing.
  bool reads_cycle = false;
};

// NOPs to 0100H + 2000, then LDIR over 40 bytes, then HALT.
std::vector<uint8_t> nops_then_ldir() {
  const uint8_t tail[] = {0x21, 0x00, 0x40, 0x11, 0x00, 0x60, 0x01, 0x28, 0x00, 0xED, 0xB0, 0x76};
  std::vector<uint8_t> code(2000 + sizeof tail, 0x00);
  for (size_t k = 0; k < sizeof tail; ++k) code[2000 + k] = tail[k];
  return code;
}

// NOPs to 0100H + 2000, then HALT: the stop comes before any other
// instruction's end looks at the tick bookkeeping again.
std::vector<uint8_t> nops_then_halt() {
  std::vector<uint8_t> code(2000, 0x00);
  code.push_back(0x76);
  return code;
}

const UnorderedCase kUnorderedCases[] = {
    {"nothing due", nops_then_ldir(), 1000, 0, 0, false, -1, false},
    // NOP ends at 4 cycles a time: one ends at FFFFFFFFH, the next wraps
    {"the counter reaches its last value and wraps", nops_then_ldir(), 0xFFFFFFFFu - 4000u, 0, 0,
     false, -1, true},
    {"the counter wraps within an instruction", nops_then_ldir(), 0xFFFFFFFFu - 4001u, 0, 0,
     false, -1, true},
    {"an order becomes due at a poll", {0x18, 0xFE}, 1000, 2, 500, false, 3, true},  // JR $
    {"the interrupts go off at a poll", {0x18, 0xFE}, 1000, 2, 0, true, 3, false},
    {"the counter wraps, then NOPs to a HALT", nops_then_halt(), 0xFFFFFFFFu - 4000u, 0, 0, false,
     -1, true},
    {"the kernel reads its cycle at a poll, then NOPs to a HALT", nops_then_halt(), 1000, 1, 0,
     false, -1, false, true},
};

class engineUnordered : public engineStateRun {
 protected:
  BlockState run_case(const UnorderedCase& c, bool far_write_break) {
    fake::reset();
    start(GetParam().options);
    if (far_write_break) {
      const rimz80::BreakEvent far{0x0800, 1, rimz80::kAttrWrite, nullptr};
      e().set_break_attributes_E00(&far, 1);
    }
    for (size_t k = 0; k < c.code.size(); ++k) poke(0x100 + static_cast<uint32_t>(k), {c.code[k]});
    set_reg(30, 0x100);
    set_reg(40, c.cycles);
    e().simulated_interrupts = true;
    e().interrupt_due = UINT32_MAX;
    fake::kernel().stop_at_poll = c.stop_at_poll;
    fake::kernel().on_poll = [this, &c] {
      if (fake::kernel().polls != c.at_poll) return;
      if (c.due_after != 0) e().interrupt_due = e().cpu.cycles + c.due_after;
      if (c.turn_off) e().simulated_interrupts = false;
      if (c.reads_cycle) {
        e().tick_skipped = false;
        return;
      }
      e().run.attention = true;
    };
    go();
    return captured();
  }
};

TEST_P(engineUnordered, SameStateAsTheCheckedLoop) {
  for (const UnorderedCase& c : kUnorderedCases) {
    SCOPED_TRACE(c.what);
    const BlockState plain = run_case(c, false);
    const BlockState checked = run_case(c, true);
    expect_same(plain, checked);
    EXPECT_EQ(plain.ticks > 0, c.ticks);
    EXPECT_EQ(plain.polls, c.stop_at_poll < 0 ? 1 : c.stop_at_poll);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, engineUnordered,
                         ::testing::Values(kZ80, kHd, Mode{"HD64180MMU", {"-v1"}, true}),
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
