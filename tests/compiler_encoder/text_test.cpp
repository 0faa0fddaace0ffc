// Register names, the special locations, and what the encoder writes (or
// does not write) in simulation and inside a legality test.
#include <gtest/gtest.h>

#include <string>

#include "compiler/codegen/instruction_building.h"
#include "compiler/encoder/asm_text.h"
#include "compiler/encoder/encoder.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/operands.h"
#include "fake_front_end.h"

namespace {

using namespace codegen;

// Runs the encoder against the fake front end, which records output lines and throws internal
// errors, so that tests can compare text and error codes.
class EncoderText : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::reset_fake_front_end();
    // A test below changes the processor, so these settings are put back here and do not depend on
    // the reset.
    encoder_state().z80_ext_flags = 0;
    encoder_state().processor = 0;
    encoder_state().memory_model = 0;
    reset_encoder_state();
  }
  std::string text() {
    std::string s;
    for (const auto& l : harness::recorder().lines) s += harness::format_line(l);
    return s;
  }
  // Takes a plain function pointer, so the lambdas passed in cannot capture locals. A result of 0
  // means that no internal error was thrown.
  int failure_code(void (*f)()) {
    try {
      f();
    } catch (const harness::InternalError& e) {
      return e.p0;
    }
    return 0;
  }
};

TEST_F(EncoderText, RegisterNames) {
  put_reg(R_AF_ALT);
  put_reg(R_IXL);
  EXPECT_EQ(text(), "|AF'IXL");
  // Three separate refusals: a register without a printable name, a register number out of range,
  // and a condition past the eight numbered 0 to 7.
  EXPECT_EQ(failure_code([] { put_reg(R_HL_ALT); }), 606);
  EXPECT_EQ(failure_code([] { put_reg(32); }), 605);
  EXPECT_EQ(failure_code([] { put_cond_B00(8); }), 607);
}

TEST_F(EncoderText, SpecialLocations) {
  // 4711 and 4722 both have names, while 4723 gives null. The location returned can be turned back
  // into its number, and an ordinary symbol keeps its own name.
  EXPECT_STREQ(special_location_name_P50(special_location_P50(4711)), "SP");
  EXPECT_STREQ(special_location_name_P50(special_location_P50(4722)), "REGVAR");
  EXPECT_EQ(special_location_P50(4723), nullptr);
  EXPECT_EQ(special_location_number_P50(special_location_P50(4716)), 4716);
  EXPECT_STREQ(special_location_name_P50(harness::symbol("L7")), "L7");
  // The addend is written as a two's complement byte before the symbol: -5 becomes 256 - 5 = 251,
  // or FB.
  put_operand_value_B00(harness::symbol("L7"), VK_PCREL, -5, VM_RELATIVE);
  EXPECT_EQ(text(), "FB|L7");
  EXPECT_EQ(failure_code([] { put_operand_value_B00(nullptr, 0x80000, 0, VM_IMMEDIATE); }), 600);
}

TEST_F(EncoderText, SizesAreMeasuredWithoutOutput) {
  instr_rec r = make_record(op::LD, &kOpA, nullptr);
  asm_rec x = reg_op_P50(R_IY);
  x.kind = AK_INDIRECT;
  x.value = -3;
  r = make_record(op::LD, &kOpA, &x);
  // LD A,(IY-3) takes a prefix, an opcode and a displacement, 3 bytes. Storing the constant 9
  // there adds an immediate byte, giving 4.
  EXPECT_EQ(instr_size_P50(r), 3);
  asm_rec n = const_op_P50(9, 8);
  r = make_record(op::LD, &x, &n);
  EXPECT_EQ(instr_size_P50(r), 4);
  r = make_record(op::CALL, nullptr, nullptr);
  asm_rec f = label_op_P50(harness::symbol("f"));
  r = make_record(op::CALL, &f, nullptr);
  EXPECT_EQ(instr_size_P50(r), 3);
  EXPECT_TRUE(harness::recorder().lines.empty());
}

TEST_F(EncoderText, LegalityTestsReportNothingAndKeepNoError) {
  const asm_rec bc = reg_op_P50(R_BC);
  // MLT is accepted with processor 1 but not with 0. The refusal comes back as a result, with no
  // line recorded.
  EXPECT_EQ(instr_is_legal_P50(op::MLT, &bc, nullptr), 0);
  EXPECT_TRUE(harness::recorder().lines.empty());
  encoder_state().processor = 1;
  EXPECT_EQ(instr_is_legal_P50(op::MLT, &bc, nullptr), 1);
  // Outside a legality test the same record is an internal error.
  encoder_state().processor = 0;
  EXPECT_EQ(failure_code([] {
              instr_rec r = make_record(op::MLT, &kOpBC, nullptr);
              gen_instr_B00(r);
            }),
            105);
}

TEST_F(EncoderText, ResetStartsARunAfresh) {
  const asm_rec bc = reg_op_P50(R_BC);
  instr_is_legal_P50(op::MLT, &bc, nullptr);
  // The refused MLT leaves the error flag set after the legality test, which gives the reset
  // something to clear.
  EXPECT_TRUE(encoder_state().error);
  encoder_state().byte_total = 9;
  reset_encoder_state();
  EXPECT_FALSE(encoder_state().error);
  EXPECT_EQ(encoder_state().byte_total, 0);
  EXPECT_EQ(encoder_state().simulation_depth, 0);
}

TEST(EncoderMessages, ChosenByTheHundred) {
  // The hundred of the code picks the message: 99 and 250 have fixed texts, so the null passed
  // with 250 does no harm, while 614 returns the text handed in.
  EXPECT_STREQ(encoder_message("x", 99), "Op data out of range");
  EXPECT_STREQ(encoder_message(nullptr, 250), "Wrong number of ops");
  EXPECT_STREQ(encoder_message("Invalid dump size", 614), "Invalid dump size");
  EXPECT_STREQ(encoder_message("", 700), "Unknown error");
}

}  // namespace
