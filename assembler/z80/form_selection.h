// Form selection and the SFR access check of pass 1.
#pragma once

#include <cstdint>

#include "assembler/z80/forms.h"

namespace assembler {
struct ExpressionNode;
}

namespace assembler::z80 {

struct FormChoice {
  const InstructionForm* form;  // null when no form fits
  int diagnosis;  // 0 no form with that count, 4 a class, 6 a register did not fit
};

FormChoice select_instruction_form_B00(const InstructionForm* first, int operand_count,
                                       StatementRecord* statement, int pass);

void check_form_sfr_access_B00(StatementRecord* statement, const InstructionForm* form);
void check_sfr_access_B00(StatementRecord* statement, ExpressionNode* expression,
                          std::uint32_t access, int operand_size);

// The form's diagnosis as the message number: 426, 427 or 428.
int form_diagnosis_message(int diagnosis);

}  // namespace assembler::z80
