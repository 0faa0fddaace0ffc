// Operand values and relative displacements in pass 2: known values become
// code bytes (with a range warning), everything else goes to the linker as
// an expression with a range check.
#include "assembler/code_writer.h"
#include "assembler/core_services.h"
#include "assembler/expression.h"
#include "assembler/statement_record.h"
#include "assembler/z80/back_end_reports.h"
#include "assembler/z80/encoders.h"

namespace assembler::z80 {
namespace {

constexpr int kNumberOutOfRange = 402;
constexpr int kJumpOutOfSegment = 407;
constexpr int kBranchTooLong = 418;
constexpr std::int32_t kAseg = 1;

struct Bounds {
  std::int32_t lower;
  std::int32_t upper;
};

bool bounds_of(int size_code, Bounds* b) {
  switch (size_code) {
    case -8: *b = {-128, 127}; return true;
    case 8: *b = {-128, 255}; return true;
    case 16: *b = {-32768, 65535}; return true;
    default: return false;
  }
}

void write_check(std::int32_t lower, std::int32_t upper) {
  dump_byte_A23(kTagCheck);
  put_object_long_A23(lower);
  put_object_long_A23(upper);
}

// Differences in 64 bits: a 32-bit target minus an offset must not wrap
// into range.
std::int64_t distance(std::int32_t target, std::int32_t end_offset) {
  return static_cast<std::int64_t>(target) - end_offset;
}

}  // namespace

void dump_expr(StatementRecord* s, ExpressionNode* value, int size_code) {
  Bounds b{};
  if (!bounds_of(size_code, &b)) {
    internal_error_AI00("dump_expr (b02)", "illegal size", size_code, 0);
    return;
  }
  if (value->state == kAbsolute) {
    if (value->value < b.lower || value->value > b.upper) report_warning_pass2(s, kNumberOutOfRange);
    if (size_code == 16)
      put_code_word_A23(value->value & 0xFFFF);
    else
      put_code_byte_A23(value->value & 0xFF);
    return;
  }
  if (value->state == kProvisional) {
    internal_error_AI00("dump_expr - B02", "Temporary solved expression", value->state, 0);
    return;
  }
  dump_expression_A23(value);
  write_check(b.lower, b.upper);
  if (size_code == 16)
    dump_pop_16_A23();
  else
    dump_pop_8_A23();
}

void verify_branch_expr(StatementRecord* s, ExpressionNode* target, int size) {
  const std::int32_t lower = size == 16 ? -32768 : -128;
  const std::int32_t upper = size == 16 ? 32767 : 127;
  auto check = [&](std::int32_t value) {
    const std::int64_t d = distance(value, s->end_offset);
    if (d < lower || d > upper) report_error_pass2(s, kBranchTooLong);
  };
  switch (target->state) {
    case kAbsolute:
      check(target->value);
      return;
    case kRelative:
    case kProvisional:
      if (target->segment != s->segment) {
        report_warning_pass2(s, kJumpOutOfSegment);
        return;
      }
      check(target->state == kProvisional ? target->alias : target->value);
      return;
    case kComplex:
      return;
    default:
      internal_error_AI00("verify_branch_expr - b02", "Illegal case", target->state, 0);
  }
}

void relative_displacement(StatementRecord* s, ExpressionNode* target) {
  verify_branch_expr(s, target, 8);
  const bool aseg = s->segment == kAseg;
  const bool known = (target->state == kAbsolute && aseg) ||
                     (!aseg && target->state == kRelative && target->segment == s->segment);
  if (known) {
    const std::int64_t d = distance(target->value, s->end_offset);
    if (d < -128 || d > 127) report_warning_pass2(s, kNumberOutOfRange);
    put_code_byte_A23(static_cast<int>(d & 0xFF));
    return;
  }
  dump_expression_A23(target);
  if (aseg) {
    dump_byte_A23(kTagPushAbs);
    put_object_long_A23(s->end_offset);
  } else {
    dump_byte_A23(kTagPushRel);
    put_object_word_A23(s->segment - 2);
    put_object_long_A23(s->end_offset);
  }
  dump_byte_A23(kTagMinus);
  write_check(-128, 127);
  dump_pop_8_A23();
}

}  // namespace assembler::z80
