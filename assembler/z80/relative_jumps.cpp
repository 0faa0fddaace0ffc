/*
 * Settles jump sizes by measuring the distance to the target and, where optimisation was on for
 * the statement, swapping its form between JP and JR. rel_jump_B05 asks get_size_of_disp, which
 * resolves the target expression and leaves the arithmetic to measured and classify_distance. A
 * result of kCannotTell leaves form and size as they were.
 */
#include "assembler/z80/relative_jumps.h"

#include "assembler/back_end.h"
#include "assembler/core_services.h"
#include "assembler/expression.h"
#include "assembler/operand_record.h"
#include "assembler/statement_record.h"
#include "assembler/z80/back_end_reports.h"
#include "assembler/z80/encoders.h"
#include "assembler/z80/forms.h"
#include "assembler/z80/registers.h"

namespace assembler::z80 {
namespace {

constexpr int kJumpOutOfSegment = 407;
constexpr int kBranchTooLong = 418;
constexpr std::int32_t kAseg = 1;

int measured(StatementRecord* s, std::int32_t target) {
  // end_offset - size is the instruction's first byte. With end_offset 102, size 2 and target 110,
  // d is 10, which is kShort. The target is widened to 64 bits first so that the subtraction
  // cannot wrap.
  const std::int64_t d = static_cast<std::int64_t>(target) - s->end_offset + s->size;
  const DisplacementSize size = classify_distance(d);
  if (size == kTooFar) {
    report_error_pass2(s, kBranchTooLong);
    return kCannotTell;
  }
  return size;
}

// A target outside the statement's segment: only a JP or CALL is measured.
int outside_target(StatementRecord* s, std::int32_t target, bool relative, bool* outside) {
  *outside = true;
  if (!relative) return measured(s, target);
  report_warning_pass2(s, kJumpOutOfSegment);
  return kCannotTell;
}

// JR exists only with NZ, Z, NC and C, the condition codes 0 to 3; PO, PE, P and M need JP.
bool short_condition(std::uint16_t code) { return code <= kCarry; }

}  // namespace

DisplacementSize classify_distance(std::int64_t d) {
  // The displacement byte of a JR counts from the next instruction, so it holds d - 2: 127 here
  // becomes 125, and -125 becomes -127.
  if (d >= -125 && d <= 127) return kShort;
  if (d >= -65534 && d <= 65534) return kLong;
  return kTooFar;
}

int get_size_of_disp(StatementRecord* s, ExpressionNode* target, bool relative, bool* outside) {
  *outside = false;
  if (target->state != kAbsolute && target->state != kRelative) evaluate_expression_A08(target, 0);
  switch (target->state) {
    case kAbsolute:
      if (s->segment == kAseg) return measured(s, target->value);
      return outside_target(s, target->value, relative, outside);
    case kRelative:
    case kProvisional: {
      // A provisional target keeps its offset in alias, not in value.
      const std::int32_t offset = target->state == kProvisional ? target->alias : target->value;
      if (target->segment == s->segment) return measured(s, offset);
      return outside_target(s, offset, relative, outside);
    }
    case kComplex:
      return kCannotTell;
    // A target still open once undefined symbols have taken their value is
    // part of a circular definition, which the offset passes report later.
    case kOpen:
      return kCannotTell;
    default:
      internal_error_AI00("get_size_of_disp (B05)", "Illegal case", target->state, 0);
      return kCannotTell;
  }
}

void rel_jump_B05(StatementRecord* s) {
  const int mnemonic = s->form->mnemonic;
  if (mnemonic != kJP && mnemonic != kJR && mnemonic != kCALL && mnemonic != kDJNZ) {
    internal_error_AI00("rel_jump_B05", "Wrong jump instruction ", mnemonic, 0);
    return;
  }
  const bool two = s->operand_count == 2;
  ExpressionNode* target = s->operands[two ? 1 : 0].expression;
  const bool relative = mnemonic == kJR || mnemonic == kDJNZ;
  const bool optimise = s->back_end.jump_optimisation != 0;
  bool outside = false;
  const int size = get_size_of_disp(s, target, relative, &outside);
  if (size == kCannotTell) return;
  if (size == kShort) {
    if (mnemonic == kJP && optimise && !outside && two && short_condition(s->operands[0].code)) {
      // The form is picked by its position after the mnemonic's first form, so the order of the
      // form table matters here and in the JP case below. The size must change together with the
      // form.
      s->form = first_form(kJR) + 1;
      s->size = s->form->size;
    }
    return;
  }
  if (size != kLong) {
    internal_error_AI00("rel_jump_B05", "Illegal size", size, 0);
    return;
  }
  // DJNZ has no long counterpart to switch to, so a long distance is an error whatever the
  // optimisation setting.
  if (mnemonic == kDJNZ) {
    report_error_pass2(s, kBranchTooLong);
    return;
  }
  if (mnemonic == kJR && optimise) {
    s->form = first_form(kJP) + (two ? 3 : 2);
    s->size = s->form->size;
  }
}

}  // namespace assembler::z80
