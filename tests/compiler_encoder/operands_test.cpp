// The operand constructors: values, byte halves, pointer steps and the
// internal errors of bad operands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/operands.h"
#include "fake_front_end.h"

namespace {

using namespace codegen;

// Log of what reaches the emit hook, one text per instruction, such as "INC 2", where the number
// is the register's. It lives longer than a test, so SetUp has to empty it.
std::vector<std::string> emitted;

// Everything that is not op::INC is logged as "DEC", so the log is only meaningful for pointer
// steps. The first operand is dereferenced and must not be null.
void record_emit(int16_t opcode, const asm_rec* op1, const asm_rec*) {
  emitted.push_back(std::string(opcode == op::INC ? "INC " : "DEC ") + std::to_string(op1->reg));
}

class EncoderOperands : public ::testing::Test {
 protected:
  // The hook is installed after the reset, so that it holds whatever the reset does to the state.
  void SetUp() override {
    harness::reset_fake_front_end();
    reset_encoder_state();
    encoder_state().emit_instr = record_emit;
    emitted.clear();
  }
  // The diagnostic of the internal error that the call ends with.
  template <typename F>
  std::string failure(F f) {
    // Catches only InternalError; another exception fails the test. The name of the reporting
    // function is part of the result, so the tests also pin down which function raises the error.
    try {
      f();
    } catch (const harness::InternalError& e) {
      return e.function + ": " + e.diagnostic;
    }
    return "no error";
  }
  // Starts from a plain register operand and turns it into a memory operand; value is the
  // displacement.
  asm_rec indirect(int reg, int value = 0) {
    asm_rec r = reg_op_P50(reg);
    r.kind = AK_INDIRECT;
    r.value = value;
    return r;
  }
};

TEST_F(EncoderOperands, ConstantsAndTheirBytes) {
  const asm_rec c = const_op_P50(0x1234, 16);
  EXPECT_EQ(c.kind, AK_IMMEDIATE);
  EXPECT_EQ(c.flags, 0x10100u);
  EXPECT_EQ(c.value, 0x1234);
  // 0x1234 splits into 0x34 and 0x12, and both halves lose the 0x100 that the 16-bit constant
  // carries in its flags.
  const asm_rec lo = low_op_P50(c, false), hi = high_op_P50(c, false);
  EXPECT_EQ(lo.value, 0x34);
  EXPECT_EQ(lo.flags, 0x10000u);
  EXPECT_EQ(hi.value, 0x12);
  EXPECT_EQ(hi.flags, 0x10000u);
  // The operands are values: the first result is unchanged by later calls.
  EXPECT_EQ(c.value, 0x1234);
  EXPECT_EQ(const_op_P50(-4, 0x4208).flags2, 0x9u);
  EXPECT_EQ(const_op_P50(7, 32).flags, 0x10300u);
  EXPECT_EQ(failure([] { const_op_P50(1, 24); }), "const_op_P50: illegal size");
}

TEST_F(EncoderOperands, RelocatableHalves) {
  harness::FakeAm* f = harness::symbol("f");
  asm_rec r = label_op_P50(f);
  EXPECT_EQ(r.flags, 0x21100u);
  r.kind = AK_IMMEDIATE;
  // The address of a symbol is not a known number here, so the half is selected by a flag and not
  // by masking value.
  EXPECT_EQ(low_op_P50(r, false).flags, 0x21000u | FLAG_LOW_BYTE);
  EXPECT_EQ(high_op_P50(r, false).flags & 0xFFF, 0x008u);
}

TEST_F(EncoderOperands, IndexedHighByte) {
  // The high byte lies one above the low one: 126 + 1 = 127 still fits a signed displacement byte,
  // while 127 + 1 = 128 does not. No instruction may be emitted in either case.
  EXPECT_EQ(high_op_P50(indirect(R_IX, 126), false).value, 127);
  EXPECT_EQ(failure([&] { high_op_P50(indirect(R_IX, 127), false); }), "low_op_P50: ind out of range");
  EXPECT_TRUE(emitted.empty());
}

TEST_F(EncoderOperands, PointerStepAndItsUndo) {
  // HL is given no displacement, so its high byte is reached by stepping the register itself. The
  // step is remembered, and the undo emits the matching DEC.
  high_op_P50(indirect(R_HL), true);
  undo_op_inc_P50();
  EXPECT_EQ(emitted, (std::vector<std::string>{"INC 0", "DEC 0"}));
  emitted.clear();
  high_op_P50(indirect(R_DE), true);
  high_op_P50(reg_op_P50(R_BC), false);  // forgets the remembered step
  // With nothing remembered the undo must stay silent; a DEC here would move DE away from the byte
  // it points to.
  undo_op_inc_P50();
  EXPECT_EQ(emitted, (std::vector<std::string>{"INC 2"}));
  // Passing false forbids the step, which leaves no way to reach the high byte through HL.
  EXPECT_EQ(failure([&] { high_op_P50(indirect(R_HL), false); }), "high_op_P50: bad indreg");
}

TEST_F(EncoderOperands, IncRegSteps) {
  asm_rec hl = indirect(R_HL);
  // The sign picks the instruction and the size the repeat count, so -3 gives three DECs. A
  // difference of 4 is refused.
  inc_reg_P50(hl, -3);
  EXPECT_EQ(emitted, (std::vector<std::string>{"DEC 0", "DEC 0", "DEC 0"}));
  EXPECT_EQ(failure([&] {
              asm_rec ix = indirect(R_IX, 2);
              inc_reg_P50(ix, 1);
            }),
            "inc_reg_P50: want real reg");
  EXPECT_EQ(failure([&] { inc_reg_P50(hl, 4); }), "inc_reg_P50: bad diff");
  EXPECT_EQ(failure([&] {
              asm_rec a = reg_op_P50(R_A);
              inc_reg_P50(a, 1);
            }),
            "inc_reg_P50: not regind");
}

TEST_F(EncoderOperands, RegistersAndHalves) {
  // Only alternate registers are mapped; A comes back unchanged.
  EXPECT_EQ(unprim_P50(reg_op_P50(R_DE_ALT)).reg, R_DE);
  EXPECT_EQ(unprim_P50(reg_op_P50(R_A)).reg, R_A);
  EXPECT_EQ(failure([] { unprim_P50(const_op_P50(1, 8)); }), "unprim_P50: not a register");
  EXPECT_EQ(low_P50(R_IX), R_IXL);
  EXPECT_EQ(high_P50(R_BC_ALT), R_B_ALT);
  EXPECT_EQ(failure([] { low_P50(R_HL_ALT); }), "low_P50: bad reg");
  EXPECT_EQ(failure([] { high_P50(R_A); }), "low_P50: bad reg");
}

TEST_F(EncoderOperands, BytesOfAWideValue) {
  asm_rec hl = reg_op_P50(R_HL);
  const asm_rec bc = reg_op_P50(R_BC);
  // Bytes count from the least significant: 0 and 1 come from the first operand, 2 and 3 from the
  // second.
  const int16_t want[] = {R_L, R_H, R_C, R_B};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(get_byte_asm_rec_P50(hl, bc, i, nullptr, 3, nullptr).reg, want[i]);
  asm_rec ix = indirect(R_IX, 4);
  // An indexed operand reaches byte 3 through its displacement, 4 + 3 = 7.
  EXPECT_EQ(get_byte_asm_rec_P50(ix, bc, 3, nullptr, 3, nullptr).value, 7);
  asm_rec de = indirect(R_DE);
  // Starting at -1 shows that the 2 found afterwards, the number of the byte asked for, was
  // written by the call.
  int step = -1;
  get_byte_asm_rec_P50(de, bc, 2, nullptr, 1, &step);
  EXPECT_EQ(step, 2);
  EXPECT_EQ(emitted, (std::vector<std::string>{"INC 2"}));
  EXPECT_EQ(failure([&] { get_byte_asm_rec_P50(hl, bc, 4, nullptr, 3, nullptr); }),
            "get_byte_asm_rec_P50: bad byte_no");
  asm_rec c = const_op_P50(1, 16);
  EXPECT_EQ(failure([&] { get_byte_asm_rec_P50(c, bc, 0, nullptr, 3, nullptr); }),
            "get_byte_asm_rec_P50: bad ea");
}

TEST_F(EncoderOperands, DataStepOfAddresses) {
  asm_rec a = label_op_P50(harness::symbol("g"));
  // The offset is added to the operand's value, 0 + 2 = 2; a bare register has no such offset and
  // is refused.
  inc_op_data_P50(a, 2);
  EXPECT_EQ(a.value, 2);
  EXPECT_EQ(failure([] {
              asm_rec hl = reg_op_P50(R_HL);
              inc_op_data_P50(hl, 1);
            }),
            "inc_op_data_P50: failure");
}

}  // namespace
