/*
 * Sends the interrupt and profiling requests to the driver and prints the profile and coverage
 * results. before_go and after_go belong on either side of the go command, since profiling has to
 * be on before the run it measures.
 */
#include "hosts/rimz80-run/analysis.h"

#include <cstdio>

namespace rimz80run {

namespace {

constexpr uint8_t kCommandInterrupt = 9, kCommandProfiling = 15;
constexpr uint32_t kActionOn = 1, kActionOrder = 4, kActionEnable = 8, kActionDisable = 9;
constexpr uint32_t kKindDefinition = 17;
constexpr int kInterruptList = 6;

// The order travels in the general command fields: space holds the first, length the interval,
// access the variance and skip_count the probability.
void order(const Driver& d, const Options::InterruptOrder& o) {
  rimz80_command c{};
  c.code = kCommandInterrupt;
  c.action = kActionOrder;
  c.number = kKindDefinition;
  c.space = o.first;
  c.length = o.interval;
  c.access = o.variance;
  c.skip_count = o.probability;
  c.text = o.vector.c_str();
  d.command(&c);
}

void print_profile_line(const rimz80_profile_line* line) {
  std::printf("%s calls=%lu flat=%lu total=%lu\n", line->name,
              static_cast<unsigned long>(line->calls), static_cast<unsigned long>(line->flat_cycles),
              static_cast<unsigned long>(line->total_cycles));
}

bool print_coverage(const Driver& d, int level, int index) {
  rimz80_coverage r{};
  if (!d.coverage_info(level, index, &r)) return false;
  std::printf("%d %s %ld %ld %ld %ld\n", level, r.name, static_cast<long>(r.count),
              static_cast<long>(r.executed), static_cast<long>(r.second_count),
              static_cast<long>(r.second_executed));
  return true;
}

}  // namespace

void before_go(const Driver& d, const Options& options) {
  for (const Options::InterruptOrder& o : options.interrupts) order(d, o);
  // A negative switch means that neither on nor off was asked for, so the driver's setting is left
  // alone.
  if (options.interrupts_switch >= 0) {
    rimz80_command c{};
    c.code = kCommandInterrupt;
    c.action = options.interrupts_switch ? kActionEnable : kActionDisable;
    d.command(&c);
  }
  if (options.list_interrupts) {
    for (int i = 0;; ++i) {
      const char* line = d.list_line(kInterruptList, i);
      // An empty line ends this list just as a null does.
      if (!line || !*line) break;
      std::printf("%s\n", line);
    }
  }
  if (options.profile) {
    rimz80_command c{};
    c.code = kCommandProfiling;
    c.action = kActionOn;
    d.command(&c);
  }
  std::fflush(stdout);
}

void after_go(const Driver& d, const Options& options) {
  if (options.profile) {
    uint32_t now = 0;
    d.report_profiling(print_profile_line, &now);
  }
  if (options.coverage) {
    d.update_coverage();
    if (!print_coverage(d, 0, 0)) return;
    for (int m = 0; print_coverage(d, 1, m); ++m) {
      // These calls carry no level 1 index and restart at 0 each time, so they rely on the driver
      // relating them to the level 1 entry just read. Keep the nesting order.
      int f = 0;
      while (print_coverage(d, 2, f)) ++f;
    }
  }
  std::fflush(stdout);
}

}  // namespace rimz80run
