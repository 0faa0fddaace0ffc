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

bool registers_fit(const InstructionForm& f, int operand_count, const StatementRecord* s) {
  for (int i = 0; i < operand_count; ++i)
    if (f.masks[i] != 0 && (f.masks[i] & (1u << (s->operands[i].code % 32))) == 0) return false;
  return true;
}

FormChoice take_form(const InstructionForm* f, StatementRecord* s) {
  s->size = f->size;
  check_form_sfr_access_B00(s, f);
  return FormChoice{f, 0};
}

// Only the forms of the statement's shape can fit, and the table's index
// gives them in table order, so the first that fits is the one the scan
// below would choose. Null when none fits: the scan then says how far the
// last form got.
const FormChoice* fitting_form_of_shape(const InstructionForm* first, int operand_count, StatementRecord* s,
                                        FormChoice* choice) {
  if (!in_form_table(first) || operand_count < 0) return nullptr;
  const int shape = operand_count == 0
                        ? operand_shape(0, kNoClass, kNoClass)
                        : operand_shape(operand_count, s->operands[0].operand_class,
                                        operand_count > 1 ? s->operands[1].operand_class : std::uint16_t{kNoClass});
  if (shape == kNoShape) return nullptr;
  for (const InstructionForm* f = form_of_shape(first, shape); f != nullptr;
       f = (f->flags & kLastForm) ? nullptr : form_of_shape(f + 1, shape)) {
    if (!registers_fit(*f, operand_count, s)) continue;
    if (special_register_pair(*f) && !valid_special_pair(s->operands[0].code, s->operands[1].code)) {
      *choice = FormChoice{nullptr, 6};
      return choice;
    }
    *choice = take_form(f, s);
    return choice;
  }
  return nullptr;
}

}  // namespace

FormChoice select_instruction_form_B00(const InstructionForm* first, int operand_count,
                                       StatementRecord* s, int pass) {
  (void)pass;
  FormChoice choice{nullptr, 0};
  if (first == nullptr) return choice;
  if (fitting_form_of_shape(first, operand_count, s, &choice) != nullptr) return choice;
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
      if (fits) return take_form(f, s);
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
