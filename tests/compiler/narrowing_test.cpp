// Integer narrowing on real C functions at -s9: the trees after the
// optimizer's passes, and warning 55 for comparisons known in advance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/frontend/backend_services.h"
#include "compiler/optimizer/narrowing.h"
#include "compiler/optimizer/tree_utils.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

// The trees of the source's last function after the passes, without line
// markers, the return and the function's information.
std::string after_passes(const std::string& source, const std::vector<std::string>& options = {"-s9"}) {
  TreeRun r = compile_trees(source, TreeStop::kAfterPasses, options);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << source << "\n" << r.console;
  std::vector<std::string> body;
  for (const std::string& line : r.lines) {
    if (line.rfind("function ", 0) == 0) body.clear();
    else if (line.rfind("-126 ", 0) != 0 && line != "-145 0 0 -" && line.rfind("info ", 0) != 0) body.push_back(line);
  }
  return joined(body);
}

// The tree of `y = EXPRESSION;` with 16-bit unsigned x and y.
std::string stored(const std::string& expression, const std::vector<std::string>& options = {"-s9"}) {
  return after_passes("unsigned x, y; unsigned long l, m; void t(void) { y = " + expression + "; }", options);
}

std::string stored_tree(const std::string& value) {
  return "-190 4 0 0\n  l -194 4 0 0\n    l -179 16 0 y\n" + value;
}

constexpr const char* kX = "        l -193 4 0 0\n          l -179 16 0 x\n";

// Masks, identities and shifts there and back become one operation.
TEST(OptimizerNarrowing, MasksAndShiftsBecomeOneOperation) {
  const std::string x_and = "    r -164 4 0 0\n      l -193 4 0 0\n        l -179 16 0 x\n      r -178 4 0 ";
  struct Case {
    const char* expression;
    std::string tree;
  };
  const Case cases[] = {
      {"(x & 0x0F) & 0x0F", stored_tree(x_and + "15\n")},
      {"(x << 4) >> 4", stored_tree(x_and + "4095\n")},
      {"(x >> 3) << 3", stored_tree(x_and + "65528\n")},
      {"(x & 0xF0) & 0x0F", stored_tree("    r -178 4 0 0\n")},
      {"x & 0", stored_tree("    r -178 4 0 0\n")},
      {"x | 0", stored_tree("    r -193 4 0 0\n      l -179 16 0 x\n")},
      {"(x + 0) - 0", stored_tree("    r -193 4 0 0\n      l -179 16 0 x\n")},
      {"x ^ 0xFFFF", stored_tree("    r -148 4 0 0\n      l -193 4 0 0\n        l -179 16 0 x\n")},
      {"(x << 3) >> 5", stored_tree("    r -164 4 0 0\n      l -160 4 0 0\n" + std::string(kX) +
                                    "        r -178 2 0 2\n      r -178 4 0 2047\n")},
  };
  for (const Case& c : cases) EXPECT_EQ(stored(c.expression), c.tree) << c.expression;
}

// What must keep its operations: products through shifts, signed shifts
// there and back, and everything at levels without the pass.
TEST(OptimizerNarrowing, KeepsWhatWouldChangeTheValue) {
  const std::string product = stored("((x * 3) << 2) * 5");
  EXPECT_NE(product.find("-151 4 0 0"), std::string::npos) << product;
  EXPECT_NE(product.find("r -178 4 0 3"), std::string::npos) << product;
  EXPECT_NE(product.find("r -178 4 0 5"), std::string::npos) << product;
  const std::string signed_shifts =
      after_passes("int x, y; void t(void) { y = (x << 4) >> 4; }");
  EXPECT_NE(signed_shifts.find("-160 3 0 0"), std::string::npos) << signed_shifts;
  EXPECT_NE(signed_shifts.find("-161 3 0 0"), std::string::npos) << signed_shifts;
  for (const char* level : {"-s7", "-s9I"})
    EXPECT_NE(stored("(x << 4) >> 4", {level}).find("-161"), std::string::npos) << level;
  // A volatile value is read even where its bits do not matter.
  const std::string v = after_passes("volatile unsigned x; unsigned y; void t(void) { y = x & 0; }");
  EXPECT_NE(v.find("-193 4 0 0"), std::string::npos) << v;
}

