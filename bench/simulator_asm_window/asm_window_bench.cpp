// The assembly window over a 64 KB image of instructions of one to four
// bytes: 1,000 loads of 50 lines at random addresses, and 10,000 one-line
// scrolls down and up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "simulator/debugger/asm_cache/asm_window.h"
#include "simulator/engine/kernel/memory_access.h"

namespace rimz80 {

namespace {
uint32_t g_writes = 0;
}  // namespace

void testMemoryLocation_M51(rimz80_location* record) {
  record->block_start = 0;
  record->block_size = 0x10000;
  record->display[0] = 8;
}
uint32_t& memory_write_counter_M51() { return g_writes; }

namespace {

std::vector<uint8_t> g_lengths;
char g_text[64];

const char* disassemble(uint32_t address, uint32_t* next) {
  const int n = g_lengths[address & 0xFFFF];
  std::snprintf(g_text, sizeof g_text, "%04X  %-8.*s      OP%04X", address, 2 * n, "ABABABAB", address);
  *next = address + static_cast<uint32_t>(n);
  return g_text;
}
uint32_t mask() { return 0xFFFF; }
uint8_t no_flags(uint32_t) { return 0; }
uint32_t none_above(uint32_t) { return 0xFFFFFFFF; }
uint32_t none_below(uint32_t) { return 0; }
bool no_statement(uint32_t, AsmSourceStatement*) { return false; }
intptr_t no_answer(const void*) { return 0; }
void no_mark(uint32_t, int, int) {}
uint32_t no_file(const void*) { return 0; }
void no_report(const char*, const char*) {}

void set_up() {
  std::mt19937 random(7);
  g_lengths.resize(0x10000);
  for (uint8_t& n : g_lengths) n = static_cast<uint8_t>(1 + random() % 4);
  bind_asm_window_services({disassemble, mask, no_flags, none_above, none_below, no_statement, no_answer, no_mark,
                            no_file, no_report});
  init_asm_line_cache_M22();
}

void BM_LoadAtRandomAddresses(benchmark::State& state) {
  set_up();
  std::mt19937 random(11);
  std::vector<rimz80_asm_line> records(50);
  for (auto _ : state) {
    for (int k = 0; k < 1000; ++k) {
      invalidate_asm_cache_M22();
      show_address_M22(random() % 0x10000, 50);
      benchmark::DoNotOptimize(copy_window_M22(50, records.data()));
    }
  }
}
BENCHMARK(BM_LoadAtRandomAddresses)->Unit(benchmark::kMillisecond);

void BM_OneLineScrolls(benchmark::State& state) {
  set_up();
  std::vector<rimz80_asm_line> records(50);
  show_address_M22(0x8000, 50);
  for (auto _ : state) {
    for (int k = 0; k < 5000; ++k) benchmark::DoNotOptimize(scroll_cache_M22(1, 50));
    for (int k = 0; k < 5000; ++k) benchmark::DoNotOptimize(scroll_cache_M22(-1, 50));
    benchmark::DoNotOptimize(copy_window_M22(50, records.data()));
  }
}
BENCHMARK(BM_OneLineScrolls)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rimz80

BENCHMARK_MAIN();
