// Simulated interrupts: the errors of command 9, the scheduler's firing,
// jitter, re-arming and wrap-around, and the states the host keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "session.h"
#include "simulator/engine/interrupts/interrupts.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/kernel_seam.h"

namespace {

using irqtest::interrupt_command;
using irqtest::order;

// A Z80 program that does nothing much; the scheduler tests tick by hand.
std::string program() {
  return irqtest::one_module(
      "t_symbol_def b:1 w:1 l:0x0010 s1:?C_EXIT w:0 b:0\n"
      "t_symbol_def b:1 w:1 l:0x0011 s1:?C_PUTCHAR w:0 b:0\n"
      "t_org b:1 l:0\nbytes 00 00 00\nt_org b:1 l:0x10\nbytes C9 C9");
}

uint32_t place(irqtest::Session& s, const char* vector, uint32_t first, uint32_t interval,
               uint32_t variance = 0, uint32_t probability = 100) {
  rimz80_command c = order(vector, first, interval, variance, probability);
  s.command(c);
  return c.address;
}

// Records the engine's interrupt orders instead of handing them on.
struct Fired {
  uint8_t source;
  uint32_t token;
};
std::vector<Fired> g_fired;
uint32_t record_order(const rimz80::InterruptRequest* request, uint32_t token) {
  g_fired.push_back({request->source, token});
  return 0;
}

struct RecordingEngine {
  RecordingEngine() : saved(rimz80::engine_record().interrupt_order) {
    g_fired.clear();
    rimz80::engine_record().interrupt_order = record_order;
  }
  ~RecordingEngine() { rimz80::engine_record().interrupt_order = saved; }
  rimz80::InterruptOrder saved;
};

TEST(InterruptCommand, ErrorsReachTheHostProminentlyAndLeaveTheListAlone) {
  irqtest::Session s(program());
  place(s, "3", 1000, 1000);
  s.take_messages();
  struct Case {
    const char* what;
    rimz80_command record;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"probability 0", order("3", 0, 0, 0, 0),
       "Error[174]: Probability must be greater than 0 and less or equal 100\n"},
      {"probability 101", order("3", 0, 0, 0, 101),
       "Error[174]: Probability must be greater than 0 and less or equal 100\n"},
      {"source 5 in Z80 mode", order("5", 0, 0, 0, 100),
       "Error[171]: \"5\" is not a legal interrupt vector\n"},
      {"unknown id", interrupt_command(5, 18, 99), "Error[170]: Non-existing interrupt ID, ignored\n"},
  };
  for (Case c : cases) {
    s.command(c.record);
    const std::vector<irqtest::Message> m = s.take_messages();
    ASSERT_EQ(m.size(), 1u) << c.what;
    EXPECT_EQ(m[0].msg, static_cast<unsigned>(RIMZ80_MSG_MESSAGE)) << c.what;
    EXPECT_EQ(m[0].wparam, 257u) << c.what << ": kind 1, mode 1";
    EXPECT_EQ(m[0].text, c.text) << c.what;
    EXPECT_EQ(s.interrupt_lines(), std::vector<std::string>{"[R] 3"}) << c.what;
  }
  rimz80_command past = interrupt_command(5, 19, 7);
  s.command(past);
  EXPECT_TRUE(s.take_messages().empty()) << "an index past the end is ignored";
  EXPECT_EQ(s.interrupt_lines().size(), 1u);
  rimz80_command bad = interrupt_command(12);
  s.command(bad);
  ASSERT_EQ(s.diagnostics.size(), 1u);
  EXPECT_NE(s.diagnostics[0].find("illegal action"), std::string::npos) << s.diagnostics[0];
  EXPECT_EQ(s.interrupt_lines().size(), 1u);
}

TEST(InterruptCommand, AnOrderTheEngineHoldsCannotBeCancelled) {
  irqtest::Session s(program());
  // The CPU is in IM 0 after reset; set IM 1 so that source 2 is never taken.
  rimz80::kernel_engine().cpu.im_code = 1;
  const uint32_t id = place(s, "2[0xFF]", 0, 0);
  EXPECT_EQ(id, 2u) << "ids start at 2";
  rimz80::interrupt_tick_M70(0, 4);
  EXPECT_EQ(s.interrupt_lines(), std::vector<std::string>{"[P] 2[0xFF]"});
  s.take_messages();
  rimz80_command cancel = interrupt_command(5, 18, id);
  s.command(cancel);
  EXPECT_EQ(s.take_texts(), "Error[173]: Cannot modify or clear pending interrupt\n");
  rimz80_command by_index = interrupt_command(5, 19, 0);
  s.command(by_index);
  EXPECT_EQ(s.take_texts(), "Error[173]: Cannot modify or clear pending interrupt\n");
  rimz80_command all = interrupt_command(6);
  s.command(all);
  EXPECT_EQ(s.interrupt_lines().size(), 1u) << "cancel all keeps pending orders";
  rimz80::interrupt_done_M70(id);
  EXPECT_TRUE(s.interrupt_lines().empty());
}

