// #define expansion through the token front end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assembler/define_records.h"
#include "assembler/ident_tree.h"
#include "assembler/registration.h"
#include "assembler/token_front_end.h"
#include "scanner_harness.h"
#include "test_host.h"
#include "runtime/toolshared/char_text.h"

namespace {

using scanner_test::describe;
using scanner_test::Harness;

// Enters a name with its closing zero counted in the length, then hangs the replacement on the
// identifier that the entry has just made current. In the body a byte 1 followed by a number
// stands for the parameter with that number.
void define_parameterised(const char* name, int parameters, const char* body) {
  assembler::enter_ident_A07(name, static_cast<int>(std::strlen(name)) + 1, false, false);
  assembler::current_ident()->define = assembler::new_define_record(parameters, body, 0, 1);
}

class DefineExpansion : public ::testing::Test {
 protected:
  void open(const std::string& text, const std::string& name = "t.s01") {
    h.open(text, name);
    assembler::init_mnemonic_A07("NOP", nullptr, 0, 0);
  }
  Harness h;
};

TEST_F(DefineExpansion, ParametersJoinIntoOneName) {
  open("F(x, y)\n");
  // The two parameters stand side by side, so x and y must be scanned as one name.
  define_parameterised("F", 2, "\x01\x01\x01\x02");
  EXPECT_EQ(describe(h.front()), "75:xy\n59\n");
}

TEST_F(DefineExpansion, PlainSymbolsExpandFully) {
  open("A+1\n");
  assembler::define_symbol("A", "B", 0);
  assembler::define_symbol("B", "2", 0);
  EXPECT_EQ(describe(h.front()), "int:2\n7\nint:1\n59\n");
}

TEST_F(DefineExpansion, SelfReferenceExpandsOnceAndWarnsAtTheSecondUse) {
  open("X\n");
  assembler::define_symbol("X", "X X", 0);
  // The names inside the replacement are not expanded again, which ends the recursion. The warning
  // comes with the second X, not the first.
  EXPECT_EQ(describe(h.front()), "name:X\n58\nname:X [Warning[12]: Recursive macro]\n59\n");
}

TEST_F(DefineExpansion, MissingParenthesisIsMessage26) {
  open("F\n");
  define_parameterised("F", 2, "\x01\x01");
  // Without the parenthesis the name itself is passed on, together with the error.
  EXPECT_EQ(describe(h.front()), "name:F [Error[26]: '(' expected]\n59\n");
}

TEST_F(DefineExpansion, TooManyArgumentsIsMessage31) {
  open("F(a,b,c)\n");
  define_parameterised("F", 2, "\x01\x01");
  // The error ends the run inside this call, so the result is read from the harness and the
  // console.
  h.front();
  EXPECT_TRUE(h.stopped());
  EXPECT_EQ(h.exit_status(), 3);
  EXPECT_NE(assembler_test::test_host().console.find("Error[31]: Macro 'F' called with too many parameters"),
            std::string::npos);
}

TEST_F(DefineExpansion, TooFewArgumentsIsMessage32AndRepeatsTheLastOne) {
  open("F(a)\n");
  define_parameterised("F", 2, "\x01\x01-\x01\x02");
  // The body is parameter 1, a minus sign and parameter 2; the missing second argument is replaced
  // by a, the last one given.
  EXPECT_EQ(describe(h.front()), "75:a [Error[32]: Macro 'F' called with too few parameters]\n8\n75:a\n59\n");
}

TEST_F(DefineExpansion, ArgumentBlanksAndCommentsCollapse) {
  open("S( a  b /*c*/ )\n");
  define_parameterised("S", 1, "[\x01\x01]");
  // Blanks at both ends of the argument go, and the inner ones, with the comment, leave a single
  // blank (58) between a and b.
  EXPECT_EQ(describe(h.front()), "28\n75:a\n58\n75:b\n29\n59\n");
}

TEST_F(DefineExpansion, QuotedCommaStaysInOneArgument) {
  open("S(',')\n");
  define_parameterised("S", 1, "\x01\x01");
  EXPECT_EQ(describe(h.front()), "char:44\n59\n");
}

TEST_F(DefineExpansion, AdjacentStringsJoin) {
  open("\"ab\"\"cd\" \"e\"\n");
  // Strings join when nothing stands between them; a blank keeps them apart. The length 5 is four
  // letters plus the closing zero.
  EXPECT_EQ(describe(h.front()), "string:abcd/5/1\n58\nstring:e/2/1\n59\n");
}

TEST_F(DefineExpansion, FileNameDoublesBackslashes) {
  open("__FILE__\n", "c:\\src\\a.s01");
  assembler::define_predefined_symbol("__FILE__", assembler::file_name_text);
  // The text is a quoted string that will be scanned again, so its backslashes are doubled.
  // Scanning halves them, leaving 12 characters and the closing zero: 13.
  EXPECT_STREQ(assembler::file_name_text(), "\"c:\\\\src\\\\a.s01\"");
  EXPECT_EQ(describe(h.front()), "string:c:\\src\\a.s01/13/1\n59\n");
}

TEST_F(DefineExpansion, LineNumberOfTheCurrentLine) {
  open("\n\n__LINE__\n");
  assembler::define_predefined_symbol("__LINE__", assembler::line_number_text);
  // Two empty lines come first, so three lines are read to reach the number.
  EXPECT_EQ(describe(h.front(3)), "59\n59\nint:3\n59\n");
}

// G1(G2(...Gn(x)...)): every call is collected inside its caller's arguments.
std::string nested_calls(int depth) {
  std::string source;
  // Besides building the text this defines G1 up to Gn, so the returned line can be expanded as it
  // is.
  for (int i = 1; i <= depth; ++i) {
    std::string name = "G" + std::to_string(i);
    define_parameterised(name.c_str(), 1, "\x01\x01");
    source += name + "(";
  }
  return source + "x" + std::string(static_cast<std::size_t>(depth), ')') + "\n";
}

TEST_F(DefineExpansion, FiftyOneNestedCollectionsAreMessage28) {
  open(nested_calls(51));
  h.front();
  EXPECT_TRUE(h.stopped());
  EXPECT_NE(assembler_test::test_host().console.find("Error[28]: Too many nested parameterized macros (max is 50)"),
            std::string::npos);
}

TEST_F(DefineExpansion, FiftyNestedCollectionsWork) {
  open(nested_calls(50));
  EXPECT_EQ(describe(h.front()), "75:x\n59\n");
}

TEST_F(DefineExpansion, NameInsideItsOwnArgumentsIsARecursiveUse) {
  open("G(G(x))\n");
  define_parameterised("G", 1, "[\x01\x01]");
  // The inner G is met while G is already being expanded, so it stays a plain name with a warning,
  // and its parentheses come through as tokens 26 and 27 inside the brackets.
  EXPECT_EQ(describe(h.front()), "28\nname:G [Warning[12]: Recursive macro]\n26\n75:x\n27\n29\n59\n");
}

TEST_F(DefineExpansion, CharacterAfterTheNameFollowsTheReplacement) {
  open("A,B\n");
  assembler::define_symbol("A", "1", 0);
  // The comma is what ends the name, so it has been read before the replacement starts; it must
  // still come out behind the 1.
  EXPECT_EQ(describe(h.front()), "int:1\n25\n75:B\n59\n");
}

TEST(CommandLineDefines, DefineAndUndefine) {
  Harness h;
  // The result tells whether the name was defined before. Defining A twice leaves one definition,
  // so the first undefine gives 0 and the second 1, as for a name never known.
  EXPECT_FALSE(assembler::define_symbol("A", "1", 0));
  EXPECT_TRUE(assembler::define_symbol("A", "2", 0));
  EXPECT_EQ(assembler::undefine_symbol("A"), 0);
  EXPECT_EQ(assembler::undefine_symbol("A"), 1);
  EXPECT_EQ(assembler::undefine_symbol("FOO"), 1);
}

TEST(CharText, PrintableAndEscapedForms) {
  EXPECT_STREQ(toolshared::char_text('A'), "A");
  EXPECT_STREQ(toolshared::char_text(9), "\\t");
  // Tab and zero have short escapes; 2 and 200 are written as two hexadecimal digits.
  EXPECT_STREQ(toolshared::char_text(0), "\\0");
  EXPECT_STREQ(toolshared::char_text(2), "\\x02");
  EXPECT_STREQ(toolshared::char_text(200), "\\xc8");
}

}  // namespace
