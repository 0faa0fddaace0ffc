// A link that gives 64 KB of code, 20,000 symbols, 50,000 statements and
// about 2,000 types: 20 C modules, each with 100 struct types and a
// function type, 1,000 symbols (25 of them functions) and 25 functions of
// 100 one-byte statements. Measured: the link without output ("-d") as the
// baseline, the same link writing the debug output ("-r"; the difference
// is the writer's time, the counter its file size), and the simulator's
// load of that file.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "linker/driver/driver.h"
#include "linker/driver/files.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/memory.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "tests/support/fixture_writer.h"

namespace {

using vorda_fixture::FixtureWriter;

// Writes a synthetic object file once, links it repeatedly in this process and loads the debug
// file that the link produces. Each link has to leave the process able to run another, so a fatal
// exit becomes an exception and pool memory is released around each run. Input and output share
// one temporary directory, which main removes at the end. The simulator benchmark makes its own
// debug file before its timed loop.
constexpr int kModules = 20;
constexpr int kStructsPerModule = 100;
constexpr int kSymbolsPerModule = 1000;
constexpr int kFunctionsPerModule = 25;
constexpr int kStatementsPerFunction = 100;
// 20 modules of 25 functions at 131 bytes make 65,500 bytes, which just fits the link's range
// 0-FFFF; 132 bytes would make 66,000 and no longer fit.
constexpr int kFunctionBytes = 131;  // the statements' bytes and 31 more
constexpr std::uint32_t kFunctionType = 100 + kStructsPerModule;

std::string text(const char* format, int a, int b) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

// Types come before the symbols that use their numbers, and the code comes last. The module number
// in the names keeps the symbols and struct tags of the 20 modules apart.
void Module(FixtureWriter& w, int m) {
  vorda_fixture::ModuleHeader header;
  header.version = 6;
  header.kind = 0x10;
  header.name = "m" + std::to_string(m);
  w.begin_module(header);
  w.byte(0x54).n2(0x1700).s1("");                          // t_aux_1
  w.byte(0x52).byte(0);                                    // t_debug
  w.byte(0x46).n2(0).s1(header.name + ".c");               // t_file, no lines
  w.byte(0x4F).byte(10).byte(4).byte(0x4F).byte(11).byte(4);  // t_size_type
  for (int k = 0; k < kStructsPerModule; ++k) {            // struct S { int a; }
    w.byte(0x4A).n2(100 + k).byte(0x11).s1(text("S%d_%d", m, k)).n4(2).n2(1);
    w.n4(0).s1("a").n2(6);
  }
  w.byte(0x4A).n2(kFunctionType).byte(0x14).n2(6).byte(0).byte(1).n2(6);  // int f(int)
  w.byte(0x4B).byte(0).byte(0).byte(0).byte(0x21).s1("CODE");
  const int code = kFunctionsPerModule * kFunctionBytes;
  for (int i = 0; i < kSymbolsPerModule - kFunctionsPerModule; ++i) {
    // Offsets go up in steps of 3 within the module's 3,275 code bytes, and the types go round the
    // 100 structs: symbol 974 is at 2,922 with type 174.
    w.byte(0x4C).byte(2).n2(0).n4(static_cast<std::uint32_t>(i * 3 % code));
    w.s1(text("s%d_%d", m, i)).n2(100 + i % kStructsPerModule).byte(0);
  }
  for (int f = 0; f < kFunctionsPerModule; ++f) {
    w.byte(0x4C).byte(2).n2(0).n4(static_cast<std::uint32_t>(f * kFunctionBytes));
    w.s1(text("f%d_%d", m, f)).n2(kFunctionType).byte(0);
  }
  w.byte(0x3B).byte(0).n4(0);  // t_org_rel part 0
  // Each function has to emit exactly kFunctionBytes bytes, because its symbol above was given the
  // offset f * 131; function 24 starts at 3,144. The statements supply 100 of them, one each.
  for (int f = 0; f < kFunctionsPerModule; ++f) {
    w.byte(0xA7).s1(text("f%d_%d", m, f)).n2(1).n2(1).n2(kStatementsPerFunction).n2(1).n2(0);
    for (int s = 1; s <= kStatementsPerFunction; ++s) {
      const auto line = static_cast<std::uint32_t>(s);
      w.byte(0x47).n2(line).n2(1).n2(line).n2(9).byte(12);
      w.byte(0x39).byte(1).byte(0);
    }
    // The count must match the bytes that follow: 30 zeros and the closing 0xC9, the Z80's RET,
    // make 31. It is written as a single byte, which limits it to 255.
    w.byte(0x39).byte(kFunctionBytes - kStatementsPerFunction);
    for (int i = kStatementsPerFunction; i < kFunctionBytes - 1; ++i) w.byte(0);
    w.byte(0xC9);
    w.byte(0x49);  // t_block_end
  }
  w.end_module();
}

struct Files {
  std::string dir;
  std::string object;
  std::string output;  // without extension
  std::string debug;
};

const Files& BenchFiles() {
  static Files files = [] {
    Files f;
    // A writable array and not a pointer to a literal, because mkdtemp replaces the X characters
    // in place.
    char pattern[] = "/tmp/vorda-debug-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    f.dir = pattern;
    f.object = f.dir + "/big.r01";
    f.output = f.dir + "/big";
    f.debug = f.dir + "/big.d01";
    FixtureWriter w;
    for (int m = 0; m < kModules; ++m) Module(w, m);
    w.end_of_file();
    std::FILE* file = std::fopen(f.object.c_str(), "wb");
    if (file == nullptr) std::abort();
    std::fwrite(w.bytes().data(), 1, w.bytes().size(), file);
    std::fclose(file);
    return f;
  }();
  return files;
}

struct RunEnded {
  int status;
};
[[noreturn]] void end_run(int status) { throw RunEnded{status}; }

// One whole tovik run in this process; its exit status.
int Link(std::vector<std::string> args) {
  // The pointers refer to this call's own copy of the strings, which must outlive the run. The
  // closing null is not part of the count.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  linker::set_fatal_exit_hook(end_run);
  linker::release_pool_memory();
  int status = 0;
  try {
    linker::run_linker(static_cast<int>(args.size()), argv.data());
  } catch (const RunEnded& ended) {
    status = ended.status;
  }
  // Closing the files can end in the hook too, hence a second try block; the status of the run
  // itself is kept. The pool is released only after this.
  try {
    linker::close_files_at_exit();
  } catch (const RunEnded&) {
  }
  linker::release_pool_memory();
  return status;
}

std::vector<std::string> LinkArguments(const char* output_option) {
  const Files& f = BenchFiles();
  std::vector<std::string> args{"tovik", "-S", "-cz80", "-Z(CODE)CODE=0-FFFF", f.object};
  if (std::string(output_option) == "-d") {
    args.push_back("-d");
  } else {
    args.insert(args.end(), {output_option, "-o", f.output});
  }
  return args;
}

void BM_LinkWithoutOutput(benchmark::State& state) {
  for (auto _ : state) {
    if (Link(LinkArguments("-d")) != 0) state.SkipWithError("the link failed");
  }
}
BENCHMARK(BM_LinkWithoutOutput)->Unit(benchmark::kMillisecond);

void BM_LinkWithDebugOutput(benchmark::State& state) {
  for (auto _ : state) {
    if (Link(LinkArguments("-r")) != 0) state.SkipWithError("the link failed");
  }
  // The keyword struct is needed because the function stat hides the type. The size is that of the
  // last link.
  struct stat info {};
  if (stat(BenchFiles().debug.c_str(), &info) == 0) {
    state.counters["file_bytes"] = static_cast<double>(info.st_size);
  }
}
BENCHMARK(BM_LinkWithDebugOutput)->Unit(benchmark::kMillisecond);

intptr_t quiet_send(void*, unsigned, uintptr_t, intptr_t) { return 0; }
int reports = 0;
void count_report(int, const char*) { ++reports; }
rimz80_host_window window{quiet_send, nullptr};

void BM_SimulatorLoad(benchmark::State& state) {
  if (Link(LinkArguments("-r")) != 0) {
    state.SkipWithError("the link failed");
    return;
  }
  std::string path = BenchFiles().debug;
  // Each pass starts and exits the kernel, so both count in the time and the next load begins
  // after a full exit.
  for (auto _ : state) {
    rimz80::set_main_window_T00(&window, count_report);
    char name[RIMZ80_PROGRAM_NAME_SIZE] = {};
    rimz80::processCommandLine_M00(path.data(), name);
    std::uint32_t flags[8] = {};
    rimz80::startKernel_M00(name, 1, flags);
    rimz80::exitKernel_M00();
  }
  if (reports != 0) state.SkipWithError("the load reported a problem");
}
BENCHMARK(BM_SimulatorLoad)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN to make room for the cleanup. The files go first because
// rmdir removes only an empty directory.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Files& f = BenchFiles();
  for (const std::string& path : {f.object, f.debug}) std::remove(path.c_str());
  rmdir(f.dir.c_str());
  return 0;
}
