// The block passes' rewrites on real C functions at -s9: the trees after
// the optimizer's passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/codegen/driver.h"
#include "compiler/optimizer/constant_folding.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

// The trees of the source's last function after the passes, without line
// markers and the return.
std::vector<std::string> after_passes(const std::string& source, const std::vector<std::string>& options = {"-s9"}) {
  TreeRun r = compile_trees(source, TreeStop::kAfterPasses, options);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << source << "\n" << r.console;
  std::vector<std::string> body;
  for (const std::string& line : r.lines) {
    if (line.rfind("function ", 0) == 0) body.clear();
    else if (line.rfind("-126 ", 0) != 0 && line != "-145 0 0 -" && line.rfind("info ", 0) != 0) body.push_back(line);
  }
  return body;
}

constexpr const char* kGlobals = "int x, y, a, b; long l; unsigned char c, d; volatile int vx; int g(void);\n";

std::vector<std::string> statement_after(const std::string& statement, const std::vector<std::string>& options = {"-s9"}) {
  return after_passes(std::string(kGlobals) + "void t(int e, float f) { " + statement + " }", options);
}

// The code generator of this build may not compile compound assignments
// yet; while a test runs, every one has a routine (set within the run,
// which starts with the code generator's own table), so the pass forms
// them.
constexpr std::int32_t kCompoundOps[] = {-155, -156, -157, -158, -159, -167, -168, -169};

void give_compound_routines(compiler::CvmRecord*) {
  for (std::int32_t op : kCompoundOps)
    codegen::set_cvm_routine(op, [](codegen::Cvm*, const codegen::Pref&) -> codegen::Voper* { return nullptr; });
}

class CompoundRoutines {
 public:
  CompoundRoutines() { set_tree_preparation(give_compound_routines); }
  ~CompoundRoutines() { set_tree_preparation(nullptr); }
};

// e + e of one value becomes e << 1, e - e becomes 0; a float sum, sums
// of calls and of two different values stay.
TEST(OptimizerCompound, StrengthReductionOfOneValueWithItself) {
  const struct {
    const char* statement;
    std::vector<std::string> tree;
  } cases[] = {
      {"x = e + e;", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 x", "    r -161 3 0 0", "      l -193 3 0 0",
                      "        l -182 16 -2 e", "      r -178 2 0 1"}},
      {"x = e - e;", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 x", "    r -178 3 0 0"}},
      // The product is computed once and doubled.
      {"l = (l * a) + (l * a);",
       {"-190 5 0 0", "  l -194 5 0 0", "    l -179 16 0 l", "    r -161 5 0 0", "      l -151 5 0 0",
        "        l -170 5 3 0", "          l -193 3 0 0", "            l -179 16 0 a", "        r -193 5 0 0",
        "          l -179 16 0 l", "      r -178 2 0 1"}},
      {"f = f + f;", {"-190 8 0 0", "  l -194 8 0 0", "    l -182 16 -4 f", "    r -149 8 0 0", "      l -193 8 0 0",
                      "        l -182 16 -4 f", "      r -193 8 0 0", "        l -182 16 -4 f"}},
      {"x = g() + g();", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 x", "    r -149 3 0 0",
                          "      l -134 3 0 {flags 0x0}", "        l -179 24 0 g", "      r -134 3 0 {flags 0x0}",
                          "        l -179 24 0 g"}},
      {"x = vx + vx;", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 x", "    r -149 3 0 0", "      l -193 3 0 0",
                        "        l -179 16 0 vx", "      r -193 3 0 0", "        l -179 16 0 vx"}},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(statement_after(c.statement)), joined(c.tree)) << c.statement;
  // Below the block passes' level the sum stays.
  EXPECT_NE(joined(statement_after("x = e + e;", {"-s3"})), joined(cases[0].tree));
}