TEST(OptimizerNarrowing, TurnedOffFromTheEnvironmentAtEveryRun) {
  ASSERT_EQ(setenv("TURN_OFF_X31", "1", 1), 0);
  // Shifts there and back: the block passes' reassociation joins masks
  // of masks, but only the narrowing makes a mask of these.
  const std::string off = stored("(x << 4) >> 4");
  unsetenv("TURN_OFF_X31");
  EXPECT_NE(off.find("-161"), std::string::npos) << off;
  EXPECT_EQ(stored("(x << 4) >> 4").find("-161"), std::string::npos);
}

// 32-bit values and widened characters: the known zeros of an unsigned
// character make its mask and its high byte known.
TEST(OptimizerNarrowing, WidenedAndLongValues) {
  const std::string wide = after_passes("unsigned char c; unsigned y; void t(void) { y = c & 0xFF; }");
  EXPECT_EQ(wide.find("-164"), std::string::npos) << wide;
  const std::string high = after_passes("unsigned char c; unsigned y; void t(void) { y = (unsigned)c >> 8; }");
  EXPECT_NE(high.find("r -178 4 0 0\n"), std::string::npos) << high;
  EXPECT_EQ(high.find("-160"), std::string::npos) << high;
  const std::string l = after_passes("unsigned long l, m; void t(void) { m = (l << 8) >> 8; }");
  EXPECT_NE(l.find("-164 6 0 0"), std::string::npos) << l;
  EXPECT_NE(l.find("r -178 6 0 16777215"), std::string::npos) << l;
}

// Comparisons known in advance become their result, with warning 55.
TEST(OptimizerNarrowing, ComparisonsKnownInAdvance) {
  struct Case {
    const char* source;
    bool warned;
    const char* folded;  // the constant the comparison became, or null
  };
  const Case cases[] = {
      {"unsigned x; int t(void){ if (x >= 0) return 1; return 0; }", true, "-136 0 0 L1\n  l -178 4 0 1\n"},
      {"struct { unsigned f:3; } s; int t(void){ return s.f == 9; }", true, "-229 2 0 L1\n      l -178 4 0 0\n"},
      {"struct { unsigned f:3; } s; int t(void){ return s.f != 9; }", true, "-229 2 0 L1\n      l -178 4 0 1\n"},
      {"struct { unsigned f:3; } s; int t(void){ return s.f == 7; }", false, nullptr},
      {"struct { int g:3; } s; int t(void){ return s.g > 5; }", true, "-229 2 0 L1\n      l -178 3 0 0\n"},
      {"struct { int g:3; } s; int t(void){ return s.g >= -5; }", true, "-229 2 0 L1\n      l -178 3 0 1\n"},
      {"struct { int g:3; } s; int t(void){ return s.g < -2; }", false, nullptr},
      {"struct { int g:3; } s; int t(void){ return s.g > 3; }", false, nullptr},
      {"unsigned char c; int t(void){ return (c & 0x80) == 0x100; }", true, nullptr},
  };
  for (const Case& c : cases) {
    TreeRun r = compile_trees(c.source, TreeStop::kAfterPasses, {"-s9"});
    EXPECT_EQ(r.console.find("Warning[55]: Conditional expression always true/false.") != std::string::npos, c.warned)
        << c.source << "\n" << r.console;
    if (c.folded != nullptr) {
      const std::string trees = after_passes(c.source);
      EXPECT_NE(trees.find(c.folded), std::string::npos) << c.source << "\n" << trees;
    }
  }
}

