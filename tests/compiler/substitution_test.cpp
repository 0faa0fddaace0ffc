// The block passes' copies, nested stores, dead stores of statics,
// reassociation, negations and constant conversions on real C functions:
// the trees after the optimizer's passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/optimizer/constant_folding.h"
#include "runtime/soft_float.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

struct Passed {
  std::vector<std::string> body;
  std::string console;
};

// The trees of the source's last function after the passes, without line
// markers and the return.
Passed passes(const std::string& source, const std::vector<std::string>& options) {
  TreeRun r = compile_trees(source, TreeStop::kAfterPasses, options);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << source << "\n" << r.console;
  Passed p;
  p.console = r.console;
  for (const std::string& line : r.lines) {
    if (line.rfind("function ", 0) == 0) p.body.clear();
    else if (line.rfind("-126 ", 0) != 0 && line != "-145 0 0 -" && line.rfind("info ", 0) != 0) p.body.push_back(line);
  }
  return p;
}

// The first line of the value a root store puts into the static.
std::string stored_value(const std::vector<std::string>& body, const std::string& name) {
  for (std::size_t i = 0; i + 1 < body.size(); ++i)
    if (body[i] == "    l -179 16 0 " + name) return body[i + 1];
  return "none";
}

constexpr const char* kGlobals = "int x, y, z, a, b, *p; long l; int g(void);\n";

std::string body(const std::string& statements, const char* level = "-s9") {
  return joined(passes(std::string(kGlobals) + "void t(void) { " + statements + " }", {level}).body);
}

std::vector<std::string> store(const char* name, std::vector<std::string> value) {
  std::vector<std::string> t{"-190 3 0 0", "  l -194 3 0 0", std::string("    l -179 16 0 ") + name};
  value[0] = "    r " + value[0];
  for (std::size_t i = 1; i < value.size(); ++i) value[i] = "    " + value[i];
  t.insert(t.end(), value.begin(), value.end());
  return t;
}

std::vector<std::string> load(const char* name) { return {"-193 3 0 0", std::string("  l -179 16 0 ") + name}; }