// A store of an operation on its own target becomes the compound
// assignment the front end makes of x op= y, chains of additions and
// subtractions included; what would change the result stays.
TEST(OptimizerCompound, StoresOfAnOperationOnTheirTargetBecomeAssignments) {
  CompoundRoutines routines;
  auto load = [](const char* indent, const char* name) {
    return std::vector<std::string>{std::string(indent) + "-193 3 0 0", std::string(indent) + "  l -179 16 0 " + name};
  };
  auto assign = [&](const char* op, std::vector<std::string> value) {
    std::vector<std::string> t{"-190 3 0 0", std::string("  l ") + op + " 3 16 3", "    l -179 16 0 x"};
    value[0] = "    r " + value[0].substr(4);
    t.insert(t.end(), value.begin(), value.end());
    return t;
  };
  auto binary = [&](const char* op, const char* left, const char* right) {
    std::vector<std::string> t{std::string("    ") + op + " 3 0 0"};
    std::vector<std::string> l = load("      ", left), r = load("      ", right);
    l[0] = "      l " + l[0].substr(6);
    r[0] = "      r " + r[0].substr(6);
    for (auto& v : {l, r}) t.insert(t.end(), v.begin(), v.end());
    return t;
  };
  const struct {
    const char* statement;
    std::vector<std::string> tree;
  } cases[] = {
      {"x = x + y;", assign("-155", load("    ", "y"))},
      {"x = x / a;", assign("-158", load("    ", "a"))},
      {"x = (x - a) - b;", assign("-156", binary("-149", "a", "b"))},
      {"x = (x + a) - b;", assign("-155", binary("-150", "a", "b"))},
      {"x = (x - a) + b;", assign("-155", binary("-150", "b", "a"))},
      {"x = (x * a) * b;", assign("-157", binary("-151", "a", "b"))},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(statement_after(c.statement)), joined(c.tree)) << c.statement;

  // The read of the target on the right of a commutative operation, in
  // the type of an unsigned char.
  EXPECT_EQ(joined(statement_after("c = c + d;")),
            joined({"-190 2 0 0", "  l -155 2 16 2", "    l -179 16 0 c", "    r -193 2 0 0", "      l -179 16 0 d"}));
  // x - (a + b) - ... : x = ((x - a) - b) + y adds y - (a + b).
  EXPECT_EQ(joined(statement_after("x = ((x - a) - b) + y;")),
            joined({"-190 3 0 0", "  l -155 3 16 3", "    l -179 16 0 x", "    r -150 3 0 0", "      l -193 3 0 0",
                    "        l -179 16 0 y", "      r -149 3 0 0", "        l -193 3 0 0", "          l -179 16 0 a",
                    "        r -193 3 0 0", "          l -179 16 0 b"}));

  // Kept: the target subtracted, a division of a quotient, mixed bitwise
  // operations, a volatile target, a call beside the read, letter T off.
  for (const char* kept : {"x = y - x;", "x = (x / a) / b;", "x = (x & a) | b;", "vx = vx + 1;", "x = x + g();"})
    EXPECT_EQ(joined(statement_after(kept)), joined(statement_after(kept, {"-s2"}))) << kept;
  EXPECT_EQ(joined(statement_after("x = x + y;", {"-s9T"})), joined(statement_after("x = x + y;", {"-s2"})));
}

// Without a routine of the code generator for the assignment the store
// stays: no record the code generator would refuse.
TEST(OptimizerCompound, NoAssignmentTheCodeGeneratorCannotCompile) {
  const std::vector<std::string> before = statement_after("x = x + y;", {"-s2"});
  CompoundRoutines routines;
  set_tree_preparation([](compiler::CvmRecord* enter) {
    give_compound_routines(enter);
    codegen::set_cvm_routine(-155, codegen::gen_CVM_error_P19);
  });
  EXPECT_EQ(joined(statement_after("x = x + y;")), joined(before));
  EXPECT_EQ(statement_after("x = x - y;")[1], "  l -156 3 16 3");
}

