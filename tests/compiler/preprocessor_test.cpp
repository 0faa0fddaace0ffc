// The preprocessor: directives, conditional groups, macro expansion and the
// built-in macros, seen through the tokens it delivers.
#include <gtest/gtest.h>

#include "compiler/frontend/source_input.h"
#include "compiler_test_host.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

// The delivered tokens' texts, white space and line ends left out.
std::string texts(const SourceRun& run) {
  std::string out;
  for (const std::string& token : run.pp) {
    if (token.rfind("205", 0) == 0 || token.rfind("208", 0) == 0) continue;
    std::size_t blank = token.find(' ');
    if (!out.empty()) out += ' ';
    out += blank != std::string::npos ? token.substr(blank + 1) : token;
  }
  return out;
}

TEST(CompilerPreprocessor, MacroExpansion) {
  const struct {
    const char* source;
    const char* tokens;
  } cases[] = {
      {"#define F(x) x+1\nF(F(2))\n", "2 + 1 + 1"},
      {"#define S(a) #a\nS(hi) S(\"a\\\\b\")\n", "\"hi\" \"\\\"a\\\\\\\\b\\\"\""},
      {"#define P(a,b) a##b\nP(x,y) P(,z)\n", "xy z"},
      // A blank before '(' makes an object-like macro.
      {"#define F (x)\nF\n", "( x )"},
      // A macro naming itself expands once.
      {"#define R R+1\nR\n", "R + 1"},
      // A function-like name without '(' stays, and the next token is kept.
      {"#define G(x) x\nG + G(3)\n", "G + 3"},
      // Also at the end of a line: the directive on the next line still counts.
      {"#define G(x) x\nG\n#define Y 1\nY\n", "G 1"},
      // Pasted arguments are not expanded before the glued result is.
      {"#define A 1\n#define C(a,b) a##b\n#define AB 2\nC(A,B)\n", "2"},
      {"#define E\n[E]\n", "[ ]"},
      {"#undef __LINE__\n__LINE__\n", "__LINE__"},
      {"#line 50\n__LINE__\n", "50"},
      {"#line 7 \"a\\b.c\"\n__FILE__\n", "\"a\\\\b.c\""},
      {"?\?=define T 1\nT ?\?( ?\?) ?\?! ?\?x\n", "1 [ ] | ? ? x"},
      {"%:define Y 2\nY a%:b\n", "2 a # b"},
      {"#ifdef NO\nhidden\n#else\nshown\n#endif\n", "shown"},
      {"#ifdef NO\n#ifdef NO2\n#else\nhidden\n#endif\n#endif\n", ""},
      {"#ifndef NO\nyes\n#else\nno\n#endif\n", "yes"},
  };
  for (const auto& c : cases) {
    SourceRun r = preprocess_source(c.source);
    EXPECT_EQ(texts(r), c.tokens) << c.source << r.console;
  }
}

TEST(CompilerPreprocessor, DirectiveDiagnostics) {
  const struct {
    const char* source;
    const char* message;
    int status;  // -1: the pass went on
  } cases[] = {
      {"#foo\n", "Error[20]: No such pre-processor command: 'foo'\n", -1},
      {"#ifdef 1\n#endif\n#endif\n", "Error[16]: Identifier expected\n", 3},
      {"#ifdef X\n#else\n#else\n", "Error[19]: Unmatched #else, #endif or #elif\n", 3},
      {"#endif\n", "Error[19]: Unmatched #else, #endif or #elif\n", 3},
      {"#ifdef X\n'\n#endif\n", "Error[11]: Missing delimiter in literal or character constant\n", -1},
      {"#ifdef X\n", "Error[28]: #if, #ifdef or #ifndef at line 1; missing #endif\n", 3},
      {"#line 40000\n", "Error[0]: Invalid syntax\n", -1},
      {"#include \"nofile.h\"\n", "Error[2]: Failed to open #include file 'nofile.h'\n", 3},
      {"#include\n", "Error[3]: Invalid #include file name\n", 3},
      {"#error stop here\n", "Error[141]: #error 'stop here'\n", 3},
      {"#if 1/0\n#endif\n", "Error[95]: Second operand for division or modulo is zero\n", -1},
      {"#define M(a,a) a\n", "Error[18]: Macro parameter 'a' redefined\n", -1},
      {"#define M(a b) a\n", "Error[15]: ',' or ')' expected\n", -1},
      {"#define M(a,b) a\nM(1,2,3)\n", "Error[25]: Macro 'M' called with too many parameters\n", 3},
      {"#define M(a,b) a\nM(1,)\n", "Error[27]: Macro 'M' called with too few parameters\n", -1},
      {"#define M(a,b) a\nM(,1)\n", "Warning[3]: Macro 'M' called with empty parameter(s)\n", -1},
      {"#define X 1\n#define X 2\n", "Warning[0]: Macro 'X' redefined\n", -1},
      {"#define __STDC__ 0\n", "Warning[0]: Macro '__STDC__' redefined\n", -1},
      {"#define H(a) #b\n", "Warning[15]: Wrong usage of string operator ('#' or '##'); ignored\n", -1},
      {"/* a /* b */\n", "Warning[7]: Nested comment found without using the '-C' option\n", -1},
      {"/* open\n", "Error[4]: Unexpected end of file encountered\n", 3},
      {"#ifdef X junk\n#endif\n", "", -1},
      {"#endif junk\n", "Error[19]", 3},
      {"#define X\n#ifdef X junk\n#endif\n", "Error[21]: Unexpected token found in pre-processor line\n", -1},
      {"a @ b\n", "Error[8]: Invalid character encountered: '@'; ignored\n", -1},
  };
  for (const auto& c : cases) {
    SourceRun r = preprocess_source(c.source);
    EXPECT_NE(r.console.find(c.message), std::string::npos) << c.source << r.console;
    EXPECT_EQ(r.status, c.status) << c.source << r.console;
  }
}

