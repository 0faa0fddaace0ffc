// Load time of a generated program: at full scale 64 KB of code in 255-byte
// t_abs_var records, 20,000 symbols and 50,000 statements over four source
// files. The scale argument is in percent, so the complexity fit shows how
// the load grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "tests/simulator/mkd01/d01_writer.h"

namespace {

intptr_t quiet_send(void*, unsigned, uintptr_t, intptr_t) { return 0; }
// Counts every error callback over the whole process. BM_LoadProgram reads it after its loop,
// because the callback has no way to stop the benchmark itself.
int g_reports = 0;
void quiet_callback(int, const char*) { ++g_reports; }
rimz80_host_window g_window{quiet_send, nullptr};

// Integer division rounds the sizes down: at 12 percent there are 2400 symbols, 30 code records
// and 60 functions.
std::string program_description(int percent) {
  const int symbols = 20000 * percent / 100;
  const int code_records = 257 * percent / 100;  // 255 bytes each: 64 KB at full scale
  const int functions = 500 * percent / 100;
  const int statements_per_function = 100;
  std::string d = "header 1 1 124\nt_type w:0x101 b:20 w:6 b:0 b:0\nend\n";
  d += "module BIG proc=0x00\nt_aux w:1\nt_aux_1 w:0x1700 s1:bench\n";
  char line[160];
  // 7919 shares no factor with 65536, nor 4099 with 100000, so addresses and names are both
  // distinct yet arrive unsorted. Symbol 1 is sym04099 at 7919; symbol 9 wraps to 71271 - 65536 =
  // 5735.
  for (int i = 0; i < symbols; ++i) {
    std::snprintf(line, sizeof line, "t_symbol_def b:1 w:1 l:%d s1:sym%05d w:0 b:0\n",
                  (i * 7919) % 65536, (i * 4099) % 100000);
    d += line;
  }
  d += "t_org b:1 l:0\n";
  std::string bytes;
  for (int i = 0; i < 255; ++i) bytes += " 00";
  for (int r = 0; r < code_records; ++r) d += "bytes" + bytes + "\n";
  d += "end\n";
  d += "module CODE proc=0x10\nt_aux w:1\nt_aux_1 w:0x1700 s1:bench\nt_debug b:0\n";
  for (int f = 0; f < 4; ++f) {
    std::snprintf(line, sizeof line, "t_file_ref w:%d s2:file%d.c b:0 b:0 b:0 b:1 b:1 b:124\n", f, f);
    d += line;
  }
  // A function takes 101 bytes, one 00 per statement and a closing C9, so fn1 starts at 101. These
  // addresses must match the bytes written further down.
  for (int f = 0; f < functions; ++f) {
    std::snprintf(line, sizeof line, "t_symbol_def b:1 w:1 l:%d s1:fn%d w:0x101 b:0\n",
                  f * (statements_per_function + 1), f);
    d += line;
  }
  d += "t_org b:1 l:0\n";
  for (int f = 0; f < functions; ++f) {
    std::snprintf(line, sizeof line, "t_new_file w:%d\nt_func_begin1 s1:fn%d w:1 w:1 w:1 w:1 w:0\n",
                  f % 4, f);
    d += line;
    const int base = (f / 4) * statements_per_function;
    for (int s = 0; s < statements_per_function; ++s) {
      // Every other function lists its lines backwards, so ranges are not
      // only appended.
      const int l = base + (f % 2 ? statements_per_function - s : s + 1);
      std::snprintf(line, sizeof line, "t_src_stat w:%d w:1 w:%d w:9 b:0\nbytes 00\n", l, l);
      d += line;
    }
    d += "bytes C9\nt_block_end\n";
  }
  d += "end\neof\n";
  return d;
}

void BM_LoadProgram(benchmark::State& state) {
  const int percent = static_cast<int>(state.range(0));
  char path[96];
  std::snprintf(path, sizeof path, "/tmp/loader_bench_%d.d01", static_cast<int>(getpid()));
  // Written once, before the timed loop; each iteration then loads this file and exits the kernel,
  // so the exit is part of the measured time.
  mkd01::write_file(path, mkd01::build_d01(program_description(percent)));
  for (auto _ : state) {
    rimz80::set_main_window_T00(&g_window, quiet_callback);
    char name[RIMZ80_PROGRAM_NAME_SIZE] = {};
    rimz80::processCommandLine_M00(path, name);
    uint32_t flags[8] = {};
    rimz80::startKernel_M00(name, 1, flags);
    rimz80::exitKernel_M00();
  }
  std::remove(path);
  if (g_reports) state.SkipWithError("the load reported an error");
  state.SetComplexityN(percent);
}

BENCHMARK(BM_LoadProgram)->Arg(12)->Arg(25)->Arg(50)->Arg(100)->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
