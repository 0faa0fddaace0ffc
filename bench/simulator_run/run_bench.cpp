// Run control costs: a program that prints through ?C_PUTCHAR (one stop and
// restart per character), a breakpoint set and cleared over 64 KB, and a go
// through a program of many functions with call tracking on.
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

// BM_PutcharStops sets this to zero before each go, so its counter shows the characters of the
// last iteration only.
long g_chars = 0;
intptr_t quiet_send(void*, unsigned msg, uintptr_t, intptr_t) {
  if (msg == RIMZ80_MSG_CHAR) ++g_chars;
  return 0;
}
void quiet_callback(int, const char*) {}
rimz80_host_window g_window{quiet_send, nullptr};

// Writes the program to a file named after the process id and starts the kernel on it. The stream
// is a temporary, destroyed at the end of its statement, so the file is flushed and closed before
// the kernel is given its path.
void start(const std::string& description) {
  const std::string path = "/tmp/run_bench_" + std::to_string(getpid()) + ".d01";
  const std::vector<uint8_t> bytes = mkd01::build_d01(description);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  rimz80::set_main_window_T00(&g_window, quiet_callback);
  char name[RIMZ80_PROGRAM_NAME_SIZE] = {};
  rimz80::processCommandLine_M00(path.c_str(), name);
  uint32_t flags[8] = {};
  rimz80::startKernel_M00(name, 0, flags);
  std::remove(path.c_str());
}

// The part that BM_PutcharStops and BM_CallTracking time; starting and exiting the kernel are kept
// out of the measurement.
void go() {
  rimz80_command c{};
  c.code = 2;
  c.action = 11;
  rimz80::command_handler_M10(&c);
}

// D times 25,000 characters: LD D,n / LD HL,25000 / LD C,'x' / CALL ?C_PUTCHAR
// / DEC HL / LD A,H / OR L / JR NZ / DEC D / JR NZ / JP ?C_EXIT.
std::string printer(int outer) {
  // The count becomes the operand byte of LD D,n as two hex digits, so it must lie in 1 to 255.
  // With 0, DEC D would wrap and the outer loop would run 256 times.
  char d[16];
  std::snprintf(d, sizeof d, "%02X", outer);
  // The jumps depend on this exact layout: 20 F6 at 0x10 goes back to 0x08, reloading C before
  // each call, and 20 F0 at 0x13 goes back to 0x05, reloading HL. A8 61 is 25000, low byte first.
  // Inserting a byte inside a loop means recomputing its offset.
  return std::string("header 1 1 124\nt_end\nmodule PRINT proc=0x00\nt_aux w:1\n") +
         "t_symbol_def b:1 w:1 l:0x20 s1:?C_PUTCHAR w:0 b:0\n"
         "t_symbol_def b:1 w:1 l:0x21 s1:?C_EXIT w:0 b:0\n"
         "t_org b:1 l:0\nbytes 31 00 F0 16 " + d +
         " 21 A8 61 0E 78 CD 20 00 2B 7C B5 20 F6 15 20 F0 C3 21 00\n"
         "t_org b:1 l:0x20\nbytes C9 76\nend\neof\n";
}

void BM_PutcharStops(benchmark::State& state) {
  const int outer = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The program runs to its end in one go, so each iteration starts a new kernel with the clock
    // stopped.
    state.PauseTiming();
    start(printer(outer));
    rimz80::set_termio_M50(3);
    g_chars = 0;
    state.ResumeTiming();
    go();
    state.PauseTiming();
    rimz80::exitKernel_M00();
    state.ResumeTiming();
  }
  // N is the number of characters printed, 100,000 for an argument of 4, so the fit is per
  // character.
  state.SetComplexityN(outer * 25000L);
  state.counters["chars"] = static_cast<double>(g_chars);
}
BENCHMARK(BM_PutcharStops)->Arg(1)->Arg(2)->Arg(4)->Complexity()->Unit(benchmark::kMillisecond);

