// Statement trees of whole functions (16-bit int target, one node per
// line, operands indented under their operator), and the optimizer's
// per-function pipeline: the pass selection by level and letters, the
// function-information records and the clean-up before the passes.
#include <gtest/gtest.h>

#include "compiler/frontend/tree_builder.h"
#include "compiler/frontend/types.h"
#include "compiler/optimizer/optimizer_init.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

// The trees of the source's last function, line markers and the implicit
// return left out.
std::vector<std::string> last_function(const std::string& source, TreeStop stop = TreeStop::kAfterBuild,
                                       const std::vector<std::string>& options = {}) {
  TreeRun r = compile_trees(source, stop, options);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << source << "\n" << r.console;
  std::vector<std::string> body;
  for (const std::string& line : r.lines) {
    if (line.rfind("function ", 0) == 0) body.clear();
    else if (line.rfind("-126 ", 0) != 0 && line != "-145 0 0 -") body.push_back(line);
  }
  return body;
}

constexpr const char* kGlobals = "int a, b, v, x; unsigned u; int f(int, int); int g(void);\n";

TEST(CompilerTrees, TruthValuesBecomeQmarkRecords) {
  const struct {
    const char* statement;
    std::vector<std::string> tree;
  } cases[] = {
      // A compare used as a value: a ?: over 1 and 0 with the labels of
      // kinds 20, 21 and 22, converted to the int it is stored as.
      {"v = (a < b);",
       {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 v", "    r -170 3 2 0", "      l -229 2 0 L1",
        "        l -172 3 0 0", "          l -193 3 0 0", "            l -179 16 0 a", "          r -193 3 0 0",
        "            l -179 16 0 b", "        r -178 2 0 1", "        r -178 2 0 0", "        r -3 0 0 L2:20",
        "        r -3 0 0 L1:21", "        r -3 0 0 L3:22"}},
      // a || b: b's jump is the ?: record, a's jump into it the chain of
      // the embedding -232 record.
      {"v = a || b;",
       {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 v", "    r -170 3 2 0", "      l -232 2 0 0",
        "        l -230 2 0 L1", "          l -193 3 0 0", "            l -179 16 0 b", "          r -178 2 0 0",
        "          r -178 2 0 1", "          r -3 0 0 L2:20", "          r -3 0 0 L1:21", "          r -3 0 0 L3:19",
        "        r -137 0 0 L1", "          l -193 3 0 0", "            l -179 16 0 a"}},
      // The call of an operand that is always true stays.
      {"v = g() || 1;",
       {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 v", "    r -170 3 2 0", "      l -232 2 0 0",
        "        l -230 2 0 L1", "          l -178 3 0 1", "          r -178 2 0 0", "          r -178 2 0 1",
        "          r -3 0 0 L2:20", "          r -3 0 0 L1:21", "          r -3 0 0 L3:19", "        r -137 0 0 L1",
        "          l -134 3 0 {flags 0x0}", "            l -179 24 0 g"}},
      {"v = a ? b : x;",
       {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 v", "    r -229 3 0 L1", "      l -193 3 0 0",
        "        l -179 16 0 a", "      r -193 3 0 0", "        l -179 16 0 b", "      r -193 3 0 0",
        "        l -179 16 0 x", "      r -3 0 0 L2:20", "      r -3 0 0 L1:21", "      r -3 0 0 L3:22"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(joined(last_function(std::string(kGlobals) + "void t(void) { " + c.statement + " }")), joined(c.tree))
        << c.statement;
}

TEST(CompilerTrees, CallsHoldTheCalleeAndTheArgumentsLastFirst) {
  EXPECT_EQ(joined(last_function(std::string(kGlobals) + "void t(void) { x = f(a, b); }")),
            joined({"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 x", "    r -134 3 0 {flags 0x0, -186 3 0 0x0, -186 3 1 0x0}",
                    "      l -179 24 0 f", "      r -186 3 1 -", "        l -193 3 0 0", "          l -179 16 0 b",
                    "      r -186 3 0 -", "        l -193 3 0 0", "          l -179 16 0 a"}));
  // A structure result comes back in the caller's area, whose address
  // follows the callee.
  const std::vector<std::string> s = last_function("struct S { int m[4]; } s; struct S h(void);\n"
                                                   "void t(void) { s = h(); }");
  EXPECT_EQ(joined(s), joined({"-190 16 0 0", "  l -199 16 8 0", "    l -179 16 0 s", "    r -134 16 0 {flags 0x8}",
                               "      l -179 24 0 h", "      l -182 16 100000000 L1"}));
  // The arguments of a variadic call beyond its fixed one are marked.
  const std::vector<std::string> v = last_function("int p(int, ...); void t(void) { p(1, 2); }");
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[1], "  l -134 3 0 {flags 0x20, -186 3 0 0x0, -186 3 1 0x1}");
}

TEST(CompilerTrees, CompareAndConversionRewrites) {
  const struct {
    const char* statement;
    std::vector<std::string> tree;
  } cases[] = {
      // An unsigned value above zero is tested as it is; at most zero
      // inverts the jump.
      {"if (u > 0) x = 1;", {"-136 0 0 L1", "  l -193 4 0 0", "    l -179 16 0 u", "-3 0 0 L2:3", "-190 3 0 0",
                             "  l -194 3 0 0", "    l -179 16 0 x", "    r -178 3 0 1", "-3 0 0 L1:4"}},
      {"if (u <= 0) x = 1;", {"-137 0 0 L1", "  l -193 4 0 0", "    l -179 16 0 u", "-3 0 0 L2:3", "-190 3 0 0",
                              "  l -194 3 0 0", "    l -179 16 0 x", "    r -178 3 0 1", "-3 0 0 L1:4"}},
      // A null pointer constant takes the pointer parst, a long constant
      // keeps its long.
      {"p = (char*)0;", {"-190 16 0 0", "  l -194 16 0 0", "    l -179 16 0 p", "    r -178 16 0 0"}},
      {"l = (long)5;", {"-190 5 0 0", "  l -194 5 0 0", "    l -179 16 0 l", "    r -178 5 0 5"}},
      // A remainder by a power of two of an unsigned value is a mask; a
      // shift by the width or more leaves the discarded operand and 0.
      {"u = u % 8;", {"-190 4 0 0", "  l -194 4 0 0", "    l -179 16 0 u", "    r -164 4 0 0", "      l -193 4 0 0",
                      "        l -179 16 0 u", "      r -178 4 0 7"}},
      {"u = u % 6;", {"-190 4 0 0", "  l -194 4 0 0", "    l -179 16 0 u", "    r -153 4 0 0", "      l -193 4 0 0",
                      "        l -179 16 0 u", "      r -178 4 0 6"}},
      {"x = -1 - x;", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 x", "    r -148 3 0 0", "      l -193 3 0 0",
                       "        l -179 16 0 x"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(joined(last_function("int x; unsigned u; char *p; long l;\nvoid t(void) { " + std::string(c.statement) +
                                   " }")),
              joined(c.tree))
        << c.statement;
}

TEST(CompilerTrees, FortyOpenConditionalsAreTheLimit) {
  std::string chain;
  for (int k = 0; k < 40; ++k) chain += "x == " + std::to_string(k) + " ? " + std::to_string(k) + " : ";
  TreeRun r = compile_trees("int x, v; void t(void) { v = " + chain + "99; }", TreeStop::kAfterBuild);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  int qmarks = 0;
  for (const std::string& line : r.lines) qmarks += line.find("-229 ") != std::string::npos;
  EXPECT_EQ(qmarks, 40);
}

struct CopySeen {
  bool new_label = false;
  bool jump_follows = false;
  int references = -1;
};
CopySeen g_copy;

void copy_the_statement(compiler::CvmRecord* enter) {
  using namespace compiler;
  CvmRecord* statement = nullptr;
  for (CvmRecord* c = enter->next; c != nullptr && c->op != kOpFunctionEnd; c = c->next)
    if (c->op == kOpDiscard) statement = c;
  if (statement == nullptr) return;
  // discard > store > conversion > -232 > ?:
  auto embedded = [](CvmRecord* s) { return left_of(right_of(left_of(s))); };
  CvmRecord* copy = copy_tree_M26(statement);
  CvmRecord* e = embedded(copy);
  if (e->op != kOpControlExpression) return;
  CvmRecord* q = left_of(e);
  g_copy.new_label = label_of(q) != label_of(left_of(embedded(statement)));
  g_copy.jump_follows = label_of(right_of(e)) == label_of(q);
  g_copy.references = label_of(q)->ref_count;
}

TEST(CompilerTrees, CopiesReferToTheirOwnLabels) {
  g_copy = CopySeen{};
  TreeRun r = compile_trees("int a, b, v; void t(void) { v = a || b; }", TreeStop::kAfterBuild, {}, copy_the_statement);
  ASSERT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  // The copied ?: and the copied jump of a name the copy of the kind-21
  // label, which counts their two references.
  EXPECT_TRUE(g_copy.new_label);
  EXPECT_TRUE(g_copy.jump_follows);
  EXPECT_EQ(g_copy.references, 2);
}

// v = g() || b with b's test turned into a jump: the shape of an operand
// of || that is always true. The construct reduces to its second value,
// and the condition it drops keeps its call.
void always_true_second_operand(compiler::CvmRecord* enter) {
  using namespace compiler;
  int jumps = 0;
  for (CvmRecord* r = enter->next; r != nullptr && r->op != kOpFunctionEnd; r = r->next) {
    if (r->op != kOpJumpIfNotZero || ++jumps != 2) continue;
    CvmRecord* load = r->prev;  // b's load goes; the jump no longer tests
    load->prev->next = r;
    r->prev = load->prev;
    r->op = kOpJump;
    return;
  }
}

TEST(CompilerTrees, AReducedConditionalKeepsTheEffectsOfItsCondition) {
  set_tree_preparation(always_true_second_operand);
  TreeRun r = compile_trees("int b, v; int g(void); void t(void) { v = g() || b; }", TreeStop::kAfterBuild);
  set_tree_preparation(nullptr);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  std::vector<std::string> body;
  for (const std::string& line : r.lines)
    if (line.rfind("-126 ", 0) != 0 && line != "-145 0 0 -" && line.rfind("function", 0) != 0) body.push_back(line);
  EXPECT_EQ(joined(body), joined({"-190 3 0 0", "  l -134 3 0 {flags 0x0}", "    l -179 24 0 g", "-190 3 0 0",
                                  "  l -194 3 0 0", "    l -179 16 0 v", "    r -170 3 2 0", "      l -178 2 0 1"}));
}

// A compound assignment into a narrower destination is done in its
// operation's type where the narrow one would give another result.
TEST(CompilerTrees, CompoundAssignmentsKeepTheWidthOfTheirOperation) {
  const struct {
    const char* statement;
    std::vector<std::string> tree;
  } cases[] = {
      // No unsigned char has a quotient or remainder by 300 other than 0
      // and itself.
      {"c %= 300;", {"-190 2 0 0", "  l -193 2 0 0", "    l -179 16 0 c"}},
      {"c /= 300;", {"-190 2 0 0", "  l -194 2 0 0", "    l -179 16 0 c", "    r -178 2 0 0"}},
      {"c /= 256;", {"-190 2 0 0", "  l -194 2 0 0", "    l -179 16 0 c", "    r -178 2 0 0"}},
      // A divisor the destination holds stays; the operation's parst is
      // noted.
      {"c %= 7;", {"-190 2 0 0", "  l -159 2 16 3", "    l -179 16 0 c", "    r -178 2 0 7"}},
      // A variable divisor, and a negative one (-1 leaves no remainder),
      // take the destination's value into the operation's parst.
      {"c /= i;", {"-190 2 0 0", "  l -194 2 0 0", "    l -179 16 0 c", "    r -170 2 3 0", "      l -152 3 0 0",
                   "        l -170 3 2 0", "          l -193 2 0 0", "            l -179 16 0 c",
                   "        r -193 3 0 0", "          l -179 16 0 i"}},
      {"c %= -1;", {"-190 2 0 0", "  l -194 2 0 0", "    l -179 16 0 c", "    r -170 2 3 0", "      l -153 3 0 0",
                    "        l -170 3 2 0", "          l -193 2 0 0", "            l -179 16 0 c",
                    "        r -178 3 0 -1"}},
      // Adding gives the same low bits in any width.
      {"c += 300;", {"-190 2 0 0", "  l -155 2 16 3", "    l -179 16 0 c", "    r -170 2 3 0", "      l -178 3 0 300"}},
      // A narrowed sum of widened operands is a sum in the narrow parst.
      {"c = c + d;", {"-190 2 0 0", "  l -194 2 0 0", "    l -179 16 0 c", "    r -149 2 0 0", "      l -193 2 0 0",
                      "        l -179 16 0 d", "      r -193 2 0 0", "        l -179 16 0 c"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(joined(last_function("unsigned char c, d; int i;\nvoid t(void) { " + std::string(c.statement) + " }")),
              joined(c.tree))
        << c.statement;
}

int g_qmarks_after_free = -1;

void free_the_statements(compiler::CvmRecord* enter) {
  using namespace compiler;
  for (CvmRecord* c = enter->next; c != nullptr && c->op != kOpFunctionEnd;) {
    CvmRecord* next = c->next;
    if (c->op == kOpDiscard) {
      c->prev->next = next;
      next->prev = c->prev;
      c->next = c->prev = nullptr;
      return_element_M26(c);
    }
    c = next;
  }
  g_qmarks_after_free = 0;
  for (const QmarkRecord* q = tree_state().qmarks; q != nullptr; q = q->next) ++g_qmarks_after_free;
}

TEST(CompilerTrees, AFreedConditionalLeavesTheQmarkList) {
  TreeRun r = compile_trees("int a, b, c, v; void t(void) { v = a ? b : c; v = (a < b); v = b ? 1 : 2; }",
                            TreeStop::kAfterBuild, {}, free_the_statements);
  ASSERT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  EXPECT_EQ(g_qmarks_after_free, 0);
}

// A member or element at a constant offset reaches the trees as its
// object's address plus the offset, whichever object the name means.
TEST(CompilerTrees, AddressConstantsNameTheirObject) {
  const struct {
    const char* statement;
    std::vector<std::string> tree;
  } cases[] = {
      {"v = arr[3];", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 v", "    r -193 3 0 0", "      l -204 16 0 0",
                       "        l -179 16 0 arr", "        r -178 3 0 6"}},
      {"v = l.b;", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 v", "    r -193 3 0 0", "      l -204 16 0 0",
                    "        l -182 16 100000000 l", "        r -178 3 0 2"}},
      {"v = q.b;", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 v", "    r -193 3 0 0", "      l -204 16 0 0",
                    "        l -182 16 -2 q", "        r -178 3 0 2"}},
      // The function's static g hides the file's g.
      {"g.b = 1;", {"-190 3 0 0", "  l -194 3 0 0", "    l -204 16 0 0", "      l -179 16 0 g", "      r -178 3 0 2",
                    "    r -178 3 0 1"}},
      {"v = g.a;", {"-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 v", "    r -193 3 0 0", "      l -179 16 0 g"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(joined(last_function("struct P { int a, b; } g; int v, arr[5];\n"
                                   "void t(struct P q) { struct P l; static struct P g; " +
                                   std::string(c.statement) + " }")),
              joined(c.tree))
        << c.statement;
}

void original_objects(compiler::CvmRecord* enter) {
  using namespace compiler;
  // Every address load names the declared object: its am is the one its
  // name or the function's locals hold.
  std::vector<std::pair<CvmRecord*, bool>> work;  // record, reached as an operand
  for (CvmRecord* c = enter->next; c != nullptr && c->op != kOpFunctionEnd; c = c->next) work.push_back({c, false});
  while (!work.empty()) {
    auto [r, operand] = work.back();
    work.pop_back();
    if (operand && r->next != nullptr) work.push_back({r->next, true});
    if (r->op >= -99) continue;
    if (r->op == kOpStaticAddress) {
      const Am* am = address_record(r)->am;
      if (am->scope_level == 0) {
        EXPECT_EQ(am_of(am->name), am);
      }
    }
    if (r->left != nullptr) work.push_back({left_of(r), true});
    if (r->right != nullptr) work.push_back({right_of(r), true});
  }
}

TEST(CompilerTrees, StaticAddressLoadsNameTheDeclaredObject) {
  TreeRun r = compile_trees("struct P { int a, b; } g; int arr[5]; int *p;\n"
                            "void t(void) { p = &g.b; p = &arr[2]; g.a = arr[4]; }",
                            TreeStop::kAfterBuild, {}, original_objects);
  ASSERT_EQ(r.console.find("Error["), std::string::npos) << r.console;
}

// s.a = s.b = k: the inner store is a statement of its own, and the outer
// field gets k as the narrower inner field holds it.
TEST(CompilerTrees, ChainedFieldStoresOfAConstantAreSplit) {
  EXPECT_EQ(joined(last_function("struct B { int a : 6; int b : 3; unsigned c : 2; } s;\n"
                                 "void t(void) { s.a = s.b = 5; s.a = s.c = 7; s.b = s.a = 5; }")),
            joined({"-190 3 0 0", "  l -180 3 4099 6", "    l -179 16 0 s", "    r -178 3 0 5",
                    "-190 3 0 0", "  l -180 3 4102 0", "    l -179 16 0 s", "    r -178 3 0 -3",
                    "-190 4 0 0", "  l -180 4 4098 9", "    l -179 16 0 s", "    r -178 4 0 7",
                    "-190 3 0 0", "  l -180 3 4102 0", "    l -179 16 0 s", "    r -178 4 0 3",
                    "-190 3 0 0", "  l -180 3 4102 0", "    l -179 16 0 s", "    r -178 3 0 5",
                    "-190 3 0 0", "  l -180 3 4099 6", "    l -179 16 0 s", "    r -178 3 0 5"}));
}

// The statement information of a loop names the code after its top
// label, which each pass of the loop runs; the closing brace's record ends
// on its own line.
TEST(CompilerTrees, StatementInformationFollowsTheLabelBeforeItsCode) {
  TreeRun r = compile_trees("int v; void t(void) {\n  v = 1;\n  while (v)\n    v--;\n}\n", TreeStop::kAfterBuild,
                            {"-r"});
  ASSERT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  std::vector<std::string> marks;
  for (const std::string& line : r.lines)
    if (line.rfind("-4 ", 0) == 0 || line.rfind("-3 ", 0) == 0 || line.rfind("-126 ", 0) == 0) marks.push_back(line);
  EXPECT_EQ(joined(marks), joined({"-4 2 0 0", "-126 2 0 -", "-3 0 0 L1:10", "-4 3 0 0", "-126 3 0 -", "-3 0 0 L3:3",
                                   "-4 4 0 0", "-126 4 0 -", "-3 0 0 L2:9", "-4 5 0 0"}));
}

TEST(OptimizerPipeline, PassesByLevelLettersAndTarget) {
  using optimizer::function_flags;
  using optimizer::pipeline_passes;
  auto rows = [](std::initializer_list<int> numbers) {
    std::uint32_t bits = 0;
    for (int n : numbers) bits |= 1u << n;
    return bits;
  };
  const optimizer::PipelineTarget z80{};
  const optimizer::PipelineTarget narrowing{compiler::kTargetNarrowing};
  EXPECT_EQ(pipeline_passes(function_flags(0, 0, 0, true, false), z80), rows({1, 11, 12}));
  EXPECT_EQ(pipeline_passes(function_flags(2, 0, 0, true, false), z80), rows({1, 11, 12}));
  EXPECT_EQ(pipeline_passes(function_flags(3, 0, 0, true, false), z80), rows({1, 2, 3, 8, 11, 12}));
  // An explicit letter toggles its level default.
  EXPECT_EQ(pipeline_passes(function_flags(3, optimizer::letter('I'), 0, true, false), z80), rows({1, 3, 8, 11, 12}));
  const optimizer::OptimizerFlags nine = function_flags(9, 0, 0, true, false);
  EXPECT_TRUE(nine.opt_flags & optimizer::letter('P'));
  EXPECT_TRUE(nine.opt_flags & optimizer::letter('R'));
  EXPECT_EQ(pipeline_passes(nine, narrowing), rows({1, 2, 3, 5, 7, 8, 11, 12}));
  EXPECT_EQ(nine.opt_flags2, 0x2180eu);  // b c d l m r
  EXPECT_EQ(function_flags(3, 0, 0, true, false).opt_flags, 0x90107u | optimizer::letter('S'));
  EXPECT_EQ(function_flags(3, 0, 0, false, true).opt_flags, 0x90107u | optimizer::letter('Z'));
}

TEST(OptimizerPipeline, EachFunctionRunsWithTheOptionsOfItsFirstLine) {
  const std::string source =
      "int v; void a(void) { v = 1; }\n#pragma optimize=z(3)\nvoid b(void) { v = 2; }\n"
      "#pragma optimize=s(9)\nvoid c(void) { v = 3; }\n";
  TreeRun r = compile_trees(source, TreeStop::kAfterPasses, {"-s2"});
  ASSERT_EQ(r.opt_flags.size(), 3u) << r.console;
  EXPECT_EQ(r.opt_flags[0], optimizer::letter('S'));
  EXPECT_EQ(r.opt_flags[1], 0x90107u | optimizer::letter('Z'));
  EXPECT_EQ(r.opt_flags[2], (0x90107u ^ 0x28u ^ 0x1000u ^ 0x4000u ^ 0x28000u) | optimizer::letter('S'));
  r = compile_trees("int v; void a(void) { v = 1; }", TreeStop::kAfterPasses, {"-z3"});
  ASSERT_EQ(r.opt_flags.size(), 1u) << r.console;
  EXPECT_EQ(r.opt_flags[0], 0x90107u | optimizer::letter('Z'));
}

TEST(OptimizerPipeline, FunctionInformationAndTheCleanUpBeforeThePasses) {
  const std::vector<std::string> t = last_function(
      "struct S { int m[4]; }; unsigned short us; short ss; char *p; long l; int v;\n"
      "void t(struct S q, int n) { p = p + us + ss; p = p + 3 + ss; l = (long)v; l = (long)(char)300; }",
      TreeStop::kAfterPasses);
  // The structure parameter passes its size; the function's own record.
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.front(), "info t flags 0x4, -187 0 8 0x0, -186 3 1 0x0 frame 0");
  const std::string text = joined(t);
  // One offset parst for a chain: unsigned short, unless the unsigned
  // offset is a constant that fits the signed one.
  EXPECT_NE(text.find("    r -204 16 4 0\n      l -204 16 4 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    r -204 16 3 0\n      l -204 16 3 0\n"), std::string::npos) << text;
  // A conversion of a variable stays, of a constant it folds.
  EXPECT_NE(text.find("    r -170 5 3 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    r -178 5 0 44\n"), std::string::npos) << text;
}



std::string g_folded_values;

// Both values of the ?: converted, then the clean-up walk over the
// function: the values are a list, so the second is folded after the
// first.
void fold_converted_values(compiler::CvmRecord* enter) {
  using namespace compiler;
  for (CvmRecord* c = enter->next; c != nullptr && c->op != kOpFunctionEnd; c = c->next) {
    if (c->op != kOpDiscard) continue;
    CvmRecord* q = right_of(left_of(c));  // discard > store > ?:
    if (q == nullptr || q->op != kOpQmarkIfZero) continue;
    CvmRecord* first = right_of(q);
    CvmRecord* second = first->next;
    insert_conversion(first, 5);
    insert_conversion(second, 5);
    optimizer::fold_constant_casts_X30(enter->next);
    for (const CvmRecord* v = right_of(q); v != nullptr && v->op != -3; v = v->next)
      g_folded_values += std::to_string(v->op) + " " + std::to_string(v->parst) + ";";
  }
}

TEST(OptimizerPipeline, TheCleanUpFoldsEveryValueOfAList) {
  g_folded_values.clear();
  TreeRun r = compile_trees("int n, v; void t(void) { v = n ? 300 : 301; }", TreeStop::kAfterBuild, {},
                            fold_converted_values);
  ASSERT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  EXPECT_EQ(g_folded_values, "-178 5;-178 5;");
}


// The float-parameter fix-up takes only a parameter's own entry code: a
// first statement that stores a converted parameter into a local keeps
// its objects.
TEST(OptimizerPipeline, AnEntryStoreOfAnotherObjectKeepsItsLoad) {
  const std::vector<std::string> t =
      last_function("int v; void t(char c) { int i; i = c; v = i; }", TreeStop::kAfterPasses);
  EXPECT_EQ(joined(t), joined({"info t flags 0x4, -186 2 0 0x0 frame 2", "-190 3 0 0", "  l -194 3 0 0",
                               "    l -182 16 100000000 i", "    r -170 3 2 0", "      l -193 2 0 0",
                               "        l -182 16 -2 c", "-190 3 0 0", "  l -194 3 0 0", "    l -179 16 0 v",
                               "    r -193 3 0 0", "      l -182 16 100000000 i"}));
}



}  // namespace
}  // namespace compiler_test