// Folding computes in 32-bit two's complement without a host trap.
TEST(OptimizerFolding, IntegerValuesNeverTrapTheHost) {
  using optimizer::fold_integer_X10;
  const struct {
    std::int32_t op;
    int parst;
    std::int32_t a, b, result;
    bool by_zero;
  } cases[] = {
      {-152, 5, INT32_MIN, -1, INT32_MIN, false},
      {-153, 5, INT32_MIN, -1, 0, false},
      {-152, 3, 10, 0, 32767, true},
      {-153, 1, 10, 0, 127, true},
      {-152, 5, 10, 0, 2147483647, true},
      {-152, 6, 10, 0, -1, true},  // 4294967295
      {-161, 5, 1, 33, 2, false},  // the count modulo 32
      {-160, 5, -8, 1, -4, false},
      {-160, 6, INT32_MIN, 31, 1, false},
      {-152, 6, -2, 2, 0x7fffffff, false},
      {-152, 5, -7, 2, -3, false},
      {-153, 5, -7, 2, -1, false},
      {-151, 5, 0x10000, 0x10000, 0, false},
      {-147, 5, INT32_MIN, 0, INT32_MIN, false},
  };
  for (const auto& c : cases) {
    bool by_zero = false;
    EXPECT_EQ(fold_integer_X10(c.op, c.parst, c.a, c.b, &by_zero), c.result) << c.op << " " << c.a << " " << c.b;
    EXPECT_EQ(by_zero, c.by_zero) << c.op << " " << c.a << " " << c.b;
  }
  EXPECT_EQ(optimizer::truncate_const_X10(200, 1), -56);
  EXPECT_EQ(optimizer::widen_const_X10(0xff80, 3), -128);
}

// Through the compiler: a short quotient by 0 folds to the short's
// largest value with warning 46, and the long quotient -2147483648 / -1
// folds to -2147483648.
TEST(OptimizerFolding, QuotientsOfConstantsFoldInTheBlock) {
  TreeRun r = compile_trees("short s; long m;\nvoid t(void) { short z = 0; s = 10 / z; m = (-2147483647L - 1) / -1; }",
                            TreeStop::kAfterPasses, {"-s9"});
  const std::string t = joined(r.lines);
  EXPECT_NE(t.find("l -179 16 0 s\n    r -178 3 0 32767\n"), std::string::npos) << t;
  EXPECT_NE(t.find("l -179 16 0 m\n    r -178 5 0 -2147483648\n"), std::string::npos) << t;
  EXPECT_NE(r.console.find("Warning[46]: Possible bug! Strange or faulty expression. Example: Division by zero."),
            std::string::npos)
      << r.console;
}

