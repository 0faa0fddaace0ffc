// A fresh engine per test, started the way the kernel starts it: options,
// MMU symbols at the first load, the two description records, the target
// set-up and the engine reset.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "recording_kernel.h"
#include "simulator/engine/engine.h"

namespace enginetest {

using rimz80::Engine;
using rimz80::RunRecord;

// Result of one go or step.
struct RunResult {
  int error = 0;    // numbered error that ended the run (0 when none)
  int entries = 0;  // entries of the run record, when the run returned
};

class EngineFixture : public ::testing::Test {
 public:
  void SetUp() override { fake::reset(); }
  void TearDown() override { rimz80::set_current_engine_E00(nullptr); }

  // Starts an engine with the options (words as on the command line).
  void start(std::vector<std::string> options = {}) {
    engine_ = std::make_unique<Engine>();
    rimz80::set_current_engine_E00(engine_.get());
    parse(options);
    // Each start-up step runs under its own guard, as in the kernel.
    guarded([&] { e().check_mmu_symbols_P10(); });
    rimz80::target_description target{};
    guarded([&] { e().fill_target_record_P10(target); });
    guarded([&] { e().fill_engine_record_E00(record_); });
    guarded([&] { e().init_monitor_P10(); });
    guarded([&] { e().init_target_P10(); });
    guarded([&] { e().reset_engine_E00(); });
  }

  template <class F>
  static void guarded(F f) {
    try {
      f();
    } catch (const fake::KernelExit&) {
    }
  }

  // Feeds option words to the target layer; returns the fatal numbers seen.
  std::vector<int> parse(const std::vector<std::string>& options) {
    std::vector<const char*> words;
    for (const auto& o : options) words.push_back(o.c_str());
    for (size_t k = 0; k < words.size();) {
      int used = 0;
      try {
        used = e().parse_target_option_P10(words.data() + k, static_cast<int>(words.size() - k));
      } catch (const fake::KernelExit&) {
      }
      k += 1 + used;
    }
    std::vector<int> fatals;
    for (const auto& f : fake::kernel().fatals) fatals.push_back(f.number);
    return fatals;
  }

  Engine& e() {
    if (!engine_) engine_ = std::make_unique<Engine>();
    return *engine_;
  }

  void poke(uint32_t address, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> b(bytes);
    e().write_E00(address, rimz80::kMemBanked, b.data(), static_cast<int>(b.size()));
  }
  uint8_t peek(uint32_t address) { return static_cast<uint8_t>(e().dump_S00(address, 1)); }
  uint32_t reg(int number) { return e().dump_S00(static_cast<uint32_t>(number), 2); }
  void set_reg(int number, uint32_t value) { e().set_S00(static_cast<uint32_t>(number), value, 2); }

  RunResult go() { return run(true); }
  RunResult step() { return run(false); }
  RunResult run(bool go_mode) {
    RunResult r;
    try {
      r.entries = go_mode ? e().go_E00(record) : e().step_E00(record);
    } catch (const fake::KernelExit& exit) {
      r.error = exit.number;
    }
    return r;
  }

  // Cycles of the next single instruction at PC.
  uint32_t step_cycles() {
    const uint32_t before = e().cpu.cycles;
    step();
    return e().cpu.cycles - before;
  }

  RunRecord record{};
  rimz80::engine_description record_{};
  std::unique_ptr<Engine> engine_;
};

// The F byte as PUSH AF would store it.
inline uint8_t flags(Engine& e) { return e.cpu.pack_flags_S00(); }

}  // namespace enginetest