TEST(CompilerPreprocessor, MessageAndComments) {
  SourceRun r = preprocess_source("#message \"hello\"\nx /* a /* b */ */ y // z\n", {"-C", "-K"});
  EXPECT_NE(r.console.find("#message: \"hello\"\n"), std::string::npos) << r.console;
  EXPECT_EQ(texts(r), "x y");
}

TEST(CompilerPreprocessor, NestingFromInputEndsAtItsLimits) {
  std::string chain;
  for (int i = 0; i < 300; ++i) chain += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
  chain += "M0\n";
  SourceRun deep = preprocess_source(chain);
  EXPECT_NE(deep.console.find("Error[24]: Too deep macro nesting (max is 256)"), std::string::npos) << deep.console;
  EXPECT_EQ(deep.status, 3);

  std::string calls = "#define F(x) x\n";
  for (int i = 0; i < 70; ++i) calls += "F(";
  calls += "1";
  for (int i = 0; i < 70; ++i) calls += ")";
  SourceRun nested = preprocess_source(calls + "\n");
  EXPECT_NE(nested.console.find("Error[22]: Too many nested parameterized macros (max is 64)"), std::string::npos);
  EXPECT_EQ(nested.status, 3);
}

TEST(CompilerPreprocessor, SourceLines) {
  // A last line without a line end, a backslash joining lines, a backslash
  // at the very end of the input.
  EXPECT_EQ(texts(preprocess_source("a\\\nb c")), "ab c");
  EXPECT_EQ(texts(preprocess_source("a b\\")), "a b");
  // Tabs widen to the tab stops; the list shows the expanded line.
  for (const auto& [option, line] : {std::pair{"-t8", "ab      c"}, std::pair{"-t4", "ab  c"}}) {
    preprocess_source("ab\tc\n", {option, "-l", "x.lst"});
    EXPECT_NE(read_file("x.lst").find("      1            " + std::string(line) + "\n"), std::string::npos);
  }
  // The message copy of a long line keeps 511 characters and no line end.
  std::string line(600, 'a');
  line += '\n';
  char copy[compiler::kMessageCopySize];
  compiler::copy_line_for_messages(copy, line.c_str(), sizeof copy, line.size() + 1);
  EXPECT_EQ(std::string(copy), std::string(511, 'a'));
  // An embedded NUL is shown as "\0" and the rest of the line survives.
  const char with_nul[] = "a\0b\n";
  compiler::copy_line_for_messages(copy, with_nul, sizeof copy, sizeof with_nul);
  EXPECT_EQ(std::string(copy), "a\\0b\n");
}

TEST(CompilerPreprocessor, IncludeFiles) {
  // The header has no final line end.
  SourceRun r = preprocess_source("#include <h.h>\n#include \"inc/h.h\"\nafter\n", {"-Iinc", "-l", "x.lst", "-i"},
                                  {{"inc/h.h", "in_h"}});
  EXPECT_EQ(texts(r), "in_h in_h after") << r.console;
  // Included twice under two names of one spelling, listed once.
  std::string list = read_file("x.lst");
  EXPECT_NE(list.find("            #include file(s):\n\n       [ 1]       inc/h.h\n\n\n"), std::string::npos) << list;
}

}  // namespace
}  // namespace compiler_test