// A bit-field compared with a constant is compared in its storage word:
// the field's bits against the constant's at the field's position; a
// signed field below the word's top bit with its sign bit inverted at
// both sides, one that ends at the top bit as the signed word.
TEST(OptimizerNarrowing, FieldComparisonsInTheStorageWord) {
  const std::string fields = "struct { unsigned a:4; int g:3; unsigned f:3; int top:6; } s;\nint t(void){ return ";
  struct Case {
    const char* comparison;
    const char* tree;
  };
  const Case cases[] = {
      {"s.g < -2",
       "      l -172 3 0 0\n        l -166 3 0 0\n          l -164 3 0 0\n            l -193 3 0 0\n"
       "              l -179 16 0 s\n            r -178 3 0 112\n          r -178 3 0 64\n        r -178 3 0 32\n"},
      {"s.f >= 5",
       "      l -173 4 0 0\n        l -164 4 0 0\n          l -193 4 0 0\n            l -179 16 0 s\n"
       "          r -178 4 0 896\n        r -178 4 0 640\n"},
      {"s.top > -3",
       "      l -171 3 0 0\n        l -164 3 0 0\n          l -193 3 0 0\n            l -179 16 0 s\n"
       "          r -178 3 0 -1024\n        r -178 3 0 -3072\n"},
      {"s.g == -1",
       "      l -175 3 0 0\n        l -164 3 0 0\n          l -193 3 0 0\n            l -179 16 0 s\n"
       "          r -178 3 0 112\n        r -178 3 0 112\n"},
  };
  for (const Case& c : cases) {
    const std::string trees = after_passes(fields + c.comparison + "; }");
    EXPECT_NE(trees.find(c.tree), std::string::npos) << c.comparison << "\n" << trees;
  }
  // An unsigned one-bit field == 1 is the field != 0, tested in the word.
  const std::string bit = "struct { unsigned a:4; unsigned d:1; } s;\nint t(void){ return s.d ";
  for (const char* c : {"== 1", "!= 1"}) {
    const std::string trees = after_passes(bit + c + "; }");
    const std::string op = c[0] == '=' ? "-176" : "-175";
    EXPECT_NE(trees.find("l " + op + " 4 0 0\n        l -164 4 0 0\n          l -193 4 0 0\n"
                         "            l -179 16 0 s\n          r -178 4 0 16\n        r -178 4 0 0\n"),
              std::string::npos)
        << c << "\n" << trees;
  }
}

// A value of which a mask keeps only the low byte is computed in 8 bits in
// the run after the target rewrites; the mask then works on the byte too,
// before it is widened.
TEST(OptimizerNarrowing, MaskedOperandsAreComputedNarrower) {
  const std::string masked = after_passes("unsigned x, y; unsigned char a; void t(void) { y = (x + a) & 0x7F; }");
  EXPECT_EQ(masked,
            stored_tree("    r -170 4 2 0\n      l -164 2 0 0\n        l -149 2 0 0\n          l -193 2 0 0\n"
                        "            l -179 16 0 a\n          r -170 2 4 0\n            l -193 4 0 0\n"
                        "              l -179 16 0 x\n        r -178 2 0 127\n"));
  const std::string tested =
      after_passes("unsigned char a, b, c; void t(void) { if ((a + b) & 0x80) c = 1; }");
  EXPECT_NE(tested.find("l -164 3 0 0\n    l -170 3 1 0\n      l -149 1 0 0\n"), std::string::npos) << tested;
  // 32 bits whose mask keeps 8 give a 16-bit operation, not an 8-bit one.
  const std::string wide = after_passes("unsigned long l; void t(void) { l = (l * 5) | 0xFFFFFF00; }");
  EXPECT_NE(wide.find("l -170 6 4 0\n        l -151 4 0 0\n"), std::string::npos) << wide;
  // What the mask needs of a quotient is all of the quotient's operands;
  // a mask wider than 16 bits keeps its operand wide.
  for (const char* kept : {"l = (l / 5) & 0xFF;", "l = (l + 1) & 0x1FFFF;"}) {
    const std::string k = after_passes(std::string("unsigned long l; void t(void) { ") + kept + " }");
    EXPECT_EQ(k.find("-170"), std::string::npos) << kept << "\n" << k;
  }
  for (const char* level : {"-s7", "-s9I"})
    EXPECT_NE(after_passes("unsigned x, y; void t(void) { y = (x + 3) & 0x7F; }", {level}).find("-149 4 0 0"),
              std::string::npos)
        << level;
}

// A ?: stored into a character has its value arms computed in 8 bits; a
// ?: with a call for an arm stays as it is. Records that others refer to
// (a ?:, a call) keep their place, so the conversion above a ?: stays.
TEST(OptimizerNarrowing, QmarkArmsAreComputedNarrower) {
  const std::string source = "unsigned x, y, k; unsigned f(void); unsigned char c;\nvoid t(void) { c = ";
  const std::string arms = after_passes(source + "k ? x + 1 : y * 2; }");
  EXPECT_NE(arms.find("    r -170 2 2 0\n      l -229 2 0 L1\n        l -193 4 0 0\n          l -179 16 0 k\n"
                      "        r -149 2 0 0\n          l -170 2 4 0\n"),
            std::string::npos)
      << arms;
  EXPECT_NE(arms.find("        r -161 2 0 0\n          l -170 2 4 0\n"), std::string::npos) << arms;
  const std::string call = after_passes(source + "k ? f() : x + 1; }");
  EXPECT_NE(call.find("    r -170 2 4 0\n      l -229 4 0 L1\n"), std::string::npos) << call;
  EXPECT_NE(call.find("        r -149 4 0 0\n"), std::string::npos) << call;
  const std::string held = after_passes(source + "(k ? x : y) | 0; }");
  EXPECT_NE(held.find("    r -170 2 2 0\n      l -229 2 0 L1\n"), std::string::npos) << held;
}