std::vector<std::string> binary(const char* op, std::vector<std::string> l, std::vector<std::string> r) {
  std::vector<std::string> t{std::string(op) + " 3 0 0"};
  for (auto* side : {&l, &r}) {
    (*side)[0] = std::string(side == &l ? "  l " : "  r ") + (*side)[0];
    for (std::size_t i = 1; i < side->size(); ++i) (*side)[i] = "  " + (*side)[i];
    t.insert(t.end(), side->begin(), side->end());
  }
  return t;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kSum = binary("-149", load("a"), load("b"));

// A later occurrence of a value stored into a variable reads the
// variable, while neither the value nor the variable changed.
TEST(OptimizerSubstitution, LaterOccurrencesOfAStoredValueReadTheVariable) {
  EXPECT_EQ(body("x = a + b; z = a + b;"), joined(store("x", kSum) + store("z", load("x"))));
  EXPECT_EQ(body("x = a + b; y = 1; z = (a + b) * 2;"),
            joined(store("x", kSum) + store("y", {"-178 3 0 1"}) +
                   store("z", binary("-161", load("x"), {"-178 2 0 1"}))));
  // Kept: an operand or the variable changed between, a call between,
  // letter P off.
  for (const char* kept : {"x = a + b; a = 1; z = a + b;", "x = a + b; x = 2; z = a + b;", "x = a + b; g(); z = a + b;",
                           "x = a + b; *p = 2; z = a + b;", "x = b + a; *p = 2; z = b + a;",
                           "x = *p + 1; y = 3; z = *p + 1;"})
    EXPECT_EQ(body(kept).find("l -179 16 0 x\n    r -193"), std::string::npos) << kept << body(kept);
  EXPECT_EQ(body("x = a + b; z = a + b;", "-s9P"), body("x = a + b; z = a + b;", "-s2"));
}

// A load of a variable that holds a copy of another reads the other while
// neither changed: for pointers as for integers.
TEST(OptimizerSubstitution, LoadsOfACopyReadTheOriginal) {
  EXPECT_EQ(body("x = y; z = x;"), joined(store("x", load("y")) + store("z", load("y"))));
  EXPECT_EQ(body("x = y; a = 1; z = x + a;"),
            joined(store("x", load("y")) + store("a", {"-178 3 0 1"}) +
                   store("z", binary("-149", load("y"), {"-178 3 0 1"}))));
  // Kept: the original or the copy changed, a call or a store through a
  // pointer between (both statics), letter P off.
  auto reads_x = [](const std::string& t) {
    std::size_t n = 0;
    for (std::size_t at = t.find("-179 16 0 x\n"); at != std::string::npos; at = t.find("-179 16 0 x\n", at + 1)) ++n;
    return n >= 2;
  };
  for (const char* kept : {"x = y; y = 1; z = x;", "x = y; ++x; z = x;", "x = y; g(); z = x;", "x = y; *p = 2; z = x;",
                           "x = y; z = (y = 2) + x;"})
    EXPECT_TRUE(reads_x(body(kept))) << kept << body(kept);
  // One read of the original per statement.
  EXPECT_EQ(body("x = y; z = x * x;"),
            joined(store("x", load("y")) + store("z", binary("-151", load("x"), load("y")))));
  EXPECT_TRUE(reads_x(body("x = y; z = x - y;")));
  EXPECT_EQ(body("x = y; z = x;", "-s9P").find("l -179 16 0 z\n    r -193 3 0 0\n      l -179 16 0 y"),
            std::string::npos);
  // p = q: *p reads through q.
  const std::string pointers =
      joined(passes("int *p, *q, y; void t(void) { p = q; y = *p; }", {"-s9"}).body);
  EXPECT_NE(pointers.find("l -179 16 0 y\n    r -193 3 0 0\n      l -193 16 0 0\n        l -179 16 0 q"),
            std::string::npos)
      << pointers;
}

// The kinds of substitution take turns until none finds more: a constant
// read through makes a value that an earlier store already holds.
TEST(OptimizerSubstitution, KindsRepeatUntilNoneSubstitutes) {
  EXPECT_EQ(body("a = 5; x = b + a; z = b + 5;"),
            joined(store("a", {"-178 3 0 5"}) + store("x", binary("-149", load("b"), {"-178 3 0 5"})) +
                   store("z", load("x"))));
}

// A store inside an expression whose variable is stored again before any
// read leaves the expression; its value stays. A call in its own
// statement may read a static after it.
TEST(OptimizerSubstitution, OverwrittenStoresInsideExpressionsLeaveThem) {
  const std::string decls = "int x, y, a; int h(int); void t(int e) { int l; ";
  const std::string local = joined(passes(decls + "y = h(l = e); l = 3; y = l; }", {"-s9"}).body);
  EXPECT_NE(local.find("r -186 3 0 -\n        l -193 3 0 0\n          l -182 16 -2 e\n"), std::string::npos) << local;
  EXPECT_EQ(local.find("r -193 3 0 0\n          l -182 16 -2 e\n        r"), std::string::npos) << local;
  const std::string kept = joined(passes(decls + "y = h(x = 1); x = 3; }", {"-s9"}).body);
  EXPECT_NE(kept.find("r -186 3 0 -\n        l -194 3 0 0\n          l -179 16 0 x\n"), std::string::npos) << kept;
  EXPECT_NE(joined(passes(decls + "y = h(l = e); l = 3; y = l; }", {"-s9m"}).body).find("h\n      r -186 3 0 -\n        l -194"),
            std::string::npos);
}

// With letter m the store of a local moves down to just before the next
// statement that reads it or changes what it reads, or to the end of the
// block; a call keeps a value that reads a static in front of it.
TEST(OptimizerSubstitution, StoresOfLocalsMoveToTheirNextUse) {
  auto order = [](const std::string& statements, const char* level = "-s9") {
    std::string names;
    for (const std::string& line :
         passes(std::string(kGlobals) + "void t(int e) { int l; " + statements + " }", {level}).body)
      if (line.rfind("    l -17", 0) == 0 || line.rfind("    l -18", 0) == 0) names += line.substr(line.rfind(' ') + 1) + " ";
    return names;
  };
  EXPECT_EQ(order("l = e + a; x = 1; y = 2; z = l;"), "x y l z ");
  EXPECT_EQ(order("l = e + a; x = 1; y = 2; if (e) z = 3;"), "x y l e z ");
  EXPECT_EQ(order("l = e + 1; x = 1; y = 2;"), "x y l ");
  // Stopped: what it reads changes (the parameter's store then moves to
  // the end), a call may change a static it reads; letter m off.
  EXPECT_EQ(order("l = e + a; x = 1; e = 2; z = l;"), "x l z e ");
  EXPECT_EQ(order("l = e + a; x = 1; g(); z = l;"), "x l g z ");
  EXPECT_EQ(order("l = e + a; x = 1; a = 2; z = l;"), "x l a z ");
  EXPECT_EQ(order("l = e + a; x = 1; y = 2; z = l;", "-s9m"), "l x y z ");
}

// An increment or compound assignment of a variable that holds a
// constant stores the result computed from the constant; the earlier
// store is then overwritten and goes.
TEST(OptimizerSubstitution, AssignmentsOfAKnownConstantStoreTheResult) {
  EXPECT_EQ(body("x = 5; ++x;"), joined(store("x", {"-178 3 0 6"})));
  EXPECT_EQ(body("x = 5; x--;"), joined(store("x", {"-178 3 0 4"})));
  EXPECT_EQ(body("x = 5; x += a;"), joined(store("x", binary("-149", {"-178 3 0 5"}, load("a")))));
  // The value of a post-increment is the old one: kept.
  EXPECT_NE(body("x = 5; y = x++;").find("-195"), std::string::npos) << body("x = 5; y = x++;");
  EXPECT_NE(body("x = 5; g(); ++x;").find("-197"), std::string::npos);
}

// A pointer variable that holds an object's address is read through as
// the object; a call or another store into the pointer ends that.
TEST(OptimizerSubstitution, PointersToAKnownObjectReadTheObject) {
  const std::vector<std::string> p_is_x{"-190 16 0 0", "  l -194 16 0 0", "    l -179 16 0 p", "    r -179 16 0 x"};
  EXPECT_EQ(body("p = &x; y = *p;"), joined(p_is_x + store("y", load("x"))));
  EXPECT_EQ(body("p = &x; *p = 4;"), joined(p_is_x + store("x", {"-178 3 0 4"})));
  for (const char* kept : {"p = &x; g(); y = *p;", "p = &x; p = &z; y = *p + 1;"})
    EXPECT_EQ(body(kept).find("l -179 16 0 y\n    r -193 3 0 0\n      l -179 16 0 x"), std::string::npos) << kept;
}

// With letter m a store inside an expression becomes a statement of its
// own before it; without it the statement stays whole and compiles.
TEST(OptimizerSubstitution, NestedStoresBecomeStatements) {
  EXPECT_EQ(body("y = (x = 5) + 1;"), joined(store("x", {"-178 3 0 5"}) + store("y", {"-178 3 0 6"})));
  EXPECT_EQ(body("y = (x = a + b) + 1;"),
            joined(store("x", kSum) + store("y", binary("-149", load("x"), {"-178 3 0 1"}))));
  const Passed off = passes(std::string(kGlobals) + "void t(void) { y = (x = 5) + 1; }", {"-s9m"});
  EXPECT_EQ(off.body.front(), "-190 3 0 0") << joined(off.body);
  EXPECT_EQ(std::count(off.body.begin(), off.body.end(), "-190 3 0 0"), 1) << joined(off.body);
  EXPECT_EQ(off.console.find("Not able to move statement"), std::string::npos);
  // A store in one arm of a ?: is not always evaluated: kept.
  EXPECT_EQ(body("y = a ? (x = 5) : 2;"), body("y = a ? (x = 5) : 2;", "-s9m"));
}

// A store into a static that the block stores into again before anything
// can read it goes; a call, a read through a pointer or a read keep it.
TEST(OptimizerSubstitution, OverwrittenStoresIntoStaticsGo) {
  auto stores = [](const std::string& statements, const char* level = "-s9") {
    std::size_t n = 0;
    for (const std::string& line :
         passes(std::string(kGlobals) + "void t(int e) { " + statements + " }", {level}).body)
      n += line.rfind("  l -194 ", 0) == 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(stores("x = e; x = e + 1;"), 1u);
  EXPECT_EQ(stores("x = e; y = 3; x = e + 1;"), 2u);
  for (const char* kept : {"x = e; g(); x = e + 1;", "x = e; y = *p; x = e + 1;", "x = e * 2; y = x; x = e + 1;",
                           "x = e; *p = 1; x = e + 1;"})
    EXPECT_EQ(stores(kept), stores(kept, "-s9P")) << kept;
  // Letter m off: no statement goes.
  EXPECT_EQ(stores("x = e; x = e + 1;", "-s9m"), 2u);
}

// Constants of one chain come together; float chains and negations of
// integers take the forms the code needs.
TEST(OptimizerFolding, ReassociationAndNegations) {
  EXPECT_EQ(body("y = (x * 3) * 5;"), joined(store("y", binary("-151", load("x"), {"-178 3 0 15"}))));
  EXPECT_EQ(body("y = (x + 3) - 5;"), joined(store("y", binary("-149", load("x"), {"-178 3 0 -2"}))));
  EXPECT_EQ(body("y = 3 + (x + 4);"), joined(store("y", binary("-149", load("x"), {"-178 3 0 7"}))));
  EXPECT_EQ(body("y = (x & 12) & 10;"), joined(store("y", binary("-164", load("x"), {"-178 3 0 8"}))));
  EXPECT_EQ(body("y = a - -b;"), joined(store("y", kSum)));
  EXPECT_EQ(body("y = -(a - b);"), joined(store("y", binary("-150", load("b"), load("a")))));
  EXPECT_EQ(body("y = -a + b;"), joined(store("y", binary("-150", load("b"), load("a")))));
  // Different operations keep their constants.
  EXPECT_EQ(body("y = (x * 3) + 5;"), body("y = (x * 3) + 5;", "-s3"));
}

// Conversions of constants fold; a negative float converted to an
// unsigned type is warning 36.
TEST(OptimizerFolding, ConversionsOfConstants) {
  const Passed p = passes("unsigned u; void f(void){ float v = -1.0f; u = v; }", {"-s9"});
  EXPECT_NE(p.console.find("Warning[36]: Floating point constant out of range"), std::string::npos) << p.console;
  EXPECT_EQ(stored_value(p.body, "u"), "    r -178 4 0 65535") << joined(p.body);
  EXPECT_EQ(passes("unsigned u; void f(void){ float v = 1.0f; u = v; }", {"-s9"}).console.find("Warning[36]"),
            std::string::npos);
  const Passed i = passes("int i; void f(void){ float v = 2.75f; i = v; }", {"-s9"});
  EXPECT_EQ(stored_value(i.body, "i"), "    r -178 3 0 2") << joined(i.body);
  EXPECT_EQ(passes("unsigned u; void f(void){ float v = -1.0f; u = v; }", {"-s2"}).console.find("Warning[36]"),
            std::string::npos);
}

// The record of an IEEE single image is the one the software float makes
// of the same value.
TEST(OptimizerFolding, IeeeSingleImagesBecomeFloatRecords) {
  float_record zero = optimizer::ieee_single_to_float_X10(0);
  EXPECT_EQ(zero.exponent, 0);
  for (std::uint32_t bits : {0x3f800000u, 0xbfc00000u, 0x4b800001u, 0x00800000u, 0x7f7fffffu, 0x3eaaaaabu}) {
    float_record f = optimizer::ieee_single_to_float_X10(bits);
    EXPECT_EQ(float_to_ieee_single_G03(&f), bits) << std::hex << bits;
  }
  float_record one = optimizer::ieee_single_to_float_X10(0x3f800000u);
  EXPECT_EQ(one.exponent, 1023);
  EXPECT_EQ(one.mantissa[0], 0x40);
}

}  // namespace
}  // namespace compiler_test
