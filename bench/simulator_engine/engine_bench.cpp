// Emulated instructions per second of the interpreter, for a tight loop and a
// mixed workload, in the flat and the MMU model, with and without armed
// breakpoints and access attributes on addresses the programs never touch.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "simulator/engine/engine.h"

namespace {

using rimz80::Engine;

// One go stops at the second host poll: 2 + 16,385 instructions.
constexpr int64_t kInstructionsPerGo = 2 + 16385;

// LD B,0; loop: INC A; ADD A,C; XOR D; AND 7Fh; DJNZ loop; JR 0
const std::vector<uint8_t> kTightLoop = {0x06, 0x00, 0x3C, 0x81, 0xAA, 0xE6,
                                         0x7F, 0x10, 0xF9, 0x18, 0xF5};

// A mixed workload at 0; a subroutine at 0x100; data at 0x2000 and 0x3000.
const std::vector<uint8_t> kMixedMain = {
    0x31, 0x00, 0x7F,        // LD SP,7F00h
    0xDD, 0x21, 0x00, 0x20,  // LD IX,2000h
    0x21, 0x00, 0x30,        // loop: LD HL,3000h
    0x3A, 0x00, 0x20,        // LD A,(2000h)
    0x3C,                    // INC A
    0x32, 0x00, 0x20,        // LD (2000h),A
    0xDD, 0x77, 0x05,        // LD (IX+5),A
    0xDD, 0x86, 0x03,        // ADD A,(IX+3)
    0xC5,                    // PUSH BC
    0xCD, 0x00, 0x01,        // CALL 0100h
    0xC1,                    // POP BC
    0xCB, 0x46,              // BIT 0,(HL)
    0xCB, 0xC6,              // SET 0,(HL)
    0xCB, 0x17,              // RL A
    0x11, 0x10, 0x30,        // LD DE,3010h
    0x01, 0x04, 0x00,        // LD BC,4
    0xED, 0xB0,              // LDIR
    0xFE, 0x80,              // CP 80h
    0xDA, 0x07, 0x00,        // JP C,loop
    0xC3, 0x07, 0x00,        // JP loop
};
const std::vector<uint8_t> kMixedSub = {
    0xE5,              // PUSH HL
    0x2A, 0x00, 0x20,  // LD HL,(2000h)
    0x23,              // INC HL
    0x22, 0x02, 0x20,  // LD (2002h),HL
    0xE1,              // POP HL
    0x20, 0x01,        // JR NZ,+1
    0x00,              // NOP
    0xC9,              // RET
};

struct Setup {
  bool mmu;
  bool armed;
  bool mixed;
};

std::unique_ptr<Engine> make_engine(const Setup& s) {
  auto e = std::make_unique<Engine>();
  rimz80::set_current_engine_E00(e.get());
  std::vector<std::string> words = s.mmu ? std::vector<std::string>{"-v1", "-setmmu", "84", "10"}
                                         : std::vector<std::string>{"-v0"};
  std::vector<const char*> argv;
  for (const auto& w : words) argv.push_back(w.c_str());
  for (size_t k = 0; k < argv.size();)
    k += 1 + e->parse_target_option_P10(argv.data() + k, static_cast<int>(argv.size() - k));
  e->check_mmu_symbols_P10();
  rimz80::engine_description record{};
  e->fill_engine_record_E00(record);
  e->init_target_P10();
  e->reset_engine_E00();
  auto load = [&](uint32_t at, const std::vector<uint8_t>& code) {
    e->write_E00(at, rimz80::kMemBanked, code.data(), static_cast<int>(code.size()));
  };
  if (s.mixed) {
    load(0, kMixedMain);
    load(0x100, kMixedSub);
  } else {
    load(0, kTightLoop);
  }
  if (s.armed) {
    // 1,000 FETCH breakpoints and 300 access attributes where nothing runs.
    std::vector<rimz80::BreakEvent> list;
    for (uint32_t k = 0; k < 1000; ++k) list.push_back({0x1000 + 2 * k, 1, rimz80::kAttrFetch, nullptr});
    for (uint32_t k = 0; k < 100; ++k) {
      list.push_back({0x5000 + k, 1, rimz80::kAttrRead, nullptr});
      list.push_back({0x5200 + k, 1, rimz80::kAttrWrite, nullptr});
      list.push_back({0x5400 + k, 1, rimz80::kAttrGuarded, nullptr});
    }
    for (size_t k = 0; k < list.size(); k += 100)
      e->set_break_attributes_E00(list.data() + k, static_cast<int>(std::min<size_t>(100, list.size() - k)));
  }
  return e;
}

void BM_Engine(benchmark::State& state, Setup setup) {
  auto e = make_engine(setup);
  rimz80::RunRecord record{};
  for (auto _ : state) {
    e->go_E00(record);
    benchmark::DoNotOptimize(record.entry[0].type);
  }
  state.SetItemsProcessed(state.iterations() * kInstructionsPerGo);
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kInstructionsPerGo), benchmark::Counter::kIsRate);
  rimz80::set_current_engine_E00(nullptr);
}

BENCHMARK_CAPTURE(BM_Engine, tight_flat, Setup{false, false, false});
BENCHMARK_CAPTURE(BM_Engine, tight_flat_armed, Setup{false, true, false});
BENCHMARK_CAPTURE(BM_Engine, tight_mmu, Setup{true, false, false});
BENCHMARK_CAPTURE(BM_Engine, tight_mmu_armed, Setup{true, true, false});
BENCHMARK_CAPTURE(BM_Engine, mixed_flat, Setup{false, false, true});
BENCHMARK_CAPTURE(BM_Engine, mixed_flat_armed, Setup{false, true, true});
BENCHMARK_CAPTURE(BM_Engine, mixed_mmu, Setup{true, false, true});
BENCHMARK_CAPTURE(BM_Engine, mixed_mmu_armed, Setup{true, true, true});

}  // namespace

BENCHMARK_MAIN();
