// Function profiling over cmain.d01: main calls f once.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "session.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace {

struct Line {
  uint32_t calls, flat, total;
  double flat_share, total_share;
};
std::map<std::string, Line> g_lines;

void collect(const rimz80_profile_line* l) {
  g_lines[l->name] = {l->calls, l->flat_cycles, l->total_cycles, l->flat_share, l->total_share};
}

std::map<std::string, Line> report(uint32_t* now = nullptr) {
  g_lines.clear();
  uint32_t ignored = 0;
  EXPECT_EQ(rimz80::ReportProfiling_M40(collect, now ? now : &ignored), 0);
  return g_lines;
}

void profiling(irqtest::Session& s, uint32_t action) {
  rimz80_command c{};
  c.code = 15;
  c.action = action;
  s.command(c);
}

TEST(Profiling, CountsCallsAndFlatAndTotalCycles) {
  irqtest::Session s(irqtest::fixture("cmain.d01"));
  profiling(s, 1);
  rimz80_command query{};
  query.code = 15;
  query.action = 16;
  s.command(query);
  EXPECT_EQ(query.action, 1u) << "active";
  s.go();
  uint32_t now = 0;
  const auto lines = report(&now);
  EXPECT_EQ(now, s.reg("CYCLES"));
  ASSERT_EQ(lines.count("cmain\\f"), 1u);
  ASSERT_EQ(lines.count("cmain\\main"), 1u);
  EXPECT_EQ(lines.size(), 2u) << "the assembler-level start-up is not profiled";
  const Line& f = lines.at("cmain\\f");
  const Line& main = lines.at("cmain\\main");
  EXPECT_EQ(f.calls, 1u);
  EXPECT_EQ(main.calls, 1u);
  EXPECT_GT(f.flat, 0u);
  EXPECT_EQ(f.flat, f.total);
  EXPECT_EQ(main.total, main.flat + f.total);
  EXPECT_GT(main.total_share, f.total_share);
  EXPECT_LE(main.total_share, 100.0);
}

TEST(Profiling, AnInactiveReportUsesOnlyTheAccumulatedTime) {
  irqtest::Session s(irqtest::fixture("cmain.d01"));
  s.set_break("0x107");
  profiling(s, 1);
  s.go();
  profiling(s, 2);
  const auto stopped = report();
  s.set_reg("CYCLES", s.reg("CYCLES") + 100000);
  const auto later = report();
  const Line& a = stopped.at("cmain\\main");
  const Line& b = later.at("cmain\\main");
  EXPECT_EQ(a.flat, b.flat);
  EXPECT_DOUBLE_EQ(a.flat_share, b.flat_share);
  EXPECT_GT(a.flat_share, 0.0);
}

TEST(Profiling, ResetClearsAndTellsTheUser) {
  irqtest::Session s(irqtest::fixture("cmain.d01"));
  for (const auto& [name, line] : report()) {
    EXPECT_EQ(line.total, 0u) << name << ": never run";
    EXPECT_EQ(line.total_share, 0.0) << name;
  }
  profiling(s, 1);
  s.go();
  s.take_texts();
  profiling(s, 20);
  EXPECT_EQ(s.take_texts(), "*** Profiling reset ***\n");
  for (const auto& [name, line] : report()) {
    EXPECT_EQ(line.calls, 0u) << name;
    EXPECT_EQ(line.total, 0u) << name;
  }
}

TEST(Profiling, ACounterThatGoesBackwardsResetsFirst) {
  irqtest::Session s(irqtest::fixture("cmain.d01"));
  // Stopped on main's entry at cycle 27; f's entry then comes at cycle 17.
  s.set_break("0x100");
  profiling(s, 1);
  s.go();
  s.set_break("0x100", 5);
  s.set_reg("CYCLES", 0);

  s.take_texts();
  s.go();
  const std::string texts = s.take_texts();
  EXPECT_EQ(texts.rfind("Resetting profiling because of cycle counter overflow\n", 0), 0u)
      << "[" << texts << "]";
  const auto lines = report();
  EXPECT_EQ(lines.at("cmain\\main").calls, 0u) << "main was entered before the reset";
  EXPECT_EQ(lines.at("cmain\\f").calls, 1u) << "the event after the reset is counted";
}

TEST(Profiling, WithoutCycleCounterNothingHappens) {
  irqtest::Session s(irqtest::fixture("cmain.d01"));
  const rimz80::CycleCounter saved = rimz80::engine_record().cycle_counter;
  rimz80::engine_record().cycle_counter = nullptr;
  profiling(s, 1);
  EXPECT_FALSE(rimz80::profiling_on_M40());
  rimz80::engine_record().cycle_counter = saved;
}

}  // namespace