// A mask, or an OR or xor of a constant, whose bits the consumer never
// uses goes: bits that a shift moves out, or that a character store drops.
// A mask of bits that are used, and the sign bit of a signed shift, stay.
TEST(OptimizerNarrowing, BitsThatAreNotUsedNeedNoMask) {
  const std::string shifted = "    r -160 4 0 0\n      l -193 4 0 0\n        l -179 16 0 x\n      r -178 2 0 ";
  EXPECT_EQ(stored("(x & 0xFF00) >> 8"), stored_tree(shifted + "8\n"));
  EXPECT_EQ(stored("(x ^ 0x0F) >> 4"), stored_tree(shifted + "4\n"));
  EXPECT_EQ(stored("(x | 0x8000) << 1"),
            stored_tree("    r -161 4 0 0\n      l -193 4 0 0\n        l -179 16 0 x\n      r -178 2 0 1\n"));
  EXPECT_NE(stored("(x & 0xF0) >> 2").find("r -178 4 0 240"), std::string::npos);
  const std::string nibbles =
      after_passes("unsigned char a, c; void t(void) { c = ((a & 0xF0) >> 4) | ((a & 0x0F) << 4); }");
  EXPECT_EQ(nibbles.find("-164"), std::string::npos) << nibbles;
  const std::string sign = after_passes("int si, i; void t(void) { i = (si & 0x7FFF) >> 4; }");
  EXPECT_NE(sign.find("r -178 3 0 32767"), std::string::npos) << sign;
}

// A bit-field and-, or- or xor-assign of a constant, whose value is not
// used, works on the storage word; in a one-bit field add and subtract
// are xor and multiply is and. A used value and a variable operand keep
// the field operation.
TEST(OptimizerNarrowing, FieldAssignmentsOfConstantsWorkOnTheWord) {
  const std::string fields = "struct { unsigned a:4; unsigned b:3; unsigned c:5; unsigned d:1; } s; unsigned y;\n"
                             "void t(void) { ";
  const std::string word = "  l -179 16 0 s\n    r -178 4 0 ";
  struct Case {
    const char* statement;
    std::string tree;
  };
  const Case cases[] = {
      {"s.c ^= 9;", "-169 4 0 0\n  " + word + "1152\n"},
      {"s.d += 1;", "-169 4 0 0\n  " + word + "4096\n"},
      {"s.d -= 3;", "-169 4 0 0\n  " + word + "4096\n"},
      {"s.d *= 6;", "-167 4 0 0\n  " + word + "61439\n"},
      {"s.d *= 3;", "-167 4 0 0\n  " + word + "65535\n"},
      {"s.a &= 3;", "-167 4 0 0\n  " + word + "65523\n"},
      {"s.b |= 0x1A;", "-168 4 0 0\n  " + word + "32\n"},
      {"y = (s.b |= 2);", "-225 4 4099 4\n"},
      {"s.d -= y;", "-218 4 4097 12\n"},
      {"s.c += 1;", "-217 4 4101 7\n"},
  };
  for (const Case& c : cases) {
    const std::string trees = after_passes(fields + c.statement + " }");
    EXPECT_NE(trees.find(c.tree), std::string::npos) << c.statement << "\n" << trees;
  }
}


