#pragma once
// Benchmarks that run the compiler library in-process: the library loaded
// once in a scratch directory of its own, each run through ProcAFile_DLL
// with a quiet host table over stdio whose exit slot ends the run with the
// library's own exit exception, as its default slot does. The memory a run
// asked for is freed after it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/tool_library.h"

namespace bench_support {

struct CompilerLibrary {
  ProcAFile_DLL_fn proc = nullptr;
  std::string dir;  // the scratch directory, the current one once loaded
  bool ok() const { return proc != nullptr && !dir.empty(); }
};

// Loads the library at <path> (once per process) and makes a scratch
// directory from <pattern> ("/tmp/name_XXXXXX") the current one.
CompilerLibrary& compiler_library(const char* path, const char* pattern);

// One run of the library on <words> (the program name first); its status.
int run_compiler(const CompilerLibrary& library, std::vector<std::string> words);

void write_text(const char* name, const std::string& text);

// Runs "-S -n x.i x.c" on <source> once per iteration and reports the
// source lines per second, <lines> also being the case's complexity N. A
// run must end with <status> (3 for a source the compiler stops on once it
// has read it all).
void measure_source_run(benchmark::State& state, const CompilerLibrary& library, const std::string& source,
                        int lines, int status = 0);

}  // namespace bench_support