void BM_BreakpointOver64K(benchmark::State& state) {
  start(printer(1));
  for (auto _ : state) {
    // Built anew in each iteration, so nothing the handler may write into the record reaches the
    // next one. Within an iteration only the action changes between setting and clearing.
    rimz80_command c{};
    c.code = 1;
    c.action = 4;
    c.space = 1;
    c.length = 0x10000;
    c.access = static_cast<uint32_t>(state.range(0));
    c.skip_count = 1;
    rimz80::command_handler_M10(&c);
    c.action = 6;
    rimz80::command_handler_M10(&c);
  }
  rimz80::exitKernel_M00();
}
BENCHMARK(BM_BreakpointOver64K)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond);

// main calls every function once; each function is a NOP statement and a
// RET statement.
std::string functions(int count) {
  std::string d = "header 1 1 124\nt_type w:0x101 b:20 w:6 b:0 b:0\nt_end\n";
  d += "module START proc=0x00\nt_aux w:1\n"
       "t_symbol_def b:1 w:1 l:0x0014 s1:?C_PUTCHAR w:0 b:0\n"
       "t_symbol_def b:1 w:1 l:0x0015 s1:?C_EXIT w:0 b:0\n"
       "t_org b:1 l:0\nbytes 31 00 F0 CD 00 01 C3 15 00\nt_org b:1 l:0x14\nbytes C9 76\nend\n";
  d += "module MANY proc=0x10\nt_aux w:1\nt_debug b:0\n"
       "t_file_ref w:0 s2:many.c b:0 b:0 b:12 b:17 b:5 b:124\n";
  const uint32_t main_at = 0x100;
  // Main holds one 3-byte CALL per function and a RET, and the functions follow it directly. For
  // 500 functions the first is at 256 + 1500 + 1 = 1757, the next at 1759.
  const uint32_t first = main_at + 3 * static_cast<uint32_t>(count) + 1;
  char line[200];
  std::snprintf(line, sizeof line, "t_symbol_def b:1 w:1 l:%u s1:main w:0x101 b:0\n", main_at);
  d += line;
  for (int f = 0; f < count; ++f) {
    std::snprintf(line, sizeof line, "t_symbol_def b:1 w:1 l:%u s1:f%d w:0x101 b:0\n",
                  first + 2u * static_cast<uint32_t>(f), f);
    d += line;
  }
  std::snprintf(line, sizeof line, "t_org b:1 l:%u\nt_func_begin1 s1:main w:1 w:1 w:2 w:1 w:0\n", main_at);
  d += line;
  d += "t_src_stat w:1 w:1 w:1 w:1 b:14\n";
  for (int f = 0; f < count; ++f) {
    const uint32_t target = first + 2u * static_cast<uint32_t>(f);
    // CALL takes its address low byte first: 1757 is 0x06DD and gives CD DD 06.
    std::snprintf(line, sizeof line, "bytes CD %02X %02X\n", target & 0xFF, target >> 8);
    d += line;
  }
  d += "t_src_stat w:2 w:1 w:2 w:1 b:9\nbytes C9\nt_block_end\n";
  for (int f = 0; f < count; ++f) {
    // No t_org precedes a function, so its address follows from the bytes before it. The order and
    // the two-byte size must agree with the symbols defined above.
    std::snprintf(line, sizeof line,
                  "t_func_begin1 s1:f%d w:%d w:1 w:%d w:1 w:0\nt_src_stat w:%d w:1 w:%d w:1 b:14\n"
                  "bytes 00\nt_src_stat w:%d w:3 w:%d w:9 b:9\nbytes C9\nt_block_end\n",
                  f, 10 + f, 10 + f, 10 + f, 10 + f, 10 + f, 10 + f);
    d += line;
  }
  d += "end\neof\n";
  return d;
}

void BM_CallTracking(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string description = functions(count);
  for (auto _ : state) {
    state.PauseTiming();
    start(description);
    state.ResumeTiming();
    go();
    state.PauseTiming();
    rimz80::exitKernel_M00();
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_CallTracking)->Arg(500)->Arg(1000)->Arg(2000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
