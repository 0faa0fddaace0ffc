// Source text to tokens: numbers, literals, names, comments, registered
// spellings.
#include <gtest/gtest.h>

#include <string>

#include "assembler/registration.h"
#include "assembler/scanner.h"
#include "runtime/soft_float.h"
#include "scanner_harness.h"

namespace {

using scanner_test::describe;
using scanner_test::Harness;

// Each value is a separate bit, so setups can be combined with |.
enum Setup : unsigned { kPlain = 0, kDotPart = 1, kAfRegister = 2, kRadix16 = 4, kRadix8 = 8 };

// The expected text is the output of describe(), so it covers diagnostics as well as tokens: an
// unexpected message fails the case too.
struct Case {
  const char* source;
  unsigned setup;
  const char* expected;  // the tokens of the first line
};

// Has to run after the Harness is built, since that resets the run and with it the registrations.
// If both radix bits are set, 8 wins because it is stored last.
void prepare(unsigned setup) {
  assembler::init_mnemonic_A07("NOP", nullptr, 0, 0);
  if (setup & kDotPart) assembler::init_part_of_identifier_A07(".", 24);
  if (setup & kAfRegister) assembler::init_register_A07("AF'", 8);
  if (setup & kRadix16) assembler::scanner_flags().radix = 16;
  if (setup & kRadix8) assembler::scanner_flags().radix = 8;
}

class ScannerTokens : public ::testing::TestWithParam<Case> {};

TEST_P(ScannerTokens, FirstLine) {
  const Case& c = GetParam();
  Harness h;
  h.open(c.source);
  prepare(c.setup);
  EXPECT_EQ(describe(h.scan()), c.expected) << "source: " << c.source;
}

// In the results 58 is a blank and 59 the end of line. "12" in radix 16 gives 1*16+2 = 18. Values
// wrap at 32 bits without a message: 0FFFFFFFFH becomes -1 and 4294967297, which is 2^32+1,
// becomes 1. A dot needs a digit after it to make a float, so "1. " is the integer 1 followed by
// token 24.
const Case kNumbers[] = {
    {"0x\n", kPlain, "int:0 [Error[7]: Hexadecimal constant without digits]\n59\n"},
    {"0x1F\n", kPlain, "int:31\n59\n"},
    {"101B\n", kPlain, "int:5\n59\n"},
    {"17Q 17O\n", kPlain, "int:15\n58\nint:15\n59\n"},
    {"0FFH\n", kPlain, "int:255\n59\n"},
    {"99D\n", kPlain, "int:99\n59\n"},
    {" $FF\n", kPlain, "58\nint:255\n59\n"},
    {"%101 @17\n", kPlain, "int:5\n58\nint:15\n59\n"},
    {"B'0101 H'FF\n", kPlain, "int:5\n58\nint:255\n59\n"},
    {"12\n", kRadix16, "int:18\n59\n"},
    {"19\n", kRadix8, "int:1 [Error[6]: Bad constant]\n59\n"},
    {"2E3\n", kPlain, "int:2 [Error[6]: Bad constant]\n59\n"},
    {"1.5\n", kPlain, "float:1.5\n59\n"},
    {"1. \n", kPlain, "int:1\n24\n58\n59\n"},
    {"1.e3\n", kDotPart, "int:1\nname:.e3\n59\n"},
    {"0FFFFFFFFH 4294967297\n", kPlain, "int:-1\n58\nint:1\n59\n"},
    {"10L 7UL\n", kPlain, "int:10\n58\nint:7\n59\n"},
};
INSTANTIATE_TEST_SUITE_P(Numbers, ScannerTokens, ::testing::ValuesIn(kNumbers));

// Strings show as text/length/quote kind, the length including the terminating zero. A doubled
// quote counts once: 'it''s' has four characters and length 5. The escapes \x41 and \101 both give
// 'A', so with the new line the length is 4. An unclosed string keeps no text, which leaves length
// 1.
const Case kLiterals[] = {
    {"''\n", kPlain, "-1\n59\n"},
    {"'A'\n", kPlain, "char:65\n59\n"},
    {"'AB'\n", kPlain, "string:AB/3/0\n59\n"},
    {"'it''s'\n", kPlain, "string:it's/5/0\n59\n"},
    {"\"\\x41\\101\\n\"\n", kPlain, "string:AA\n/4/1\n59\n"},
    {"\"\\q\"\n", kPlain, "string:q/2/1 [Warning[2]: Unknown escape sequence]\n59\n"},
    {"\"abc\n", kPlain,
     "string:/1/1 [Error[13]: Missing delimiter in literal or character constant]\n59\n"},
    {"\\' \\\\ \n", kPlain, "char:39\n58\nchar:92\n58\n59\n"},
};
INSTANTIATE_TEST_SUITE_P(Literals, ScannerTokens, ::testing::ValuesIn(kLiterals));

// The registered AF' takes its apostrophe into the name, while in BC' it opens a literal that is
// never closed. A line break inside a comment gives no end-of-line token, so the X after it still
// belongs to the first line. The last line of a file gets its 59 even without a new line.
const Case kNames[] = {
    {"AF'\n", kAfRegister, "name:AF'\n59\n"},
    {"BC'\n", kAfRegister, "name:BC\n-1 [Error[13]: Missing delimiter in literal or character constant]\n59\n"},
    {".NOT.\n", kDotPart, "name:.NOT.\n59\n"},
    {"\xc8X\n", kPlain, "name:X\n59\n"},
    {"\x02X\n", kPlain, "name:X [Error[15]: Invalid character encountered: '\\x02'; ignored]\n59\n"},
    {"NOP /*\n*/ X\n", kPlain, "name:NOP\n58\n58\nname:X\n59\n"},
    {"NOP ; note\n", kPlain, "name:NOP\n58\n59\n"},
    {"X // note\n", kPlain, "name:X\n58\n59\n"},
    {"X #\n", kPlain, "name:X\n58\n33\n59\n"},
    {"`a b`\n", kPlain, "name:a b\n59\n"},
    {"Q'9\n", kPlain, "name:Q\n-1 [Error[13]: Missing delimiter in literal or character constant]\n59\n"},
    {"A<=B<>C!=D\n", kPlain, "name:A\n17\nname:B\n19\nname:C\n19\nname:D\n59\n"},
    // Names read straight from the line: every name character, the end of
    // a file without a new line, a name joined across a continued line.
    {"_A1?$b,Z\n", kPlain, "name:_A1?$b\n25\nname:Z\n59\n"},
    {"XY", kPlain, "name:XY\n59\n"},
    {"AB\\\nCD\n", kPlain, "name:ABCD\n59\n"},
};
INSTANTIATE_TEST_SUITE_P(Names, ScannerTokens, ::testing::ValuesIn(kNames));

// A name longer than the name buffer keeps its first 255 characters; the
// rest of it is read over.
TEST(ScannerTokens, LongNameIsCutToItsFirst255Characters) {
  Harness h;
  // The 45 characters beyond the limit vanish without a diagnostic, and the blank and X after them
  // must arrive as usual.
  h.open(std::string(300, 'N') + " X\n");
  prepare(kPlain);
  EXPECT_EQ(describe(h.scan()), "name:" + std::string(255, 'N') + "\n58\nname:X\n59\n");
}

// 1.5 is 1.1 in binary: exponent 0 is stored as 0x3FF and the half sets the top fraction bit,
// which gives 0x3FF80000 and a low word of 0. The value is still readable after scan() has gone on
// to the end of the line.
TEST(ScannerTokens, FloatValueIsExact) {
  Harness h;
  h.open("1.5\n");
  prepare(kPlain);
  auto tokens = h.scan();
  ASSERT_EQ(tokens.at(0).code, 2);
  EXPECT_EQ(get_ieee_high_G03(assembler::scanner().token_float), 0x3FF80000u);
  EXPECT_EQ(get_ieee_low_G03(assembler::scanner().token_float), 0u);
}

// Reads a single token in each run, because label_colon describes the name just scanned. The
// second Harness resets the run, so nothing from "LAB: X" carries over into the check of "LAB:X".
TEST(ScannerTokens, LabelColonNeedsWhiteSpaceAfterTheColon) {
  Harness h;
  h.open("LAB: X\nLAB:X\n");
  prepare(kPlain);
  (void)assembler::lex_token();
  EXPECT_TRUE(assembler::scanner().label_colon);
  Harness second;
  second.open("LAB:X\n");
  prepare(kPlain);
  (void)assembler::lex_token();
  EXPECT_FALSE(assembler::scanner().label_colon);
}

// ")" is left unregistered on purpose of comparison and keeps its bare code 27, while the others
// arrive as kind 81 with their spelling. The new line's spelling is a line break itself, so its
// entry ends in two.
TEST(ScannerTokens, RegisteredSpellingsArriveAsTheirKind) {
  Harness h;
  h.open("(A) \n");
  prepare(kPlain);
  assembler::init_delimiter_A07("(", 26);
  assembler::init_delimiter_A07(" ", 58);
  assembler::init_delimiter_A07("\n", 59);
  EXPECT_EQ(describe(h.scan()), "81:(\nname:A\n27\n81: \n81:\n\n");
}

// A character scanned while nothing gave it a meaning arrives as its kind
// once it is registered, and as its plain code again once the run ends.
TEST(ScannerTokens, ASpellingRegisteredLaterArrivesAsItsKind) {
  // What the characters give while unregistered. It is expected twice: before the registrations,
  // and again in a new run after them.
  const std::string plain = "26\nname:A\n27\n58\n59\n";
  {
    Harness h;
    // Holds the same line twice, so the second scan() meets the same characters again with only
    // the registrations changed.
    h.open("(A) \n(A) \n");
    prepare(kPlain);
    EXPECT_EQ(describe(h.scan()), plain);
    assembler::init_delimiter_A07("(", 26);
    assembler::init_delimiter_A07(" ", 58);
    assembler::init_delimiter_A07("\n", 59);
    EXPECT_EQ(describe(h.scan()), "81:(\nname:A\n27\n81: \n81:\n\n");
  }
  Harness next;
  next.open("(A) \n");
  prepare(kPlain);
  EXPECT_EQ(describe(next.scan()), plain);
}

}  // namespace
