// Statements: the CVM records of whole functions (16-bit int target), the
// loops' labels and constant conditions, the switch strategies, and the
// statement diagnostics.
#include <gtest/gtest.h>

#include <algorithm>

#include "source_harness.h"

namespace compiler_test {
namespace {

// The records between the function's enter and end, line markers left out.
std::vector<std::string> body_of(const std::string& source, const std::vector<std::string>& options = {}) {
  ExpressionRun r = compile_functions(source, options);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << source << "\n" << r.console;
  std::vector<std::string> body;
  bool inside = false;
  for (const std::string& line : r.cvm) {
    if (line.rfind("-144 ", 0) == 0) {
      inside = true;
      continue;
    }
    if (line.rfind("-146 ", 0) == 0) inside = false;
    if (inside && line.rfind("-126 ", 0) != 0) body.push_back(line);
  }
  return body;
}

TEST(CompilerStatements, LoopsListTheirLabelsAroundTheBody) {
  const struct {
    const char* source;
    std::vector<std::string> cvm;
  } cases[] = {
      // A constant-false loop lists nothing; a body that falls off the end
      // gets the implicit return.
      {"int x; void f(void){ while(0){x++;} }", {"-145 0 0 -"}},
      {"int x; void f(void){ while(x){x++;} }",
       {"-3 0 0 L1", "-177 3 0 x", "-136 0 0 L2", "-3 0 0 L3", "-179 16 0 x", "-197 3 1 16", "-190 3 0 0",
        "-135 0 0 L1", "-3 0 0 L2", "-145 0 0 -"}},
      // A label inside keeps the code; the condition jumps to the exit,
      // which is therefore listed.
      {"int x; void f(void){ while(0){L: x++;} goto L; }",
       {"-3 0 0 L1", "-135 0 0 L2", "-3 0 0 L3", "-179 16 0 x", "-197 3 1 16", "-190 3 0 0", "-135 0 0 L1",
        "-3 0 0 L2", "-135 0 0 L3"}},
      {"int x; void f(void){ do x++; while(x); }",
       {"-3 0 0 L1", "-179 16 0 x", "-197 3 1 16", "-190 3 0 0", "-177 3 0 x", "-137 0 0 L1", "-3 0 0 L2",
        "-145 0 0 -"}},
      // The loop that never ends leaves the code after it unreachable: no
      // exit label and no implicit return.
      {"int x; void f(void){ while(1){x++;} }",
       {"-3 0 0 L1", "-179 16 0 x", "-197 3 1 16", "-190 3 0 0", "-135 0 0 L1"}},
      {"int x; void f(void){ do { x++; } while(0); }",
       {"-3 0 0 L1", "-179 16 0 x", "-197 3 1 16", "-190 3 0 0", "-145 0 0 -"}},
      // The third clause moves behind the body, after the continue label.
      {"int x, i; void f(void){ for(i=0;i<3;i++){ if (x) continue; x++;} }",
       {"-178 3 0 0", "-184 3 0 i", "-190 3 0 0", "-3 0 0 L1", "-177 3 0 i", "-178 3 0 3", "-172 3 0 0",
        "-136 0 0 L2", "-3 0 0 L3", "-177 3 0 x", "-136 0 0 L4", "-3 0 0 L5", "-135 0 0 L6", "-3 0 0 L4",
        "-179 16 0 x", "-197 3 1 16", "-190 3 0 0", "-3 0 0 L6", "-179 16 0 i", "-197 3 1 16", "-190 3 0 0",
        "-135 0 0 L1", "-3 0 0 L2", "-145 0 0 -"}},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(body_of(c.source)), joined(c.cvm)) << c.source;
}

TEST(CompilerStatements, IfDropsTheBranchAConstantConditionNeverTakes) {
  const struct {
    const char* source;
    std::vector<std::string> cvm;
  } cases[] = {
      {"int x; void f(void){ if (x) x=1; else x=2; }",
       {"-177 3 0 x", "-136 0 0 L1", "-3 0 0 L2", "-178 3 0 1", "-184 3 0 x", "-190 3 0 0", "-135 0 0 L3",
        "-3 0 0 L1", "-178 3 0 2", "-184 3 0 x", "-190 3 0 0", "-3 0 0 L3", "-145 0 0 -"}},
      {"int x; void f(void){ if (0) x = 1; }", {"-145 0 0 -"}},
      {"int x; void a(void); void b(void); void f(void){ if (1) a(); else b(); }",
       {"-132 0 0 f", "-133 0 0 a", "-145 0 0 -"}},
      // Both parts return: no jump over the else-part and no implicit
      // return; the exit label stands in front of the last return.
      {"int f(int x){ if (x) return 1; else return 2; }",
       {"-183 3 0 x", "-136 0 0 L1", "-3 0 0 L2", "-178 3 0 1", "-189 3 0 0", "-145 0 0 -", "-3 0 0 L1",
        "-178 3 0 2", "-189 3 0 0", "-3 0 0 L3", "-145 0 0 -"}},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(body_of(c.source)), joined(c.cvm)) << c.source;
}

// With debug information a function's outermost block and every inner
// block that declares names get a scope; blocks without names do not.
TEST(CompilerStatements, DebugScopesOfBlocks) {
  const ExpressionRun r =
      compile_functions("int x; void f(void){ int a; { int b; x = b; } { x = 1; } }", {"-r"});
  std::vector<std::string> scopes;
  for (const std::string& line : r.cvm)
    if (line.rfind("-123 ", 0) == 0 || line.rfind("-124 ", 0) == 0 || line.rfind("-125 ", 0) == 0)
      scopes.push_back(line.substr(0, 4));
  EXPECT_EQ(scopes, (std::vector<std::string>{"-123", "-124", "-125"})) << r.console;
}

}  // namespace
}  // namespace compiler_test