// A shift by a constant moves through masks (and through sums, for a left
// shift) to another shift and merges with it; constants fold through
// shifts and narrowing conversions; negations in sums go. `has` and
// `lacks` are pieces of the tree after the passes.
TEST(OptimizerNarrowing, ShiftsMoveToShiftsAndConstantsFoldThroughThem) {
  struct Case {
    const char* statement;
    std::vector<std::string> has, lacks;
  };
  const std::string decls = "unsigned x, y, z; int i, j; unsigned char c; signed char d; unsigned long l;\n"
                            "void t(void) { ";
  const Case cases[] = {
      {"y = ((x >> 4) & 0x0F) << 4;", {"r -178 4 0 240\n"}, {"-160", "-161"}},
      {"y = ((x << 4) & 0xFF0) >> 4;", {"r -178 4 0 255\n"}, {"-160", "-161"}},
      {"y = ((x << 2) + 4) << 3;", {"-161 4 0 0", "r -178 2 0 5\n", "r -178 4 0 32\n"}, {"r -178 2 0 2\n"}},
      {"y = (x >> 2) >> 3;", {"r -178 2 0 5\n"}, {"r -178 2 0 2\n"}},
      {"j = (i >> 2) >> 3;", {"-160 3 0 0", "r -178 2 0 5\n"}, {"r -178 2 0 2\n"}},
      {"y = ((x | 0x0F) << 4) | 0x0F;", {"r -178 4 0 255\n"}, {"r -178 4 0 15\n"}},
      {"y = ((x + 3) << 2) - 1;", {"-149 4 0 0\n      l -161 4 0 0\n        l -193", "r -178 4 0 11\n"}, {}},
      {"y = ((x ^ 0x0F0) >> 4) ^ 3;", {"r -178 4 0 12\n"}, {"r -178 4 0 240\n"}},
      {"y = -x + z;", {"-150 4 0 0\n      l -193 4 0 0\n        l -179 16 0 z\n"}, {"-147"}},
      {"y = x + -z;", {"-150 4 0 0\n      l -193 4 0 0\n        l -179 16 0 x\n"}, {"-147"}},
      {"y = x - -z;", {"-149 4 0 0"}, {"-147", "-150"}},
      // Compared shifts lose their shifts; a constant that would move
      // past the top keeps them.
      {"if ((x >> 4) == (z >> 4)) y = 1;", {"r -178 4 0 65520\n"}, {"-160"}},
      {"if (((x >> 4) | 0x1000) == ((z >> 4) | 0x1000)) y = 1;", {"-160 4 0 0", "r -178 4 0 4096\n"}, {}},
      // Bit operators on a widened value work before the widening; a
      // signed value with a clear sign bit widens with zeros.
      {"y = (unsigned)c | 0x80;", {"r -170 4 2 0\n      l -165 2 0 0\n"}, {}},
      {"j = (int)d ^ 0x35;", {"r -170 3 1 0\n      l -166 1 0 0\n"}, {}},
      {"j = (int)d ^ 0x85;", {"-166 3 0 0\n      l -170 3 1 0\n"}, {}},
      {"j = d & 0x7F;", {"-170 3 2 0"}, {"-170 3 1 0"}},
      // A shift by a computed count the same way takes a constant shift
      // into its count: left, and logical right shifts only.
      {"y = (x << i) << 3;", {"-161 4 0 0\n      l -193", "r -149 2 0 0\n        l -170 2 3 0\n", "r -178 2 0 3\n"}, {}},
      {"y = (x >> c) >> 3;", {"-160 4 0 0\n      l -193", "r -149 2 0 0\n", "r -178 2 0 3\n"}, {}},
      {"y = ((x >> i) & 0xF0F0) >> 4;", {"r -149 2 0 0\n", "r -178 2 0 4\n", "r -178 4 0 3855\n"}, {}},
      {"j = (i >> j) >> 3;", {"-160 3 0 0\n      l -160 3 0 0\n"}, {"-149"}},
      // A signed value with a clear sign bit shifts there and back as an
      // unsigned one.
      {"j = ((i & 0x7FFF) >> 4) << 4;", {"r -178 3 0 32752\n"}, {"-160", "-161"}},
      {"j = ((i << 1) >> 4) << 4;", {"-160 3 0 0"}, {}},
      // A conversion of a conversion: a narrower unsigned middle is a mask.
      {"y = (unsigned char)l;", {"-164 4 0 0\n      l -170 4 6 0\n", "r -178 4 0 255\n"}, {}},
  };
  for (const Case& c : cases) {
    const std::string trees = after_passes(decls + c.statement + " }");
    for (const std::string& piece : c.has)
      EXPECT_NE(trees.find(piece), std::string::npos) << c.statement << "\n" << trees;
    for (const std::string& piece : c.lacks)
      EXPECT_EQ(trees.find(piece), std::string::npos) << c.statement << " has " << piece << "\n" << trees;
  }
}