TEST(Scheduler, EveryFiringLeavesAPendingCopyUntilDone) {
  irqtest::Session s(program());
  RecordingEngine engine;
  place(s, "3", 1000, 1000);
  rimz80::interrupt_tick_M70(980, 10);
  EXPECT_TRUE(g_fired.empty()) << "not due before 1000";
  for (uint32_t k = 1; k <= 3; ++k) {
    rimz80::interrupt_tick_M70(k * 1000 - 4, 8);
    ASSERT_EQ(g_fired.size(), k) << "fires at " << k * 1000;
    EXPECT_EQ(g_fired.back().source, 3);
    EXPECT_EQ(s.interrupt_lines().size(), 1 + k) << "one pending copy per firing";
  }
  EXPECT_EQ(s.interrupt_lines()[0], "[P] 3");
  rimz80::interrupt_tick_M70(3100, 8);
  EXPECT_EQ(g_fired.size(), 3u) << "the pending copies do not fire again";
  for (const Fired& f : g_fired) rimz80::interrupt_done_M70(f.token);
  EXPECT_EQ(s.interrupt_lines(), std::vector<std::string>{"[R] 3"});
  const rimz80_command* d = rimz80::returnInterruptDescription_M70(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->space, 4000u) << "next activation";
}

TEST(Scheduler, JitterStaysWithinTheVarianceOfTheInterval) {
  irqtest::Session s(program());
  RecordingEngine engine;
  rimz80::seed_random_M70(7);
  place(s, "3", 0, 1000000, 50);
  uint32_t base = 0;
  bool moved = false;
  for (int round = 0; round < 200; ++round) {
    rimz80::interrupt_tick_M70(base, 1);
    ASSERT_EQ(g_fired.size(), 1u);
    rimz80::interrupt_done_M70(g_fired[0].token);
    g_fired.clear();
    const rimz80_command* d = rimz80::returnInterruptDescription_M70(0);
    ASSERT_NE(d, nullptr);
    const int64_t offset = static_cast<int64_t>(d->space) - (static_cast<int64_t>(base) + 1000000);
    EXPECT_LE(offset < 0 ? -offset : offset, 500000) << "round " << round;
    moved = moved || offset != 0;
    base = d->space;
  }
  EXPECT_TRUE(moved);
}

TEST(Scheduler, ProbabilityDecidesEachDueTick) {
  irqtest::Session s(program());
  RecordingEngine engine;
  rimz80::seed_random_M70(11);
  place(s, "3", 100, 100, 0, 50);
  int fired = 0;
  for (uint32_t k = 1; k <= 400; ++k) {
    rimz80::interrupt_tick_M70(k * 100, 1);
    fired += static_cast<int>(g_fired.size());
    for (const Fired& f : g_fired) rimz80::interrupt_done_M70(f.token);
    g_fired.clear();
  }
  EXPECT_GT(fired, 120);
  EXPECT_LT(fired, 280);
  place(s, "3", 50000, 0, 0, 1);
  for (uint32_t t = 49990; t < 50010; ++t) rimz80::interrupt_tick_M70(t, 1);
  EXPECT_LE(s.interrupt_lines().size(), 2u) << "a missed once-only order is gone";
}

TEST(Scheduler, ResetRearmsRepeatingOrdersAndDropsOnceOnlyOnes) {
  irqtest::Session s(program());
  RecordingEngine engine;
  place(s, "3", 500, 1000);
  place(s, "1", 700, 0);
  rimz80::interrupt_tick_M70(498, 4);
  rimz80::interrupt_tick_M70(698, 4);
  EXPECT_EQ(g_fired.size(), 2u);
  rimz80::rearm_interrupts_M70();
  EXPECT_EQ(s.interrupt_lines(), std::vector<std::string>{"[R] 3"});
  EXPECT_EQ(rimz80::returnInterruptDescription_M70(0)->space, 500u);
  EXPECT_EQ(rimz80::interrupt_current_cycle_M70(), 0u);
}

TEST(Scheduler, ATickThatWrapsFiresBothSidesOnce) {
  irqtest::Session s(program());
  RecordingEngine engine;
  place(s, "1", 0xFFFFFFF0u, 0);
  place(s, "3", 0x10, 0);
  place(s, "2[0]", 0x40, 0);
  rimz80::interrupt_tick_M70(0xFFFFFFE0u, 0x40);
  ASSERT_EQ(g_fired.size(), 2u);
  EXPECT_EQ(g_fired[0].source, 1) << "before the wrap first";
  EXPECT_EQ(g_fired[1].source, 3);
  rimz80::interrupt_tick_M70(0x20, 0x10);
  EXPECT_EQ(g_fired.size(), 2u);
  rimz80::interrupt_tick_M70(0x30, 0x10);
  EXPECT_EQ(g_fired.size(), 3u) << "the record after the window is next due";
}

