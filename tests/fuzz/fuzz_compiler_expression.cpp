// Fuzz target: the compiler's expression parser and its CVM translation,
// and, for a body without errors, the statement trees of the function and
// the optimizer's passes over them.
//
// The input is the text of a function body's expression statements; it is
// compiled as the body of a function that follows a fixture of
// declarations (integers, unsigned, char, long, float, pointers, arrays, a
// structure with a bit-field, prototyped and old-style functions), with
// the source harness of the compiler's unit tests, which reads expression
// statements until the body's end. Its '#' characters become blanks: the
// preprocessor has a target of its own (compiler_source), and a directive
// here could name a file outside the scratch directory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "source_harness.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/scratch_directory.h"

namespace {

constexpr const char* kFixture =
    "int x, i, a, b, c; unsigned u; char ch; signed char sc; long l; unsigned long ul; float fl;\n"
    "double d; int *p; char *s; int arr[10]; int grid[3][4];\n"
    "struct st {char m; int n; unsigned f:3; int v[2]; struct st *next;} st, *sp;\n"
    "union un {long l; char c[4];} un;\n"
    "enum col {RED, GREEN = 5} col;\n"
    "int f(int, int, int); void g(void); long h(); struct st rs(void); int (*fp)(int);\n"
    "int v(int, ...);\n"
    "void t(int q, char r)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The source file of every run goes to one scratch directory, in memory
  // where the machine has it.
  ::setenv("TMPDIR", scratch_base(), 1);
  compiler_test::keep_one_scratch_directory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string body(reinterpret_cast<const char*>(data), size);
  for (char& ch : body)
    if (ch == '#' || ch == '\0') ch = ' ';
  compiler_test::ExpressionRun r = compiler_test::compile_expression(kFixture, body);
  const bool clean = r.status == -1 && r.console.find("Error[") == std::string::npos;
  compiler_test::TreeRun trees;
  if (clean)
    trees = compiler_test::compile_trees(std::string(kFixture) + " {\n" + body + "\n}\n",
                                         compiler_test::TreeStop::kAfterPasses);
  // Z80_FUZZ_SHOW=1 prints what a replayed input gave.
  if (std::getenv("Z80_FUZZ_SHOW") != nullptr) {
    std::printf("status %d\n%s", r.status, r.console.c_str());
    for (const std::string& line : r.cvm) std::printf("%s\n", line.c_str());
    std::printf("trees: status %d\n%s", trees.status, trees.console.c_str());
    for (const std::string& line : trees.lines) std::printf("%s\n", line.c_str());
  }
  return 0;
}
