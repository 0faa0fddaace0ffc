// The forms on the undocumented index halves IXH, IXL, IYH and IYL: the
// prefix selects IX or IY, the opcode pair selects the high or low half.
#include "assembler/z80/encoder_support.h"

namespace assembler::z80 {
namespace {

constexpr int kRegisterNotAllowed = 428;

bool high_half(std::uint16_t code) { return code == kIXH || code == kIYH; }
bool is_half(std::uint16_t code) { return code >= kIXL && code <= kIYH; }

// The field of the other operand when the half register comes first.
int second_field(std::uint16_t code) {
  if (high_half(code)) return 4;
  if (is_half(code)) return 5;
  return register_field(code);
}

}  // namespace

int index_spec_B02(StatementRecord* s) {
  const InstructionForm& f = form_of(s);
  const bool half_first = (f.flags & kRegisterFirst) != 0;
  const int which = (f.operand_count == 1 || half_first) ? 0 : 1;
  const std::uint16_t half = operand(s, which).code;
  const int prefix = index_prefix(half);
  if (!is_half(half)) return illegal_register("index_spec_B02", half);
  int byte = high_half(half) ? f.opcode : f.second;
  const bool three_bytes = f.size == 3;
  if (f.operand_count == 1 || three_bytes || (f.flags & kHalfOpcodeFinal)) {
    // the byte stands as it is
  } else if (!half_first) {
    const int field = register_field(operand(s, 0).code);
    if (field < 0 || field > 7 || operand(s, 0).code == kH || operand(s, 0).code == kL) {
      internal_error_AI00("index_spec_B02", "illegal register 2", operand(s, 0).code, 0);
      return 0;
    }
    byte += field << 3;
  } else {
    const std::uint16_t other = operand(s, 1).code;
    if (is_half(other) && index_prefix(other) != prefix) {
      report_error_pass2(s, kRegisterNotAllowed);
      return 0;
    }
    const int field = second_field(other);
    if (field < 0 || other == kH || other == kL) {
      internal_error_AI00("index_spec_B02", "illegal register 1", other, 0);
      return 0;
    }
    byte += field;
  }
  emit(prefix);
  emit(byte);
  if (three_bytes) dump_expr(s, operand(s, 1).expression, 8);
  return 1;
}

}  // namespace assembler::z80