// A middle conversion that changes the signedness at one size decides
// how the value is widened: the pair stays.
TEST(OptimizerNarrowing, ConversionsThatChangeTheExtensionStay) {
  const std::string trees =
      after_passes("unsigned char c; int j; void t(void) { j = (int)(signed char)c; }");
  EXPECT_NE(trees.find("-170 3 1 0"), std::string::npos) << trees;
}

// A statement whose visits keep changing it is visited 32 times in each
// run and keeps the tree of its last visit: here a rule that puts the
// constant of a sum first, against the pass's own that puts it last.
int g_swaps = 0;
bool constant_first(compiler::CvmRecord* expression) {
  compiler::CvmRecord* sum = optimizer::right_of(expression);
  if (expression->op != optimizer::kStore || sum == nullptr || sum->op != optimizer::kAdd ||
      optimizer::right_of(sum)->op != optimizer::kConstant)
    return false;
  std::swap(sum->left, sum->right);
  ++g_swaps;
  return true;
}

TEST(OptimizerNarrowing, RevisitsOfAStatementStopAt32) {
  g_swaps = 0;
  optimizer::set_extra_narrowing_rule(constant_first);
  const std::string trees = stored("x + 1");
  optimizer::set_extra_narrowing_rule(nullptr);
  EXPECT_EQ(g_swaps, 2 * optimizer::kNarrowingVisits);
  EXPECT_NE(trees.find("-149 4 0 0\n      l -178 4 0 1\n"), std::string::npos) << trees;
}

// A bit-field that fills its storage unit is the unit: its load, store,
// assignments and steps are the plain operations (no library calls).
TEST(OptimizerNarrowing, FieldsThatFillTheirUnitAreTheUnit) {
  const std::string decls = "struct { unsigned f : 16; } s; struct { unsigned a : 8, b : 8; } h; unsigned y;\n"
                            "void t(void) { ";
  struct Case {
    const char* statement;
    const char* tree;
  };
  const Case cases[] = {
      {"y = s.f;", "r -193 4 0 0\n      l -179 16 0 s\n"},
      {"s.f = y;", "l -194 4 0 0\n    l -179 16 0 s\n"},
      {"s.f += 3;", "-155 4 0 0\n    l -179 16 0 s\n    r -178 4 0 3\n"},
      {"s.f <<= y;", "-163 4 0 0\n"},
      {"y = s.f++;", "r -195 4 1 0\n"},
      {"--s.f;", "l -198 4 1 0\n"},
      {"h.b ^= y;", "-226 4 4104 8\n"},
  };
  for (const Case& c : cases) {
    const std::string trees = after_passes(decls + c.statement + " }");
    EXPECT_NE(trees.find(c.tree), std::string::npos) << c.statement << "\n" << trees;
  }
}

// A target that asks for it (option 0x8, not the Z80) has a narrowed
// right shift of a long done on the part of it that holds the bits kept.
TEST(OptimizerNarrowing, NarrowedShiftsOfLongsWorkOnTheirParts) {
  set_tree_preparation([](compiler::CvmRecord*) { compiler::regvar_X00().target_options |= 0x8; });
  const std::string decls = "unsigned long l; unsigned y; unsigned char c; int i;\nvoid t(void) { ";
  struct Case {
    const char* statement;
    const char* tree;
  };
  const Case cases[] = {
      {"y = l >> 20;", "r -160 4 0 0\n      l -170 4 6 0\n        l -160 6 0 0\n          l -193 6 0 0\n"
                       "            l -179 16 0 l\n          r -178 2 0 16\n      r -178 2 0 4\n"},
      {"c = l >> 27;", "r -160 2 0 0\n      l -170 2 6 0\n        l -160 6 0 0\n"},
      {"c = l >> 12;", "r -170 2 4 0\n      l -160 4 0 0\n        l -170 4 6 0\n          l -160 6 0 0\n"},
      {"c = l >> 5;", "r -170 2 4 0\n      l -160 4 0 0\n        l -170 4 6 0\n          l -193 6 0 0\n"},
      {"y = l >> 24;", "r -170 4 6 0\n      l -160 6 0 0\n"},
      {"i = l >> 20;", "r -170 3 6 0\n      l -160 6 0 0\n"},
  };
  for (const Case& c : cases) {
    const std::string trees = after_passes(decls + c.statement + " }");
    EXPECT_NE(trees.find(c.tree), std::string::npos) << c.statement << "\n" << trees;
  }
  set_tree_preparation(nullptr);
  compiler::regvar_X00().target_options &= ~0x8;
  EXPECT_NE(after_passes(decls + "y = l >> 20; }").find("r -170 4 6 0\n      l -160 6 0 0\n"), std::string::npos);
}

