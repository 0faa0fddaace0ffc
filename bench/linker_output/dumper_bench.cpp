// The output phase of tovik on a generated program: N modules of 20 segment
// parts with 200 relocation expressions each (an external plus an offset,
// written as one byte), linked with a library of 5,000 modules of which
// every program module pulls in one. Each run is the whole tovik program
// in a child process, so the time holds loading and placement too; the
// growth over 250, 500 and 1,000 modules shows whether the whole stays
// linear. Counters: image bytes per second and the child's peak RSS.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/support/child_runs.h"
#include "runtime/toolshared/record_tags.h"
#include "tests/support/fixture_writer.h"

namespace {

using vorda_fixture::FixtureWriter;
using vorda_fixture::ModuleHeader;

constexpr int kParts = 20;
constexpr int kRelocations = 200;
constexpr int kLibraryModules = 5000;
// The eZ80's 24-bit code space holds the 4 MB image of 1,000 modules.
constexpr std::uint32_t kEz80Family = 46;

// A directory of its own for the inputs and outputs, removed at exit.
const std::string& scratch_dir() { return bench_support::program_scratch_dir("linker_output_bench"); }

void begin(FixtureWriter& w, std::uint8_t tag, const std::string& name) {
  ModuleHeader header;
  header.tag = tag;
  header.name = name;
  w.begin_module(header);
  w.byte(vorda::t_aux_1).n2(kEz80Family << 8).s1("");
}

void entry(FixtureWriter& w, const std::string& name) {
  w.byte(vorda::t_symbol_def).n1(2).idx(0).n4(0).s1(name).idx(0).n1(0);
}

void external(FixtureWriter& w, std::uint32_t index, const std::string& name) {
  w.byte(vorda::t_symbol_def).n1(5).idx(index).n4(0).s1(name).idx(0).n1(0);
}

void write_program(FixtureWriter& w, int modules, int relocations) {
  for (int m = 0; m < modules; ++m) {
    begin(w, 0x01, "m" + std::to_string(m));
    for (int p = 0; p < kParts; ++p) w.byte(vorda::t_seg).n1(0).idx(p).n1(0x20).s1("CODE");
    entry(w, "f" + std::to_string(m));
    external(w, 0, "f" + std::to_string((m + 1) % modules));
    external(w, 1, "lib" + std::to_string(m % kLibraryModules));
    for (int p = 0; p < kParts; ++p) {
      w.byte(vorda::t_org_rel).n1(p).n4(0);
      for (int r = 0; r < relocations; ++r) {
        w.byte(vorda::t_push_ext).idx(r & 1).n4(r);
        w.byte(vorda::t_pop_8);
      }
    }
    w.end_module();
  }
  w.end_of_file();
}

void write_library(FixtureWriter& w) {
  for (int m = 0; m < kLibraryModules; ++m) {
    begin(w, 0x00, "l" + std::to_string(m));
    w.byte(vorda::t_seg).n1(0).idx(0).n1(0x20).s1("CODE");
    entry(w, "lib" + std::to_string(m));
    w.byte(vorda::t_org_rel).n1(0).n4(0).byte(vorda::t_abs_8).byte(0xC9);
    w.end_module();
  }
  w.end_of_file();
}

// The files are written by a child process, so that the memory they take
// does not count in the peak of the tovik runs (the peak of a process
// carries over into the program it starts).
template <class Write>
void write_in_child(const std::string& path, Write write) {
  if (access(path.c_str(), R_OK) == 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    FixtureWriter w;
    write(w);
    _exit(w.write_file(path) ? 0 : 1);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
}

// prog<N>_<R>.r01 with N program modules and lib.r01 with the library.
std::string program_file(int modules, int relocations) {
  const std::string path = scratch_dir() + "/prog" + std::to_string(modules) + "_" +
                           std::to_string(relocations) + ".r01";
  write_in_child(path, [&](FixtureWriter& w) { write_program(w, modules, relocations); });
  return path;
}

std::string library_file() {
  const std::string path = scratch_dir() + "/lib.r01";
  write_in_child(path, write_library);
  return path;
}

// Format names by benchmark argument.
constexpr const char* kFormats[] = {"intel-extended", "motorola", "raw-binary", "intel-standard"};

void BM_Dumper(benchmark::State& state) {
  const int modules = static_cast<int>(state.range(0));
  const char* format = kFormats[state.range(1)];
  // Intel standard hex ends at 0xFFFF: its program keeps to 64 KB.
  const int relocations = std::string(format) == "intel-standard" ? 3 : kRelocations;
  const std::string program = program_file(modules, relocations);
  const std::string library = library_file();
  const std::string output = scratch_dir() + "/out";
  const std::vector<std::string> arguments = {"-S", "-cez80", program, library,
                                              "-Z(CODE)CODE=0-FFFFFF", std::string("-F") + format,
                                              "-o", output};
  const std::optional<long> peak = bench_support::run_each_iteration(
      state, TOVIK_PROGRAM, arguments, bench_support::ChildOutput::kDiscarded);
  if (!peak) return;
  const std::int64_t image = static_cast<std::int64_t>(modules) * kParts * relocations;
  state.SetBytesProcessed(state.iterations() * image);
  state.counters["peak_rss_kb"] = static_cast<double>(*peak);
  state.SetComplexityN(modules);
  state.SetLabel(format);
}

void Arguments(benchmark::internal::Benchmark* b) {
  for (int format = 0; format < 4; ++format) {
    for (int modules : {250, 500, 1000}) b->Args({modules, format});
  }
}
BENCHMARK(BM_Dumper)->Apply(Arguments)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
