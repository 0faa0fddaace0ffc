// Choosing the instruction form of a statement in pass 1: the first form of
// the mnemonic whose operand classes and registers fit. The diagnosis word
// tells how far the last form with the right operand count got.
#include "assembler/expression.h"
#include "assembler/labels.h"
#include "assembler/operand_record.h"
#include "assembler/statement_record.h"
#include "assembler/z80/back_end_reports.h"
#include "assembler/z80/form_selection.h"
#include "assembler/z80/registers.h"

namespace assembler::z80 {
namespace {

constexpr int kSfrNotExpected = 403;
constexpr int kSfrIncorrectSize = 419;
constexpr int kSfrIncorrectAccess = 420;

constexpr std::uint32_t kByte = 0x2000000;
constexpr std::uint32_t kWord = 0x4000000;

// LD between A, I and R: one side A, the other I or R.
bool special_register_pair(const InstructionForm& f) {
  return f.masks[0] == sets::air && f.masks[1] == sets::air;
}

bool valid_special_pair(std::uint16_t to, std::uint16_t from) {
  const auto i_or_r = [](std::uint16_t c) { return c == kI || c == kR; };
  return (to == kA && i_or_r(from)) || (from == kA && i_or_r(to));
}

}  // namespace

FormChoice select_instruction_form_B00(const InstructionForm* first, int operand_count,
                                       StatementRecord* s, int pass) {
  FormChoice choice{nullptr, 0};
  if (first == nullptr) return choice;
  for (const InstructionForm* f = first;; ++f) {
    if (f->operand_count == operand_count) {
      choice.diagnosis = 7;
      bool fits = true;
      for (int i = 0; i < operand_count && fits; ++i) {
        const OperandRecord& op = s->operands[i];
        choice.diagnosis = 4;
        if (op.operand_class != f->classes[i]) {
          fits = false;
          break;
        }
        choice.diagnosis += 2;
        if (f->masks[i] != 0 && (f->masks[i] & (1u << (op.code % 32))) == 0) {
          fits = false;
          break;
        }
        choice.diagnosis += 1;
      }
      if (fits && special_register_pair(*f) &&
          !valid_special_pair(s->operands[0].code, s->operands[1].code)) {
        // A and I or R on both sides is refused outright, like a register
        // the form does not allow.
        choice.diagnosis = 6;
        return choice;
      }
      if (fits) {
        s->size = f->size;
        check_form_sfr_access_B00(s, f);
        (void)pass;
        choice.form = f;
        return choice;
      }
    }
    if (f->flags & kLastForm) return choice;
  }
}

void check_sfr_access_B00(StatementRecord* s, ExpressionNode* e, std::uint32_t access,
                          int operand_size) {
  (void)s;
  if (e == nullptr || (e->state != kOpen && e->state != kComplex) || !sfr_operand_check_A08(e, 0))
    return;
  const LabelRecord* sfr = label_of(e->sfr());
  if (sfr == nullptr) return;
  if (access == 0) {
    report_warning(kSfrNotExpected);
    return;
  }
  if ((sfr->flags & access) != access) report_error(kSfrIncorrectAccess);
  const bool size_fits = (operand_size == 1 && (sfr->flags & kByte)) ||
                         (operand_size == 2 && (sfr->flags & kWord));
  if (!size_fits) report_error(kSfrIncorrectSize);
}

void check_form_sfr_access_B00(StatementRecord* s, const InstructionForm* f) {
  for (int i = 0; i < f->operand_count; ++i) {
    if (s->operands[i].operand_class != kDirectMemory) continue;
    check_sfr_access_B00(s, s->operands[i].expression, f->access[i], f->sizes[i]);
  }
}

int form_diagnosis_message(int diagnosis) {
  if ((diagnosis & 4) == 0) return 426;
  if ((diagnosis & 2) == 0) return 427;
  return 428;
}

}  // namespace assembler::z80
