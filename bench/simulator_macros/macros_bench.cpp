// The cost of running macro text: a for loop of 100,000 iterations adding to
// a global variable, called as the debugger's value export calls it, with
// the memory it takes; and a call among many macros and global variables,
// whose lookup must not grow with their number.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>
#include <string>

#include "simulator/debugger/expr/value_stack.h"
#include "simulator/debugger/macros/macro_state.h"
#include "simulator/debugger/watch/symbol_exports.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/recovery_point.h"
#include "tests/simulator/kernel_start/kernel_start.h"

namespace {

intptr_t quiet_send(void*, unsigned, uintptr_t, intptr_t) { return 0; }
void quiet_callback(int, const char*) {}
rimz80_host_window g_window{quiet_send, nullptr};
std::map<std::string, std::string> g_files;

// The process's peak resident memory so far (run one benchmark at a time to
// read it for that benchmark).
double peak_rss_megabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

bool from_memory(const char* name, std::string& text) {
  const auto it = g_files.find(name);
  if (it == g_files.end()) return false;
  text = it->second;
  return true;
}

// The kernel on a two-instruction program with one macro file read.
struct Kernel {
  explicit Kernel(const std::string& macros) {
    rimz80::macros::set_macro_text_source(from_memory);
    kernel_start::start_on_file(":020000003E05BB\n:010002007687\n:00000001FF\n", "macros_bench", ".hex",
                                g_window, quiet_callback);
    g_files["bench.mac"] = macros;
    rimz80::under_recovery_point([] { rimz80::read_macro_file_M13("bench.mac"); });
  }
  ~Kernel() {
    rimz80::exitKernel_M00();
    rimz80::macros::set_macro_text_source(nullptr);
  }
  bool call(const char* text, std::string& out) {
    char buffer[RIMZ80_TEXT_SIZE] = {};
    const uint16_t status = rimz80::GetSymbolValue_M32(text, nullptr, buffer);
    out = buffer;
    return status == 0;
  }
};

void BM_ForLoopOf100000(benchmark::State& state) {
  Kernel kernel("var total;\n"
                "sum(n) { var i; total = 0L; for (i = 0L; i < n; i++) { total += 1; } return total; }\n");
  std::string out;
  for (auto _ : state) {
    if (!kernel.call("sum(100000L)", out) || out != "100000") {
      state.SkipWithError(("sum(100000L) gave " + out).c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  // Memory must not grow with the number of iterations: the value stack's
  // array is sized by the largest single statement, not by the loop.
  state.counters["value_stack_slots"] = static_cast<double>(rimz80::value_stack_capacity());
  state.counters["peak_rss_MB"] = peak_rss_megabytes();
}
BENCHMARK(BM_ForLoopOf100000)->Unit(benchmark::kMillisecond);

void BM_CallAmongManyMacros(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = "var g0";
  for (int i = 1; i < count; ++i) text += ", g" + std::to_string(i);
  text += ";\n";
  for (int i = 0; i < count; ++i) text += "m" + std::to_string(i) + "(a) { return a + g0; }\n";
  Kernel kernel(text);
  const std::string call = "m" + std::to_string(count / 2) + "(1)";
  std::string out;
  for (auto _ : state) {
    if (!kernel.call(call.c_str(), out) || out != "1") {
      state.SkipWithError((call + " gave " + out).c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallAmongManyMacros)->Arg(10)->Arg(450);

}  // namespace

BENCHMARK_MAIN();
