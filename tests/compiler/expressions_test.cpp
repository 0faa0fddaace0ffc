// Expressions: the CVM records of one expression statement (16-bit int
// target), strength reductions, calls, and folding of constants with the
// target's widths.
#include <gtest/gtest.h>

#include <algorithm>

#include "compiler/frontend/cvm.h"
#include "compiler/frontend/run_context.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

constexpr const char* kFixture =
    "int x, i, a, b, c; unsigned u; char ch; long l; int *p; int arr[10];\n"
    "struct s {char m; int n;} st;\n"
    "int f(int, int, int); void g(void); int g2(void); int (*fp)(int);\n"
    "void t(int q)";

// The records after the line marker.
std::vector<std::string> cvm_of(const std::string& expression) {
  ExpressionRun r = compile_expression(kFixture, expression);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << expression << "\n" << r.console;
  EXPECT_FALSE(r.cvm.empty()) << expression;
  if (!r.cvm.empty()) {
    EXPECT_EQ(r.cvm.front().substr(0, 5), "-126 ") << expression;
    r.cvm.erase(r.cvm.begin());
  }
  return r.cvm;
}

bool has_op(const std::vector<std::string>& lines, const std::string& op) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(op + " ", 0) == 0; });
}

TEST(CompilerExpressions, StrengthReductionsOfConstantOperands) {
  const struct {
    const char* expression;
    std::vector<std::string> cvm;
  } cases[] = {
      {"x*8", {"-177 3 0 x", "-178 2 0 3", "-161 3 0 0", "-190 3 0 0"}},
      {"u/4", {"-177 4 0 u", "-178 2 0 2", "-160 4 0 0", "-190 4 0 0"}},
      {"i/4", {"-177 3 0 i", "-178 3 0 4", "-152 3 0 0", "-190 3 0 0"}},
      {"u%8", {"-177 4 0 u", "-178 4 0 7", "-164 4 0 0", "-190 4 0 0"}},
      {"x==0", {"-177 3 0 x", "-202 3 0 0", "-190 2 0 0"}},
      {"x!=0", {"-177 3 0 x", "-203 3 0 0", "-190 2 0 0"}},
      {"x*1", {"-177 3 0 x", "-190 3 0 0"}},
      {"x+0", {"-177 3 0 x", "-190 3 0 0"}},
      {"x*0", {"-177 3 0 x", "-178 3 0 0", "-151 3 0 0", "-190 3 0 0"}},
      {"x-3", {"-177 3 0 x", "-178 3 0 -3", "-149 3 0 0", "-190 3 0 0"}},
      {"3+x", {"-177 3 0 x", "-178 3 0 3", "-149 3 0 0", "-190 3 0 0"}},
      // The constants of a sum are added once, at its end.
      {"a + 1 + b + 2", {"-177 3 0 a", "-177 3 0 b", "-149 3 0 0", "-178 3 0 3", "-149 3 0 0", "-190 3 0 0"}},
      {"a - 1 - b - 2", {"-177 3 0 a", "-177 3 0 b", "-150 3 0 0", "-178 3 0 -3", "-149 3 0 0", "-190 3 0 0"}},
      // A wider term after a constant keeps the order: a + 1 wraps in int.
      {"a + 1 + l", {"-177 3 0 a", "-178 3 0 1", "-149 3 0 0", "-170 3 5 0", "-177 5 0 l", "-149 5 0 0",
                     "-190 5 0 0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(cvm_of(c.expression)), joined(c.cvm)) << c.expression;
}

TEST(CompilerExpressions, ALeftLeafIsLoadedBeforeTheRightOperandsCode) {
  // The tree builder takes the operand pushed first as the left one.
  EXPECT_EQ(joined(cvm_of("x - g2()")),
            joined({"-177 3 0 x", "-132 0 0 f", "-133 0 0 g2", "-188 3 0 0", "-150 3 0 0", "-190 3 0 0"}));
  EXPECT_EQ(cvm_of("10 / g2()")[0], "-178 3 0 10");
  EXPECT_EQ(cvm_of("x << g2()")[0], "-177 3 0 x");
  EXPECT_EQ(cvm_of("p - g2()")[0], "-177 16 0 p");
  // A commutative operator takes the leaf as its right operand instead.
  EXPECT_EQ(cvm_of("x + g2()")[0], "-132 0 0 f");
}

TEST(CompilerExpressions, CallsListTheArgumentsLastFirst) {
  EXPECT_EQ(joined(cvm_of("f(a,b,c)")), joined({"-132 0 0 f", "-177 3 0 c", "-186 3 2 0", "-177 3 0 b",
                                                "-186 3 1 0", "-177 3 0 a", "-186 3 0 0", "-133 0 0 f",
                                                "-188 3 0 0", "-190 3 0 0"}));
  EXPECT_EQ(joined(cvm_of("g()")), joined({"-132 0 0 f", "-133 0 0 g"}));
  // An argument of another width than its parameter is passed converted.
  EXPECT_EQ(joined(cvm_of("f(a,ch,l)")), joined({"-132 0 0 f", "-177 5 0 l", "-170 5 3 0", "-186 3 2 0",
                                                 "-177 2 0 ch", "-170 2 3 0", "-186 3 1 0", "-177 3 0 a",
                                                 "-186 3 0 0", "-133 0 0 f", "-188 3 0 0", "-190 3 0 0"}));
  EXPECT_EQ(joined(cvm_of("fp(a<b)")), joined({"-132 0 0 f", "-177 3 0 a", "-177 3 0 b", "-172 3 0 0",
                                               "-170 2 3 0", "-186 3 0 0", "-177 24 0 fp", "-134 24 0 f",
                                               "-188 3 0 0", "-190 3 0 0"}));
}

TEST(CompilerExpressions, AssignmentsStoreConvertedValues) {
  EXPECT_EQ(joined(cvm_of("x = 5")), joined({"-178 3 0 5", "-184 3 0 x", "-190 3 0 0"}));
  EXPECT_EQ(joined(cvm_of("q = x")), joined({"-177 3 0 x", "-185 3 0 q", "-190 3 0 0"}));
  EXPECT_EQ(joined(cvm_of("l = x")), joined({"-177 3 0 x", "-170 3 5 0", "-184 5 0 l", "-190 5 0 0"}));
  EXPECT_TRUE(has_op(cvm_of("x *= 4"), "-163"));  // a shift-left assignment
  EXPECT_TRUE(has_op(cvm_of("*p = x"), "-194"));
  EXPECT_TRUE(has_op(cvm_of("arr[x] = 1"), "-194"));
}

TEST(CompilerExpressions, ValuesStoredNarrowerAreComputedNarrower) {
  // Plain char is unsigned char (parst 2): the addition is made in it.
  EXPECT_EQ(joined(cvm_of("ch = ch + 1")),
            joined({"-177 2 0 ch", "-178 2 0 1", "-149 2 0 0", "-184 2 0 ch", "-190 2 0 0"}));
  EXPECT_EQ(joined(cvm_of("ch = a * b")),
            joined({"-177 3 0 a", "-170 3 2 0", "-177 3 0 b", "-170 3 2 0", "-151 2 0 0", "-184 2 0 ch",
                    "-190 2 0 0"}));
  // A quotient depends on the high bits: it stays in int.
  EXPECT_TRUE(has_op(cvm_of("ch = a / b"), "-152"));
  EXPECT_EQ(cvm_of("ch = a / b")[2], "-152 3 0 0");
  // i = (ch + 1) keeps the addition in the balanced type.
  EXPECT_EQ(cvm_of("i = ch + 1")[2], "-178 3 0 1");
}

TEST(CompilerExpressions, QuotientsOfSignedCharsAreInts) {
  const auto cvm = [](const std::string& e) {
    ExpressionRun r = compile_expression("signed char s1, s2, sc; int x; void t(int q)", e);
    EXPECT_EQ(r.console.find("Error["), std::string::npos) << e << "\n" << r.console;
    return joined(r.cvm);
  };
  // -128 / -1 is 128: the division is made in int.
  EXPECT_NE(cvm("x = s1 / s2").find("-170 1 3 0\n-152 3 0 0\n"), std::string::npos) << cvm("x = s1 / s2");
  EXPECT_NE(cvm("x = -128 / s1").find("-152 3 0 0\n"), std::string::npos);
  // A constant divisor other than -1 leaves every quotient in char.
  EXPECT_NE(cvm("x = s1 / -128").find("-152 1 0 0\n"), std::string::npos);
  // Its low byte is the byte division's quotient; a remainder always fits.
  EXPECT_NE(cvm("sc = s1 / s2").find("-152 1 0 0\n"), std::string::npos) << cvm("sc = s1 / s2");
  EXPECT_NE(cvm("x = s1 % s2").find("-153 1 0 0\n"), std::string::npos);
}

TEST(CompilerExpressions, UnsignedOrdersKeepTheirType) {
  const auto cvm = [](const std::string& e) {
    ExpressionRun r = compile_expression("signed char sc; unsigned char uc; unsigned u; int i, x; void t(int q)", e);
    EXPECT_EQ(r.console.find("Error["), std::string::npos) << e << "\n" << r.console;
    return joined(r.cvm);
  };
  // u & uc is an unsigned int, not an unsigned char that becomes an int.
  EXPECT_NE(cvm("x = (u & uc) << i").find("-164 4 0 0\n"), std::string::npos) << cvm("x = (u & uc) << i");
  EXPECT_NE(cvm("x = (i & uc) << i").find("-164 2 0 0\n"), std::string::npos) << cvm("x = (i & uc) << i");
  // A signed operand of an unsigned order is not compared as signed.
  EXPECT_NE(cvm("x = i <= 0x100u").find("-178 4 0 256\n"), std::string::npos) << cvm("x = i <= 0x100u");
  EXPECT_NE(cvm("x = sc < 1UL").find("-178 6 0 1\n"), std::string::npos) << cvm("x = sc < 1UL");
  // A signed order and an equality still take the operand's own type.
  EXPECT_NE(cvm("x = sc < 5").find("-178 1 0 5\n"), std::string::npos) << cvm("x = sc < 5");
  EXPECT_NE(cvm("x = sc == 5u").find("-178 1 0 5\n"), std::string::npos) << cvm("x = sc == 5u");
  // An operand that stands for x + 0u, x | 0u, x ^ 0u takes the unsigned type.
  for (const char* e : {"x = sc + 0u", "x = sc | 0u", "x = sc ^ 0u"})
    EXPECT_NE(cvm(e).find("-170 1 4 0\n"), std::string::npos) << e << "\n" << cvm(e);
  // A char constant shifted left is widened to int with its sign.
  EXPECT_NE(cvm("x = (signed char)-100 << i").find("-178 3 0 -100\n"), std::string::npos)
      << cvm("x = (signed char)-100 << i");
}

TEST(CompilerExpressions, ConditionalArmsMeetInOneType) {
  const std::vector<std::string> cvm = cvm_of("l = x ? a : 3");
  EXPECT_TRUE(has_op(cvm, "-136"));  // jump to the false arm
  EXPECT_TRUE(has_op(cvm, "-135"));  // the true arm jumps over it
  EXPECT_EQ(std::count(cvm.begin(), cvm.end(), std::string("-178 3 0 3")), 1) << joined(cvm);
  EXPECT_EQ(joined(cvm_of("x = 1 ? a : b")), joined({"-177 3 0 a", "-184 3 0 x", "-190 3 0 0"}));
  // Small constant arms are made in char: no conversion before the store.
  const std::vector<std::string> small = cvm_of("ch = x ? 1 : 2");
  EXPECT_FALSE(has_op(small, "-170")) << joined(small);
  EXPECT_TRUE(has_op(small, "-184"));
  // A constant integer arm chosen for a floating result becomes a floating
  // constant before the store converts it back, and the other way round.
  EXPECT_EQ(joined(cvm_of("l = 1 ? 2 : 3.0")), joined(cvm_of("l = 2")));
  EXPECT_EQ(joined(cvm_of("x = 0 ? 2.5 : 3")), joined(cvm_of("x = 3")));
}

TEST(CompilerExpressions, ConstantSubscriptsAndMembersFoldIntoTheObject) {
  EXPECT_EQ(joined(cvm_of("arr[3]")), joined({"-177 3 0 arr", "-190 3 0 0"}));
  EXPECT_EQ(joined(cvm_of("st.n")), joined({"-177 3 0 st", "-190 3 0 0"}));
}

TEST(CompilerExpressions, ParameterDescriptions) {
  // _argt$ gives the class of a type; _args$ two bytes per parameter of
  // the function (class, size) and a zero. Each class is a char; their
  // sum is promoted (parst 3).
  EXPECT_EQ(cvm_of("_argt$(long) + _argt$(st) + _argt$ p")[0], "-178 3 0 34");
  ExpressionRun r = compile_expression("void t(char c, long l, struct {char a[200];} s)", "_args$");
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  ASSERT_GE(r.cvm.size(), 2u);
  EXPECT_EQ(r.cvm[1].substr(0, 9), "-179 16 0");
}

// The address loads of a literal in two functions.
std::vector<std::string> literal_loads(const std::vector<std::string>& options) {
  ExpressionRun r = compile_expression(std::string(kFixture) + "{ \"abc\"; }\nvoid t2(void)", "\"abc\"", options);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << r.console;
  std::vector<std::string> loads;
  for (const std::string& line : r.cvm)
    if (line.rfind("-179 ", 0) == 0) loads.push_back(line);
  return loads;
}

TEST(CompilerExpressions, StringLiteralsAreKeptOncePerModule) {
  EXPECT_EQ(literal_loads({}), (std::vector<std::string>{"-179 16 0 ?0001", "-179 16 0 ?0001"}));
  // With strings in data every literal is an object of its own.
  EXPECT_EQ(literal_loads({"-y"}), (std::vector<std::string>{"-179 16 0 ?0001", "-179 16 0 ?0002"}));
}

TEST(CompilerExpressions, Diagnostics) {
  const struct {
    const char* expression;
    const char* message;
  } cases[] = {
      {"x = ", "Error[98]: Primary expression expected"},
      {"(x", "Error[48]: ')' expected"},
      {"nosuch + 1", "Error[100]: Undeclared identifier: 'nosuch'"},
      {"5 = x", "Error[122]: Modifiable lvalue required"},
      {"x / 0", "Error[95]: Second operand for division or modulo is zero"},
      {"f(1, 2)", "Error[123]: Function argument number mismatch"},
      {"st.zz", "Error[124]: Unknown \"struct\" or \"union\" member: 'zz'"},
      {"x.m", "Error[101]: First argument of '.' operator must be of \"struct\" or \"union\" type"},
      {"*x", "Error[119]: Pointer expression required"},
      {"p + p", "Error[135]"},
      {"st % 2", "Error[116]: Integral expression required"},
      {"p = &ch", "Error[130]: Incompatible operands of '=' operator"},
      {"p == &ch", "Error[127]: Incompatible pointers"},
      {"p - &l", "Error[127]: Incompatible pointers"},
      {"fp = g", "Error[130]"},
  };
  for (const auto& c : cases) {
    ExpressionRun r = compile_expression(kFixture, c.expression);
    EXPECT_NE(r.console.find(c.message), std::string::npos) << c.expression << "\n" << r.console;
    EXPECT_TRUE(r.cvm.empty()) << c.expression;
  }
}

// A member of a const structure is const though its own type is not,
// whether the structure is reached by name, through a pointer to const, in
// an element of a const array, or through a nested member or member array.
constexpr const char* kConstMembers =
    "struct in {int x; unsigned f3 : 3;};\n"
    "struct cs {int ctl; struct in in; int arr[3]; int g[2][2]; int *ptr; const int k; struct in *next;};\n"
    "union cu {int w; char by[2];};\n"
    "const struct cs cd; const struct cs ca[2]; const union cu un; struct cs md; int i;\n"
    "void t(const struct cs *cp, struct cs *mp, const struct in *ip)";

TEST(CompilerExpressions, WritesToMembersOfConstStructuresAreRefused) {
  const char* const writes[] = {
      "cd.ctl = 1",     "cp->ctl = 1",      "++cp->ctl",        "cp->ctl++",      "cd.ctl--",
      "cp->ctl += 2",   "cd.ctl <<= 1",     "cp->in.x = 1",     "cd.in.x = 1",    "cp->in.f3 = 1",
      "ip->f3 = 2",     "cp->arr[1] = 2",   "cp->arr[0] = 2",   "cp->arr[i] = 2", "cd.arr[2] = 2",
      "cd.arr[i] |= 2", "cp->g[1][1] = 1",  "cp->g[i][0] = 1",  "(*cp).ctl = 3",  "ca[1].ctl = 1",
      "ca[i].in.x = 1", "un.w = 1",         "un.by[1] = 1",     "cd.in = *ip",    "mp->k = 1",
      "md.k++",         "(&cd.in)->x = 1",  "(&cp->in)->f3 = 1", "(*&cd).ctl = 1",
  };
  for (const char* w : writes) {
    ExpressionRun r = compile_expression(kConstMembers, w);
    EXPECT_NE(r.console.find("Error[122]: Modifiable lvalue required"), std::string::npos) << w << "\n" << r.console;
    EXPECT_TRUE(r.cvm.empty()) << w;
  }
  // Reading them, writing what a pointer member points at, and writing a
  // copy or a structure that is not const stay valid.
  const char* const valid[] = {
      "i = cd.ctl + cp->arr[1] + cp->in.x + ca[1].g[1][0] + un.by[0] + cp->in.f3",
      "*cp->ptr = 4",
      "cp->ptr[1] = 4",
      "cp->next->x = 5",
      "cd.next->f3 = 1",
      "mp->ctl = 1, mp->in.x = 2, mp->arr[1] = 3, md.g[1][i] = 4, md.in.f3 = 5",
      "md = *cp",
  };
  for (const char* v : valid) {
    ExpressionRun r = compile_expression(kConstMembers, v);
    EXPECT_EQ(r.console.find("Error["), std::string::npos) << v << "\n" << r.console;
    EXPECT_FALSE(r.cvm.empty()) << v;
  }
}

// A pointer is given the address of a const or volatile object only when
// it points at such objects itself: the members and member arrays of a
// const structure count, as a const object does.
TEST(CompilerExpressions, PointersThatWouldDropAConstOrVolatileAreRefused) {
  const std::string fixture =
      std::string("const int ci; volatile int vv; int *q; const int *cq; const volatile int *cvq; void take(int *p);\n") +
      kConstMembers;
  struct Case {
    const char* expression;
    const char* second;  // the message of the assignment or argument
  };
  const Case refused[] = {
      {"q = &ci", "Error[130]: Incompatible operands of '=' operator"},
      {"q = &vv", "Error[130]: Incompatible operands of '=' operator"},
      {"q = &cd.ctl", "Error[130]: Incompatible operands of '=' operator"},
      {"q = &cp->in.x", "Error[130]: Incompatible operands of '=' operator"},
      {"q = &ca[i].ctl", "Error[130]: Incompatible operands of '=' operator"},
      {"q = cd.g[1]", "Error[130]: Incompatible operands of '=' operator"},
      {"cq = &vv", "Error[130]: Incompatible operands of '=' operator"},
      {"take(&ci)", "Error[128]: Function argument incompatible with its declaration"},
      {"take(&cp->ctl)", "Error[128]: Function argument incompatible with its declaration"},
      {"take(cp->arr)", "Error[128]: Function argument incompatible with its declaration"},
  };
  for (const Case& c : refused) {
    ExpressionRun r = compile_expression(fixture, c.expression);
    EXPECT_NE(r.console.find("Error[127]: Incompatible pointers"), std::string::npos) << c.expression << "\n" << r.console;
    EXPECT_NE(r.console.find(c.second), std::string::npos) << c.expression << "\n" << r.console;
  }
  const char* const valid[] = {
      "cq = &cd.ctl, cq = cp->arr, cq = &ci, cq = &i, cvq = &vv, cvq = &cd.ctl",
      "q = &md.ctl, q = mp->arr, q = cp->ptr, q = (int *)&cd.ctl, take(&md.in.x), take(&cd.next->x)",
  };
  for (const char* v : valid) {
    ExpressionRun r = compile_expression(fixture, v);
    EXPECT_EQ(r.console.find("Error["), std::string::npos) << v << "\n" << r.console;
    EXPECT_FALSE(r.cvm.empty()) << v;
  }
}

TEST(CompilerExpressions, DeepNestingEndsTheRunWithoutACrash) {
  const std::string deep = std::string(300, '(') + "x" + std::string(300, ')');
  ExpressionRun r = compile_expression(kFixture, deep);
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.console.find("Error[105]: Language feature not implemented: 'expression nesting deeper than 256'"),
            std::string::npos);
  std::string casts;
  for (int k = 0; k < 300; ++k) casts += "(int)";
  EXPECT_EQ(compile_expression(kFixture, casts + "x").status, 3);
  std::string sizes;
  for (int k = 0; k < 100; ++k) sizes += "sizeof ";
  EXPECT_EQ(compile_expression(kFixture, sizes + "x").status, 3);  // the internal error "Overflow"
  std::string ok;
  for (int k = 0; k < 60; ++k) ok += "sizeof ";
  EXPECT_EQ(compile_expression(kFixture, ok + "x").status, -1);
  auto conditionals = [](int depth) {
    std::string text;
    for (int k = 0; k < depth; ++k) text += "x ? ";
    text += "1";
    for (int k = 0; k < depth; ++k) text += " : 2";
    return text;
  };
  EXPECT_EQ(compile_expression(kFixture, conditionals(40)).status, -1);
  const ExpressionRun nested41 = compile_expression(kFixture, conditionals(41));
  EXPECT_EQ(nested41.status, 3);
  EXPECT_NE(nested41.console.find("Error[105]: Language feature not implemented: '?: nesting deeper than 40'"),
            std::string::npos)
      << nested41.console;
}

TEST(CompilerExpressions, WalkersCountRealRecordsOnly) {
  using compiler::CvmRecord;
  CvmRecord records[6] = {};
  const std::int32_t ops[6] = {-126, -3, -123, -177, -3, -190};
  for (int k = 0; k < 6; ++k) {
    records[k].op = ops[k];
    records[k].next = k < 5 ? &records[k + 1] : nullptr;
  }
  records[4].word = -1;  // a removed label
  // The line marker is an operator record and counts.
  EXPECT_EQ(compiler::find_nth_real_CVM_M26(&records[0], 0), &records[0]);
  EXPECT_EQ(compiler::find_nth_real_CVM_M26(&records[0], 1), &records[1]);
  EXPECT_EQ(compiler::find_nth_real_CVM_M26(&records[0], 2), &records[3]);
  EXPECT_EQ(compiler::find_nth_real_CVM_M26(&records[0], 3), &records[5]);
  EXPECT_EQ(compiler::find_nth_real_CVM_M26(&records[0], 4), nullptr);
  compiler::run().module.size_simulation = false;
  EXPECT_EQ(compiler::next_CVM_M26(&records[1]), &records[3]);  // past the scope record
  EXPECT_EQ(compiler::next_CVM_M26(&records[3]), &records[5]);  // past the removed label
}

// The folded constant of an expression statement: its reduced parst and
// its value in that width.
std::string folded(const std::string& expression) {
  std::vector<std::string> lines = cvm_of(expression);
  if (lines.empty() || lines[0].rfind("-178 ", 0) != 0) return "not folded: " + joined(lines);
  return lines[0].substr(5);
}

TEST(CompilerFolding, IntegerResultsFollowTheTargetWidths) {
  // parst value, worked out by hand for 8-bit char, 16-bit int and short,
  // 32-bit long: 1 char, 2 unsigned char, 3 short/int, 4 unsigned,
  // 5 long, 6 unsigned long.
  const struct {
    const char* expression;
    const char* parst_aux_value;
  } cases[] = {
      {"(signed char)200", "1 0 -56"},
      {"(unsigned char)-1", "2 0 255"},
      {"(unsigned char)(250 + 10)", "2 0 4"},
      {"(char)-1", "2 0 255"},
      {"32767 + 1", "3 0 -32768"},
      {"-(-32768)", "5 0 32768"},
      {"0x7FFF * 2", "3 0 -2"},
      {"65535u + 1", "4 0 0"},
      {"40000u * 2u", "4 0 14464"},
      {"~0u", "4 0 65535"},
      {"2147483647L + 1", "5 0 -2147483648"},
      {"(unsigned long)-1 / 3", "6 0 1431655765"},
      {"100000 / 3", "5 0 33333"},
      {"-7 / 2", "3 0 -3"},
      {"-7 % 2", "3 0 -1"},
      {"7 / -2", "3 0 -3"},
      {"7 % -2", "3 0 1"},
      {"-8 >> 1", "3 0 -4"},
      {"0xFFF0u >> 4", "4 0 4095"},
      {"-1L >> 31", "5 0 -1"},
      {"1 << 15", "3 0 -32768"},
      {"1L << 31", "5 0 -2147483648"},
      {"1 << 40", "3 0 0"},
      {"(-2147483647L - 1) / -1", "5 0 -2147483648"},
      {"(-2147483647L - 1) % -1", "5 0 0"},
      {"(signed char)-128 / -1", "3 0 128"},
      // Unary minus and complement promote a char constant, as a value.
      {"-(signed char)-1", "3 0 1"},
      {"-(signed char)-128", "3 0 128"},
      {"~(signed char)-1", "3 0 0"},
      {"~(unsigned char)0", "3 0 -1"},
      {"-(unsigned char)1", "3 0 -1"},
      {"-65535u", "4 0 1"},
      {"(short)0x12345", "3 0 9029"},
      {"(long)(signed char)0x80", "5 0 -128"},
      {"(unsigned short)-1 == -1", "2 0 1"},
      {"(signed char)0x80 == -128", "2 0 1"},
      {"-1 < 0u", "2 0 0"},
      {"-1 < 0", "2 0 1"},
      {"(int)(1.5 * 4.0)", "3 0 6"},
      {"(long)(10.0 / 4.0)", "5 0 2"},
      {"(int)-2.5", "3 0 -2"},
      {"2.5 > 2", "2 0 1"},
      {"3 > 2 ? 10 : 20", "2 0 10"},  // small constant arms are made in unsigned char
      {"sizeof(long) + sizeof x", "4 0 6"},
  };
  for (const auto& c : cases) EXPECT_EQ(folded(c.expression), c.parst_aux_value) << c.expression;
}

TEST(CompilerFolding, FloatingConstantsUseTheSoftwareFloat) {
  EXPECT_EQ(folded("1.0 / 4.0 == 0.25"), "2 0 1");
  EXPECT_EQ(folded("(long)(3.0 * 1000.0)"), "5 0 3000");
  EXPECT_EQ(folded("(int)(0.5 + 0.25)"), "3 0 0");
  EXPECT_EQ(folded("(int)(7.0 - 9.5)"), "3 0 -2");
}

}  // namespace
}  // namespace compiler_test
