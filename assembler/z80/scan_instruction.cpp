// Pass 1 of an instruction statement: parse the operands, check the JR
// condition, choose the form and mark whether its size is settled later.

#include "assembler/back_end.h"
#include "assembler/core_services.h"
#include "assembler/expression.h"
#include "assembler/ident_tree.h"
#include "assembler/line_skippers.h"
#include "assembler/operand_record.h"
#include "assembler/statement_record.h"
#include "assembler/token_codes.h"
#include "assembler/z80/back_end_reports.h"
#include "assembler/z80/form_selection.h"
#include "assembler/z80/forms.h"
#include "assembler/z80/operand_parser.h"
#include "assembler/z80/processor_options.h"
#include "assembler/z80/registers.h"
#include "assembler/z80/scan_instruction.h"

namespace assembler::z80 {
namespace {

constexpr int kInvalidConditionForJR = 433;

// The operands are parsed into slots for as many as any form of the
// mnemonic takes, and at least two, so that one operand too many is parsed
// and reported as the forms report it. Two slots are at hand here; more
// come from the run's memory.
constexpr int kParseSlots = 2;

OperandRecord* parse_slots(OperandRecord (&at_hand)[kParseSlots], int count) {
  OperandRecord* slots = count <= kParseSlots
                             ? at_hand
                             : static_cast<OperandRecord*>(
                                   get_memory_AI00(sizeof(OperandRecord) * static_cast<std::size_t>(count)));
  for (int i = 0; i < count; ++i) {
    slots[i] = OperandRecord{};
    slots[i].marker = 255;
  }
  return slots;
}

// The record keeps as many slots as the statement has operands, and one
// for the mark of operands that matched no form. Slots a record already
// holds are used again when they are enough.
void keep_operands(StatementRecord* s, OperandRecord* parsed, int kept, int held) {
  if (kept == 0) {
    s->operands = nullptr;
    return;
  }
  OperandRecord* slots =
      held >= kept ? s->operands
                   : static_cast<OperandRecord*>(get_memory_AI00(sizeof(OperandRecord) * static_cast<std::size_t>(kept)));
  // Most statements keep one or two slots: copied as records, not by a call.
  if (slots != parsed)
    for (int i = 0; i < kept; ++i) slots[i] = parsed[i];
  s->operands = slots;
}

bool jr_condition_refused(const StatementRecord* s, int mnemonic) {
  return mnemonic == kJR && s->operand_count >= 1 && s->operands[0].operand_class == kCondition &&
         s->operands[0].code >= kPO;
}

}  // namespace

int operand_family(int mnemonic) {
  switch (mnemonic) {
    case kBIT: case kRES: case kSET: return kBitFamily;
    case kCALL: case kRET: case kJP: case kJR: return kConditionFamily;
    case kIN: case kOUT: return kPortFamily;
    case kIN0: case kOUT0: return processor_flag() == 1 ? kPortFamily : kNoFamily;
    default: return kNoFamily;
  }
}

bool scan_statement_operands(StatementRecord* s, int mnemonic, const InstructionForm* first) {
  // Slots from an earlier scan of this record: as many as it kept.
  const int held = s->operands == nullptr ? 0 : (s->operand_count > 0 ? s->operand_count : 1);
  s->form = first;
  s->back_end.jump_optimisation = jump_optimisation() ? 1 : 0;
  s->min_cycles = 0;
  s->max_cycles = 0;
  const int largest = largest_operand_count(first);
  const int count = largest > 2 ? largest : 2;
  OperandRecord at_hand[kParseSlots];
  OperandRecord* parsed = parse_slots(at_hand, count);
  OperandRecord* held_slots = s->operands;
  s->operands = parsed;
  s->operand_count = 0;

  ParserRun run;
  run.slots = parsed;
  run.slot_count = count;
  run.operand_count = &s->operand_count;
  run.family = operand_family(mnemonic);
  operand_parser_setup_B03(&run);
  operand_parser_B03();
  bool diagnosed = run.error_reported;

  const InstructionForm* chosen = nullptr;
  bool unmatched = false;
  if (!diagnosed && jr_condition_refused(s, mnemonic)) {
    report_error(kInvalidConditionForJR);
    diagnosed = true;
  } else if (!diagnosed) {
    const FormChoice choice = select_instruction_form_B00(first, s->operand_count, s, 1);
    chosen = choice.form;
    if (chosen == nullptr) {
      report_error(form_diagnosis_message(choice.diagnosis));
      parsed[0].operand_class = kUnmatched;
      unmatched = true;
      diagnosed = true;
    }
  }
  s->operands = held_slots;
  keep_operands(s, parsed, s->operand_count > 0 ? s->operand_count : (unmatched ? 1 : 0), held);
  s->form = chosen;
  s->size_state = (chosen != nullptr && chosen->hook != nullptr) ? 2 : 1;
  if (chosen == nullptr) s->size = 0;
  return !diagnosed;
}

}  // namespace assembler::z80

namespace assembler {

void scan_instruction_B00() {
  StatementRecord* s = get_backend_ptr_AI00();
  if (s == nullptr) return;
  const AmBlock* am = s->operation != nullptr ? s->operation->am : nullptr;
  if (am == nullptr || am->kind != kMnemonicKind) {
    internal_error_AI00("scan_instruction_B00", "No mnemonic", am != nullptr ? am->kind : 0, 0);
    skip_statement_rest();
    return;
  }
  z80::scan_statement_operands(s, am->number, am_pointer<const InstructionForm>(am));
  skip_statement_rest();
}

}  // namespace assembler

namespace assembler {

int expression_operand_B00(ExpressionNode* node) {
  std::uint16_t count = 0;
  z80::ParserRun run;
  run.operand_count = &count;
  run.expression = node;
  run.token_already_read = true;
  z80::operand_parser_setup_B03(&run);
  return z80::operand_parser_B03();
}

}  // namespace assembler