// Assignments of 0 and 1: the ones that do nothing go, the others take
// their simpler form; a volatile target keeps its assignment.
TEST(OptimizerFolding, AssignmentsOfZeroAndOne) {
  const struct {
    const char* statement;
    std::vector<std::string> tree;
  } cases[] = {
      {"x += 0; y = 1;", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 y", "    r -178 3 0 1"}},
      {"x ^= 0; y = 1;", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 y", "    r -178 3 0 1"}},
      {"x += 1;", {"-190 3 0 0", "  l -197 3 1 16", "    l -179 16 0 x"}},
      {"x -= 1;", {"-190 3 0 0", "  l -198 3 1 16", "    l -179 16 0 x"}},
      {"x *= 0;", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 x", "    r -178 3 0 0"}},
      {"x %= 1;", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 x", "    r -178 3 0 0"}},
      // x *= 1 is x <<= 0 by then: a load of x inside the expression.
      {"y = (x *= 1);", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 y", "    r -193 3 0 0",
                         "      l -179 16 0 x"}},
      {"vx += 1;", {"-190 3 0 0", "  l -155 3 16 3", "    l -179 16 0 vx", "    r -178 3 0 1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(statement_after(c.statement)), joined(c.tree)) << c.statement;
  // Letter F off, and below level 4: kept.
  EXPECT_EQ(joined(statement_after("x += 1;", {"-s9F"})), joined(statement_after("x += 1;", {"-s3"})));
  EXPECT_EQ(statement_after("x += 1;", {"-s3"})[1], "  l -155 3 16 3");
}

// Warning 46 comes once for a line, however many of its statements are
// strange, and again in the next run.
TEST(OptimizerFolding, StrangeExpressionWarnedOncePerLine) {
  auto warnings = [](const std::string& body, const char* level = "-s9") {
    TreeRun r = compile_trees(std::string(kGlobals) + "void t(void) {\n" + body + "\n}", TreeStop::kAfterPasses, {level});
    std::size_t n = 0;
    for (std::size_t at = r.console.find("Warning[46]"); at != std::string::npos; at = r.console.find("Warning[46]", at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(warnings("x %= 1; y %= 1;"), 1u);
  EXPECT_EQ(warnings("x %= 1; y %= 1;"), 1u);
  EXPECT_EQ(warnings("x %= 1;\ny %= 1;"), 2u);
  EXPECT_EQ(warnings("x /= 0;"), 1u);  // kept, but strange
  EXPECT_EQ(warnings("x %= 1;", "-s2"), 0u);
  EXPECT_EQ(warnings("x %= 1;", "-s9W"), 0u);
}

// The last statement whose tree holds the line, from its top to the next
// statement.
std::vector<std::string> statement_storing(const std::vector<std::string>& t, const std::string& line) {
  std::vector<std::string> statement;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != line) continue;
    std::size_t top = i;
    while (top > 0 && !t[top].empty() && t[top][0] == ' ') --top;
    std::size_t end = i + 1;
    while (end < t.size() && !t[end].empty() && t[end][0] == ' ') ++end;
    statement.assign(t.begin() + static_cast<std::ptrdiff_t>(top), t.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return statement;
}

// A constant stored into a simple variable replaces its later loads in
// the block, and folds with what it meets; a call, a store through a
// pointer, another store or a taken address end what is known.
TEST(OptimizerSubstitution, ConstantsStoredEarlierInTheBlockReplaceLoads) {
  const std::string globals = "int x, y, *p; int g(void);\n";
  auto last = [&](const std::string& body, const std::vector<std::string>& options = {"-s9"}) {
    std::vector<std::string> t = after_passes(globals + "void t(int a) { " + body + " }", options);
    return joined(statement_storing(t, "    l -179 16 0 y"));
  };
  const std::string six = joined({"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 y", "    r -178 3 0 6"});
  EXPECT_EQ(last("x = 5; y = x + 1;"), six);
  EXPECT_EQ(last("x = 5; a = x; y = x + 1;"), six);  // reads keep the value
  // Kept: a call, a store through a pointer, another store, letter P off.
  for (const char* kept : {"x = 5; g(); y = x + 1;", "x = 5; *p = 7; y = x + 1;", "x = 5; x = a; y = x + 1;"})
    EXPECT_NE(last(kept), six) << kept;
  EXPECT_NE(last("x = 5; y = x + 1;", {"-s9P"}), six);
  // A local whose address is taken is reached through the pointer.
  std::vector<std::string> t =
      after_passes(globals + "void t(void) { int l; int *q = &l; l = 3; *q = 4; y = l; }", {"-s9"});
  const std::vector<std::string> y_is_l = statement_storing(t, "    l -179 16 0 y");
  ASSERT_EQ(y_is_l.size(), 5u) << joined(t);
  EXPECT_EQ(y_is_l[3], "    r -193 3 0 0") << joined(t);
  EXPECT_EQ(y_is_l[4].substr(0, 12), "      l -182") << joined(t);
  // A local of its own becomes the constant.
  t = after_passes(globals + "void t(void) { int l; l = 3; y = l; }", {"-s9"});
  EXPECT_EQ(statement_storing(t, "    l -179 16 0 y").back(), "    r -178 3 0 3") << joined(t);
}

// A store into a local that the block stores into again before any read
// goes; a read between, a value with an effect or a taken address keep it.
TEST(OptimizerSubstitution, StoresNobodyReadsGo) {
  auto stores = [](const std::string& body, const char* level = "-s9") {
    std::size_t n = 0;
    for (const std::string& line : after_passes("int y, *p; int g(void);\nvoid t(int a) { int l; " + body + " }", {level}))
      n += line.rfind("  l -194 ", 0) == 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(stores("l = a; l = a + 1; y = l;"), 2u);
  EXPECT_EQ(stores("l = a; l = a + 1; y = l;", "-s9P"), 3u);
  for (const char* kept : {"l = a * 2; y = l; l = a + 1; y = y + l;", "l = g(); l = a; y = l;", "p = &l; l = a; l = 2; y = *p;"})
    EXPECT_EQ(stores(kept), stores(kept, "-s9P")) << kept;
}

// With the bit-test switch a jump on (x & k) == k for one bit k jumps on
// x & k, inverted for != k; two bits or another constant keep the compare.
TEST(CompilerOneBit, JumpsOnOneMaskedBitTestTheMaskedValue) {
  auto jump = [](const std::string& condition) {
    TreeRun r = compile_trees("int x, y;\nvoid t(void) { if (" + condition + ") y = 1; }", TreeStop::kAfterBuild);
    for (std::size_t i = 0; i < r.lines.size(); ++i)
      if (r.lines[i].rfind("-136 ", 0) == 0 || r.lines[i].rfind("-137 ", 0) == 0)
        return r.lines[i].substr(0, 4) + " " + r.lines[i + 1].substr(0, 8);
    return std::string("none");
  };
  EXPECT_EQ(jump("(x & 8) == 8"), "-136   l -164");
  EXPECT_EQ(jump("(x & 8) != 8"), "-137   l -164");
  EXPECT_EQ(jump("8 == (x & 8)"), "-136   l -164");
  EXPECT_EQ(jump("(x & 12) == 12"), "-136   l -175");
  EXPECT_EQ(jump("(x & 8) == 4"), "-136   l -175");
}

// A jump on a bit-field tests its bits in the storage word; an unsigned
// one-bit field compared with 1 tests its bit, inverted for != 1. A signed
// one-bit field (0 or -1) keeps its compare.
TEST(CompilerOneBit, JumpsOnBitFieldsTestTheStorageWord) {
  auto jump = [](const std::string& condition) {
    TreeRun r = compile_trees("struct { unsigned a:2, flag:1, h:5; int g:1; } s; int y;\nvoid t(void) { if (" +
                                  condition + ") y = 1; }",
                              TreeStop::kAfterBuild);
    std::string out;
    for (std::size_t i = 0; i < r.lines.size(); ++i)
      if (r.lines[i].rfind("-136 ", 0) == 0 || r.lines[i].rfind("-137 ", 0) == 0)
        for (std::size_t j = i; j < r.lines.size() && j < i + 5; ++j) out += r.lines[j] + "\n";
    return out;
  };
  const std::string bit = "  l -164 4 0 0\n    l -193 4 0 0\n      l -179 16 0 s\n    r -178 4 0 4\n";
  EXPECT_EQ(jump("s.flag == 1"), "-136 0 0 L1\n" + bit);
  EXPECT_EQ(jump("s.flag != 1"), "-137 0 0 L1\n" + bit);
  EXPECT_EQ(jump("s.h"), "-136 0 0 L1\n  l -164 4 0 0\n    l -193 4 0 0\n      l -179 16 0 s\n    r -178 4 0 248\n");
  EXPECT_NE(jump("s.g == 1").find("-175"), std::string::npos) << jump("s.g == 1");
}

}  // namespace
}  // namespace compiler_test