TEST(Scheduler, AWrappingRepeatingOrderKeepsFiring) {
  irqtest::Session s(program());
  RecordingEngine engine;
  place(s, "3", 0xFFFFFF00u, 0x100);
  rimz80::interrupt_tick_M70(0xFFFFFEFCu, 8);
  ASSERT_EQ(g_fired.size(), 1u);
  rimz80::interrupt_tick_M70(0xFFFFFFFCu, 8);
  ASSERT_EQ(g_fired.size(), 2u) << "due at 2^32, which wraps to 0";
  rimz80::interrupt_tick_M70(0xFC, 8);
  EXPECT_EQ(g_fired.size(), 3u);
}

// The run loop reaches the tick only when an order is due; the scheduler's
// current cycle must still be the start of the run's last instruction, as
// if every instruction had ticked. NOP / JP ?C_EXIT from cycle 991: the JP
// runs from 995 to 1005, so a repeating order placed from cycle 0 after the
// run is advanced to 1000 (from the end it would be 2000, from a current
// cycle left at 0 it would stay at 0).
TEST(Scheduler, AnOrderAfterARunCountsFromTheStartOfItsLastInstruction) {
  irqtest::Session s(irqtest::one_module(
      "t_symbol_def b:1 w:1 l:0x0010 s1:?C_EXIT w:0 b:0\n"
      "t_symbol_def b:1 w:1 l:0x0011 s1:?C_PUTCHAR w:0 b:0\n"
      "t_org b:1 l:0\nbytes 00 C3 10 00\nt_org b:1 l:0x10\nbytes C9 C9"));
  s.set_reg("CYCLES", 991);
  s.go();
  ASSERT_EQ(s.reg("CYCLES"), 1005u);
  place(s, "3", 0, 1000);
  const rimz80_command* d = rimz80::returnInterruptDescription_M70(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->space, 1000u);
}

TEST(InterruptState, SwitchQueryDescriptionsAndShutDownRecords) {
  irqtest::Session s(program());
  place(s, "3", 1000, 1000, 5, 90);
  place(s, "1", 3000, 0);
  rimz80_command off = interrupt_command(9);
  s.command(off);
  EXPECT_FALSE(rimz80::kernel_engine().simulated_interrupts);
  EXPECT_EQ(rimz80::returnInterruptDescription_M70(-1)->action, 9u);
  rimz80_command query = interrupt_command(16);
  s.command(query);
  EXPECT_EQ(query.action, 9u);
  rimz80_command on = interrupt_command(8);
  s.command(on);
  EXPECT_TRUE(rimz80::kernel_engine().simulated_interrupts);
  const rimz80_command* d = rimz80::returnInterruptDescription_M70(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->code, 9);
  EXPECT_EQ(d->location_kind, 8);
  EXPECT_EQ(d->action, 4u);
  EXPECT_EQ(d->number, 17u);
  EXPECT_EQ(d->length, 1000u);
  EXPECT_EQ(d->access, 5u);
  EXPECT_EQ(d->skip_count, 90u);
  EXPECT_EQ(d->description_word & 0xFF, 1u);
  EXPECT_EQ(rimz80::returnInterruptDescription_M70(2), nullptr);
  s.exit();
  ASSERT_GE(s.exit_items.size(), 2u);
  std::vector<std::string> names;
  bool state_sent = false;
  for (std::size_t i = 0; i < s.exit_items.size(); ++i) {
    const rimz80_command& r = s.exit_items[i];
    if (r.code != 9) continue;
    if (r.location_kind == 1) state_sent = r.action == 8;
    else names.push_back(s.exit_names[i]);
  }
  EXPECT_TRUE(state_sent);
  EXPECT_EQ(names, std::vector<std::string>{"3"}) << "the once-only order is not kept";
}

TEST(InterruptState, ModifyMovesTheOrder) {
  irqtest::Session s(program());
  const uint32_t id = place(s, "3", 1000, 0);
  place(s, "1", 2000, 0);
  rimz80_command m = order("1", 5000, 0, 0, 100);
  m.action = 7;
  m.number = 18;
  m.address = id;
  s.command(m);
  EXPECT_EQ(s.interrupt_lines(), (std::vector<std::string>{"[S] 1", "[S] 1"}));
  EXPECT_EQ(rimz80::returnInterruptDescription_M70(1)->space, 5000u);
  EXPECT_EQ(rimz80::GetInterruptName_M70(4), std::string("4[address]"));
  EXPECT_EQ(rimz80::GetInterruptName_M70(5), nullptr) << "Z80 mode names sources 0 to 4";
}

}  // namespace
