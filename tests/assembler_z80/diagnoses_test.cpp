/*
 * Assembles single Z80 statements that must fail and checks which error number each one gives.
 * Table rows pass through one parameterised test that sets the processor and the undocumented
 * option, assembles the text and looks at the diagnostics. Faults inside the assembler are
 * collected separately in the shared test services and must stay empty, except in the test that
 * overflows the parser stack.
 */
#include <gtest/gtest.h>

#include "line_services.h"

namespace {

using z80_test::line;

// An error of 0 is a real number to be matched, as for " LD A,2.5", and does not mean that no
// error is expected.
struct Diagnosis {
  const char* text;
  int error;
  int processor = 0;
  bool undocumented = false;
};

class Diagnoses : public testing::TestWithParam<Diagnosis> {};

// Each statement gives exactly its one error and no internal error.
TEST_P(Diagnoses, GiveTheirError) {
  const Diagnosis& d = GetParam();
  assembler::z80::LineOptions options;
  options.processor = d.processor;
  options.undocumented = d.undocumented;
  const auto result = line(d.text, 0, options);
  // An assertion rather than an expectation, because the message of the next check reads
  // diagnostics[0], which must exist.
  ASSERT_EQ(result.errors(), 1) << d.text;
  EXPECT_TRUE(result.has_error(d.error)) << d.text << ": " << result.diagnostics[0].number;
  EXPECT_TRUE(z80_test::services().internal_errors.empty())
      << d.text << ": " << z80_test::services().internal_errors[0];
}

// The options matter to the result: " LD H,IXH" needs the undocumented registers to be seen as a
// wrong operand, and " MLT BC" gives error 40 on processor 0 though processor 1 can encode it.
INSTANTIATE_TEST_SUITE_P(
    Statements, Diagnoses,
    testing::Values(Diagnosis{" ADD HL,IX", 428}, Diagnosis{" LD A,(IX)", 427},
                    Diagnosis{" LD H,IXH", 427, 0, true}, Diagnosis{" LD IXH,IYL", 428, 0, true},
                    Diagnosis{" JR PO,$", 433}, Diagnosis{" BIT 3,(DE)", 429},
                    Diagnosis{" BIT 8,A", 432}, Diagnosis{" RST 7", 431}, Diagnosis{" IM 3", 430},
                    Diagnosis{" LD I,R", 428}, Diagnosis{" LD R,I", 428}, Diagnosis{" LD I,I", 428},
                    Diagnosis{" NOP A", 426}, Diagnosis{" LD A,2.5", 0}, Diagnosis{" MLT BC", 40},
                    Diagnosis{" LD A,'AB' .NE. 'AC'", 421}, Diagnosis{" JP NZ,(1234)", 427},
                    Diagnosis{" TSTIO (12H)", 427, 1}, Diagnosis{" LD A,(HL+1)", 424},
                    Diagnosis{" LD A,(IX+", 0}, Diagnosis{" LD A,UNDEFINED", 50}));

TEST(Diagnosis, BitNumberErrorIsNotAByteCountFault) {
  const auto result = line(" BIT 8,A");
  EXPECT_TRUE(result.has_error(432));
  EXPECT_TRUE(z80_test::services().internal_errors.empty());
}

// The 250 open parentheses must all be held until the first one closes, which is more than the
// parser stack takes. The overflow is reported as an internal error, not as a numbered diagnostic.
TEST(Diagnosis, DeepParenthesesOverflowTheParserStack) {
  std::string text = " LD A,";
  for (int i = 0; i < 250; ++i) text += "(";
  text += "1";
  for (int i = 0; i < 250; ++i) text += ")";
  const auto result = line(text.c_str());
  // Stops the test if the list is empty, since the next line reads its first entry.
  ASSERT_FALSE(z80_test::services().internal_errors.empty());
  EXPECT_EQ(z80_test::services().internal_errors[0], "yyerror (B03) / YACC error [parser internal stack overflow]");
}

TEST(Diagnosis, WithoutUndocumentedRegistersIxhIsASymbol) {
  const auto result = line(" LD A,IXH");
  EXPECT_TRUE(result.has_error(50));  // an undefined symbol, not a register
}

}  // namespace