// A widened character compared with a constant of its range, or with
// another of its type, compares as a character: with the order of its
// own signedness. A signed character under an unsigned comparison stays
// wide (its order changes at the sign).
TEST(OptimizerNarrowing, WidenedCharactersCompareAsCharacters) {
  const std::string decls = "unsigned char c, e; signed char d, f; int i;\nvoid t(void) { i = ";
  struct Case {
    const char* comparison;
    const char* tree;
  };
  const Case cases[] = {
      {"c < 200", "l -172 2 0 0\n"},
      {"d < -3", "l -172 1 0 0\n"},
      {"d > f", "l -171 1 0 0\n"},
      {"c >= e", "l -173 2 0 0\n"},
      {"(unsigned)d < 5u", "l -172 4 0 0\n"},
      {"(unsigned)d > (unsigned)f", "l -171 4 0 0\n"},
  };
  for (const Case& c : cases) {
    const std::string trees = after_passes(decls + c.comparison + "; }");
    EXPECT_NE(trees.find(c.tree), std::string::npos) << c.comparison << "\n" << trees;
  }
}

// A target that asks for it (option 0x10, not the Z80) has a store of a
// place's own value masked and or-ed made an and-assign and an or-assign;
// a volatile place and another place keep the store.
TEST(OptimizerNarrowing, MaskedStoresBecomeAndOrAssignments) {
  set_tree_preparation([](compiler::CvmRecord*) { compiler::regvar_X00().target_options |= 0x10; });
  const std::string decls = "unsigned x, y; volatile unsigned v; struct { unsigned a, b; } s;\nvoid t(void) { ";
  const std::string split = after_passes(decls + "x = (x & 0xF0) | 3; }");
  const std::string member = after_passes(decls + "s.b = (s.b & 0x0F) | 0x30; }");
  const std::string kept = after_passes(decls + "v = (v & 0xF0) | 3; y = (x & 0xF0) | 3; }");
  set_tree_preparation(nullptr);
  compiler::regvar_X00().target_options &= ~0x10;
  EXPECT_EQ(split,
            "-190 4 0 0\n  l -234 4 0 0\n    l -168 4 0 0\n      l -179 16 0 x\n      r -178 4 0 3\n"
            "    r -190 4 0 0\n      l -167 4 0 0\n        l -179 16 0 x\n        r -178 4 0 240\n");
  EXPECT_NE(member.find("-234"), std::string::npos) << member;
  EXPECT_EQ(kept.find("-234"), std::string::npos) << kept;
}

// A one-bit extension (made only by passes that a code generator asks
// for; put here by a test rule above a stored value) copies bit b upwards:
// a known bit b makes it an OR of ones or a mask, an extension from the
// top bit or above goes, an unknown bit keeps it.
int g_extend_bit = 0;
bool g_extended = false;
bool extend_stored_value(compiler::CvmRecord* expression) {
  compiler::CvmRecord* value = optimizer::right_of(expression);
  if (g_extended || expression->op != optimizer::kStore || value == nullptr) return false;
  g_extended = true;
  compiler::CvmRecord* extension = optimizer::make_unary_X02(-238, value->parst, nullptr, value);
  extension->aux = g_extend_bit;
  optimizer::connect_X02(expression, extension, 2);
  return true;
}

TEST(OptimizerNarrowing, OneBitExtensionsByTheirKnownBit) {
  struct Case {
    const char* expression;
    int bit;
    const char* tree;  // the stored value
  };
  const Case cases[] = {
      {"x | 0x80", 7, "    r -165 4 0 0\n      l -193 4 0 0\n        l -179 16 0 x\n      r -178 4 0 65408\n"},
      {"x & 0x7F", 7, "    r -164 4 0 0\n      l -193 4 0 0\n        l -179 16 0 x\n      r -178 4 0 127\n"},
      {"x + 1", 16, "    r -149 4 0 0\n"},
      {"x + 1", 7, "    r -238 4 7 0\n      l -149 4 0 0\n"},
  };
  optimizer::set_extra_narrowing_rule(extend_stored_value);
  for (const Case& c : cases) {
    g_extend_bit = c.bit;
    g_extended = false;
    const std::string trees = stored(c.expression);
    EXPECT_NE(trees.find(c.tree), std::string::npos) << c.expression << " bit " << c.bit << "\n" << trees;
    EXPECT_EQ(trees.find("-238") != std::string::npos, c.bit == 7 && c.expression[2] == '+') << trees;
  }
  optimizer::set_extra_narrowing_rule(nullptr);
}

