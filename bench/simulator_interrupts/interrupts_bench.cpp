// Emulated instructions per second of the mixed workload with the
// simulated-interrupt tick off, on with nothing ordered, and on with one
// repeating order of interval 1,000 (never taken: the program runs with
// interrupts disabled, so each firing replaces the last one the engine holds).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "simulator/engine/kernel/command_table.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "tests/simulator/mkd01/d01_writer.h"

namespace {

// One go stops at the second host poll: 2 + 16,385 instructions.
constexpr int64_t kInstructionsPerGo = 2 + 16385;

long g_polls = 0;
bool g_running = false;  // only a run is asked to stop, never the load
intptr_t quiet_send(void*, unsigned msg, uintptr_t, intptr_t) {
  if (msg == RIMZ80_MSG_POLL && g_running) return ++g_polls % 2 == 0;
  return 0;
}
void quiet_callback(int, const char* text) { std::fprintf(stderr, "%s\n", text ? text : ""); }
rimz80_host_window g_window{quiet_send, nullptr};

// The engine bench's mixed workload: memory, index, stack, bit and block
// instructions in an endless loop, with a subroutine at 0100h.
const char kProgram[] =
    "header 1 1 124\nt_end\nmodule MIXED proc=0x00\nt_aux w:1\n"
    "t_symbol_def b:1 w:1 l:0x200 s1:?C_PUTCHAR w:0 b:0\n"
    "t_org b:1 l:0\n"
    "bytes 31 00 7F DD 21 00 20 21 00 30 3A 00 20 3C 32 00 20 DD 77 05 DD 86 03 C5 CD 00 01"
    " C1 CB 46 CB C6 CB 17 11 10 30 01 04 00 ED B0 FE 80 DA 07 00 C3 07 00\n"
    "t_org b:1 l:0x100\nbytes E5 2A 00 20 23 22 02 20 E1 20 01 00 C9\n"
    "t_org b:1 l:0x200\nbytes C9\nend\neof\n";

void start() {
  const std::string path = "/tmp/interrupts_bench_" + std::to_string(getpid()) + ".d01";
  const std::vector<uint8_t> bytes = mkd01::build_d01(kProgram);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  rimz80::set_main_window_T00(&g_window, quiet_callback);
  char name[RIMZ80_PROGRAM_NAME_SIZE] = {};
  rimz80::processCommandLine_M00(path.c_str(), name);
  uint32_t flags[8] = {};
  rimz80::startKernel_M00(name, 1, flags);
  std::remove(path.c_str());
}

void interrupt_command(uint32_t action, const char* vector = nullptr) {
  rimz80_command c{};
  c.code = 9;
  c.action = action;
  c.number = 17;
  c.space = 1000;
  c.length = 1000;
  c.skip_count = 100;
  c.text = vector;
  rimz80::command_handler_M10(&c);
}

void BM_MixedWorkload(benchmark::State& state, int mode) {
  start();
  if (mode == 0) interrupt_command(9);
  if (mode == 2) interrupt_command(4, "3");
  g_running = true;
  for (auto _ : state) {
    rimz80_command go{};
    go.code = 2;
    go.action = 11;
    rimz80::command_handler_M10(&go);
  }
  g_running = false;
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kInstructionsPerGo), benchmark::Counter::kIsRate);
  rimz80::exitKernel_M00();
}

BENCHMARK_CAPTURE(BM_MixedWorkload, interrupts_off, 0);
BENCHMARK_CAPTURE(BM_MixedWorkload, interrupts_on_none_ordered, 1);
BENCHMARK_CAPTURE(BM_MixedWorkload, interrupts_on_every_1000_cycles, 2);

}  // namespace

BENCHMARK_MAIN();
