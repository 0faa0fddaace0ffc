// The optimizer's function model over real C functions: the blocks with
// their connections, the control tree and each block's usage records as
// the model dump shows them once the pipeline has run, and the cost sums
// of the statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/frontend/cvm.h"
#include "compiler/frontend/function_records.h"
#include "compiler/optimizer/function_model.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

std::string g_dump;
void keep_dump(compiler::CvmRecord*) { g_dump = optimizer::dump_model(); }

// The model of the source's last function after the passes.
std::string model_of(const std::string& source, const std::vector<std::string>& options = {"-s4"}) {
  g_dump.clear();
  TreeRun r = compile_trees(source, TreeStop::kAfterPasses, options, keep_dump);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << source << "\n" << r.console;
  return g_dump;
}

std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (line.find(part) != std::string::npos) found.push_back(line);
    at = end + 1;
  }
  return found;
}

// The control tree part of a dump, kinds and nesting only.
std::string control_tree(const std::string& dump) {
  std::string tree;
  for (const std::string& line : lines_with(dump, "node kind ")) {
    const std::size_t at = line.find("node kind ");
    const std::size_t end = line.find(' ', at + 10);
    tree += line.substr(0, at) + line.substr(at + 10, end - at - 10) + "\n";
  }
  return tree;
}

constexpr const char* kGlobals = "int a, b, x, y; double d, e; int g(void);\n";

TEST(OptimizerDataflow, EqualSumsShareOneRecordUntilAnOperandIsStored) {
  const struct {
    const char* body;
    const char* common;
  } cases[] = {
      {"x = a + b; y = a + b;", "count 2 common 1"},
      {"x = a + b; a = 1; y = a + b;", "count 2 common 0"},
      // A call may change every static, not a parameter.
      {"x = a + b; g(); y = a + b;", "count 2 common 0"},
      {"x = i + j; g(); y = i + j;", "count 2 common 1"},
  };
  for (const auto& c : cases) {
    const std::string dump = model_of(std::string(kGlobals) + "void f(int i, int j) { " + c.body + " }");
    const std::vector<std::string> sums = lines_with(dump, " op -149 ");
    ASSERT_EQ(sums.size(), 1u) << c.body << "\n" << dump;
    EXPECT_NE(sums[0].find("class 0x15"), std::string::npos) << sums[0];
    EXPECT_NE(sums[0].find(c.common), std::string::npos) << c.body << "\n" << dump;
  }
}

// The front end's floating zero has no sign, so the two zeros of the
// model's own tests cannot come from C source; equal images still share.
TEST(OptimizerDataflow, FloatConstantsShareARecordByTheirImage) {
  std::string dump = model_of(std::string(kGlobals) + "void f(void) { d = 0.5; e = 0.25; }");
  EXPECT_EQ(lines_with(dump, "const class 0x01 ").size(), 2u) << dump;
  dump = model_of(std::string(kGlobals) + "void f(void) { d = 0.5; e = 0.5; }");
  const std::vector<std::string> constants = lines_with(dump, "const class 0x01 ");
  ASSERT_EQ(constants.size(), 1u) << dump;
  EXPECT_NE(constants[0].find("count 2 "), std::string::npos) << dump;
}

TEST(OptimizerControl, LoopsAndIfsKeepTheirParts) {
  const struct {
    const char* body;
    const char* tree;
  } cases[] = {
      // The loop: its condition, which leaves it, and the body ending
      // with the jump back to its head.
      {"while (x) x--;", "20\n1\n4\n  14\n    7\n  5\n13\n16\n"},
      {"if (x) a = 1; else b = 1;", "20\n6\n  7\n  9\n    12\n  8\n    1\n13\n16\n"},
      {"do x--; while (x);", "20\n1\n2\n  3\n    7\n13\n16\n"},
  };
  for (const auto& c : cases) {
    const std::string dump = model_of(std::string(kGlobals) + "void f(void) { " + c.body + " }", {"-s3"});
    EXPECT_EQ(control_tree(dump), c.tree) << c.body << "\n" << dump;
  }
}

TEST(OptimizerBlocks, AnEmptyWhileBecomesOneJumpBackToItsCondition) {
  const struct {
    const char* body;
    const char* tree;
  } cases[] = {
      // An empty while: the condition jumps back to itself.
      {"while (x) ; y = 1;", "20\n4\n  14\n    7\n13\n16\n"},
  };
  for (const auto& c : cases) {
    const std::string dump = model_of(std::string(kGlobals) + "void f(void) { " + c.body + " }", {"-s3EJ"});
    EXPECT_EQ(control_tree(dump), c.tree) << c.body << "\n" << dump;
    EXPECT_EQ(lines_with(dump, "last -135 ").size(), 0u) << c.body << "\n" << dump;
    EXPECT_EQ(lines_with(dump, "last -137 ").size(), 1u) << c.body << "\n" << dump;
  }
}

std::vector<std::intptr_t> g_words;
void keep_words(compiler::CvmRecord* enter) {
  g_words.clear();
  for (const compiler::CvmRecord* c = enter->next; c != nullptr && c->op != compiler::kOpFunctionEnd; c = c->next)
    g_words.push_back(c->word);
}

TEST(OptimizerTreeUtils, CostSumsAreTheSameInTwoRuns) {
  const std::string source = std::string(kGlobals) +
                             "int f(int n) { int i, s = 0; for (i = 0; i < n; i++) s += a * i + (b ? x : y);\n"
                             "  return s + g(); }";
  compile_trees(source, TreeStop::kAfterPasses, {"-s9"}, keep_words);
  const std::vector<std::intptr_t> first = g_words;
  compile_trees(source, TreeStop::kAfterPasses, {"-s9"}, keep_words);
  EXPECT_EQ(g_words, first);
  std::intptr_t total = 0;
  for (std::intptr_t w : first) total += w;
  EXPECT_GT(total, 10);
}

}  // namespace
}  // namespace compiler_test