// The same test rule for the operands of an operator: the first record of
// op g_extended_op in the stored value gets its left operand, and for a
// comparison both operands, extended from bit g_extend_bit.
std::int32_t g_extended_op = 0;
compiler::CvmRecord* first_of_op(compiler::CvmRecord* r) {
  if (r == nullptr) return nullptr;
  if (r->op == g_extended_op) return r;
  compiler::CvmRecord* found = first_of_op(optimizer::left_of(r));
  return found != nullptr ? found : first_of_op(optimizer::right_of(r));
}
bool extend_operands(compiler::CvmRecord* expression) {
  if (g_extended || expression->op != optimizer::kStore) return false;
  compiler::CvmRecord* p = first_of_op(optimizer::right_of(expression));
  if (p == nullptr) return false;
  g_extended = true;
  const bool comparison = p->op >= -176 && p->op <= -171;
  for (int side = 1; side <= (comparison ? 2 : 1); ++side) {
    compiler::CvmRecord* operand = side == 1 ? optimizer::left_of(p) : optimizer::right_of(p);
    compiler::CvmRecord* extension = optimizer::make_unary_X02(-238, operand->parst, nullptr, operand);
    extension->aux = g_extend_bit;
    optimizer::connect_X02(p, extension, side);
  }
  return true;
}

// Extensions of one bit on both sides of a comparison compare their low
// bits: as they are for == and !=, biased (bit b inverted) for a signed
// ordering. An unsigned ordering keeps them: -1 > 0 there, and the biased
// values would order them the other way. A sum under a mask that keeps
// no bit above b drops the extension of its operand.
TEST(OptimizerNarrowing, ExtensionsOnBothSidesCompareTheirBits) {
  struct Case {
    const char* statement;
    std::int32_t op;
    std::vector<std::string> has, lacks;
  };
  const std::string decls = "int i, j, k; unsigned x, y, z;\nvoid t(void) { ";
  const Case cases[] = {
      {"k = (i + 1) < (j + 2);", -172, {"-166 3 0 0\n", "-164 3 0 0\n", "r -178 3 0 15\n", "r -178 3 0 8\n"},
       {"-238"}},
      {"k = (i + 1) >= (j + 2);", -173, {"-166 3 0 0\n", "r -178 3 0 8\n"}, {"-238"}},
      {"k = (x + 1) == (z + 2);", -175, {"-175 2 0 0\n          l -164 2 0 0\n", "r -178 2 0 15\n"}, {"-238", "-166"}},
      {"k = (i + 1) != (j + 2);", -176, {"-164 3 0 0\n", "r -178 3 0 15\n"}, {"-238", "-166"}},
      {"k = (x + 1) < (z + 2);", -172, {"-238 4 3 0\n"}, {"-166"}},
      {"y = (x + z) & 0x0F;", -149, {"-149 2 0 0\n          l -170 2 4 0\n"}, {"-238"}},
      {"y = (x + z) & 0x1F;", -149, {"-238 2 3 0\n"}, {}},
  };
  optimizer::set_extra_narrowing_rule(extend_operands);
  g_extend_bit = 3;
  for (const Case& c : cases) {
    g_extended = false;
    g_extended_op = c.op;
    const std::string trees = after_passes(decls + c.statement + " }");
    EXPECT_TRUE(g_extended) << c.statement;
    for (const std::string& piece : c.has)
      EXPECT_NE(trees.find(piece), std::string::npos) << c.statement << "\n" << trees;
    for (const std::string& piece : c.lacks)
      EXPECT_EQ(trees.find(piece), std::string::npos) << c.statement << " has " << piece << "\n" << trees;
  }
  optimizer::set_extra_narrowing_rule(nullptr);
}

}  // namespace
}  // namespace compiler_test
