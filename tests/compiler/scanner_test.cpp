// The scanner's C tokens: operators, constants with their types, character
// constants, literals and their joining, keywords.
#include <gtest/gtest.h>

#include "compiler/frontend/run_context.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

// Drops text and value, so a failed comparison shows plain code lists.
std::vector<int> codes(const SourceRun& run) {
  std::vector<int> out;
  for (const CToken& t : run.tokens) out.push_back(t.code);
  return out;
}

TEST(CompilerScanner, OperatorsJoinOnlyAdjacentCharacters) {
  // The longest operator wins: in "a+++b" the scanner takes 15 for the first two plus signs and 11
  // for the third, while the blank in "a+ +b" leaves two 11s. Names have code 0. The digraph %:
  // gives 55 just as # does.
  const struct {
    const char* source;
    std::vector<int> codes;
  } cases[] = {
      {"a+++b", {0, 15, 11, 0}},
      {"a+ +b", {0, 11, 11, 0}},
      {"a>>=b<<c", {0, 37, 0, 19, 0}},
      {"p->q...", {0, 44, 0, 46}},
      {"x&&y||!z", {0, 29, 0, 30, 13, 0}},
      {"x # ## %:", {0, 55, 56, 55}},
  };
  for (const auto& c : cases) EXPECT_EQ(codes(scan_source(c.source)), c.codes) << c.source;
}

TEST(CompilerScanner, IntegerConstantsGetTheirTypes) {
  // Codes 1 to 4 stand for the constant's type. Base matters as well as size: 40000 and 0x9C40 are
  // the same number, yet the decimal form gets 3 and the hexadecimal one 2. 'ab' packs its first
  // character highest, 0x61 * 256 + 0x62 = 0x6162.
  const struct {
    const char* source;
    int code;
    std::uint32_t value;
  } cases[] = {
      {"1", 1, 1},           {"40000", 3, 40000},         {"0x9C40", 2, 0x9C40},
      {"70000", 3, 70000},   {"4000000000", 4, 4000000000u}, {"1U", 2, 1},
      {"100000U", 4, 100000}, {"1L", 3, 1},                {"0xFFFFFFFFL", 4, 0xFFFFFFFFu},
      {"2ul", 4, 2},         {"0777", 1, 0777},           {"0x8000", 2, 0x8000},
      {"32768", 3, 32768},   {"0", 1, 0},                 {"'ab'", 1, 0x6162},
  };
  for (const auto& c : cases) {
    SourceRun r = scan_source(c.source);
    ASSERT_EQ(r.tokens.size(), 1u) << c.source;
    EXPECT_EQ(r.tokens[0].code, c.code) << c.source;
    EXPECT_EQ(r.tokens[0].value, c.value) << c.source;
    EXPECT_EQ(r.console.find("Error["), std::string::npos) << c.source << r.console;
  }
}

TEST(CompilerScanner, FloatingConstantsAndNumbersThatSplit) {
  // In 0x1e5 the e is a hexadecimal digit, so the result is an integer with code 1, whereas 1e5
  // has an exponent and gets 6.
  EXPECT_EQ(codes(scan_source("1.5f 1.5 1.5L 1e5 .5 0x1e5 1e+5")), (std::vector<int>{5, 6, 7, 6, 6, 1, 6}));
  // A sign after a number and a name after digits are tokens of their own.
  EXPECT_EQ(codes(scan_source("0x1e+5 12abc")), (std::vector<int>{1, 11, 1, 1, 0}));
}

TEST(CompilerScanner, BadConstantsReportAndGoOn) {
  // The value is what is left after the error. 'abcde' keeps its last four characters, 0x62636465,
  // and 99999999999 is 0x174876E7FF, of which the low 32 bits 0x4876E7FF stay.
  const struct {
    const char* source;
    const char* message;
    std::uint32_t value;
  } cases[] = {
      {"089", "Error[10]: Invalid digits in octal constant\n", 0},
      {"0x", "Error[6]: Hexadecimal constant without digits\n", 0},
      {"''", "Error[7]: Character constant empty or larger than \"long\"\n", 0},
      {"'abcde'", "Error[7]: Character constant empty or larger than \"long\"\n", 0x62636465},
      // Past 32 bits, not only once the top bit is set.
      {"4294967296", "Error[0]: Invalid syntax\n", 0},
      {"99999999999", "Error[0]: Invalid syntax\n", 0x4876E7FF},
  };
  for (const auto& c : cases) {
    SourceRun r = scan_source(c.source);
    EXPECT_NE(r.console.find(c.message), std::string::npos) << c.source << r.console;
    // A bad constant must still yield a token. The assertion also guards the access to tokens[0]
    // below.
    ASSERT_FALSE(r.tokens.empty()) << c.source;
    EXPECT_EQ(r.tokens[0].value, c.value) << c.source;
  }
}

TEST(CompilerScanner, CharacterConstantsAndEscapes) {
  // With -c the byte 0xFF is sign-extended to 32 bits; without it the value stays 0xFF.
  EXPECT_EQ(scan_source("'\\xff'", {"-c"}).tokens[0].value, 0xFFFFFFFFu);
  EXPECT_EQ(scan_source("'\\xff'").tokens[0].value, 0xFFu);
  // Both \x41 and octal \101 are A, \q falls back to q with a warning, and \x141 is cut to its low
  // byte 0x41, again A, with the other warning.
  SourceRun r = scan_source("\"\\x41\\101\\n\\q\\x141\"");
  ASSERT_EQ(r.tokens.size(), 1u);
  EXPECT_EQ(r.tokens[0].text, "AA\nqA");
  EXPECT_NE(r.console.find("Warning[6]: Unknown escape sequence ('q'); assumed 'q'"), std::string::npos);
  EXPECT_NE(r.console.find("Warning[29]: Hexadecimal escape sequence larger than \"char\""), std::string::npos);
}

TEST(CompilerScanner, AdjacentLiteralsJoinAcrossLines) {
  SourceRun r = scan_source("x = \"ab\"\n  \"cd\" \"\";\n");
  ASSERT_EQ(r.tokens.size(), 4u);
  // The three literals, one of them empty and two on the next line, make one token, so the
  // semicolon is the fourth.
  EXPECT_EQ(r.tokens[2], (CToken{8, "abcd", 0}));
  EXPECT_EQ(r.tokens[3].code, 48);
}

TEST(CompilerScanner, KeywordsAndExtensionKeywords) {
  // Without -e the word interrupt is a plain name, code 0; with it the same word becomes keyword
  // 95.
  EXPECT_EQ(codes(scan_source("int main sizeof _args$ interrupt")), (std::vector<int>{71, 0, 62, 94, 0}));
  EXPECT_EQ(codes(scan_source("interrupt monitor iram sfr banked", {"-e"})), (std::vector<int>{95, 96, 97, 107, 129}));
}

TEST(CompilerScanner, NamesWalkInByteOrder) {
  // The tokens are ignored; the test reads the symbol table that the run leaves behind.
  scan_source("zeta Alpha alpha _x \xe4x a0 a");
  std::vector<std::string> names;
  // The table may hold other symbols too, so the filter keeps just the six names under test. Byte
  // order puts A (0x41) before _ (0x5F) before a (0x61), and a0 before alpha because 0 is 0x30.
  for (const compiler::SymbolNode* node : compiler::symbols_in_name_order()) {
    std::string name = node->name;
    if (name == "zeta" || name == "Alpha" || name == "alpha" || name == "_x" || name == "a0" || name == "a")
      names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "_x", "a", "a0", "alpha", "zeta"}));
}

}  // namespace
}  // namespace compiler_test
