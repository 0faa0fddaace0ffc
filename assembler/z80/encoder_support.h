// What every encoder reads: the statement's form and operands.
#pragma once

#include "assembler/code_writer.h"
#include "assembler/core_services.h"
#include "assembler/expression.h"
#include "assembler/operand_record.h"
#include "assembler/statement_record.h"
#include "assembler/z80/back_end_reports.h"
#include "assembler/z80/encoders.h"
#include "assembler/z80/forms.h"
#include "assembler/z80/registers.h"

namespace assembler::z80 {

inline const InstructionForm& form_of(const StatementRecord* s) { return *s->form; }
inline OperandRecord& operand(StatementRecord* s, int i) { return s->operands[i]; }

inline void emit(int byte) { put_code_byte_A23(byte & 0xFF); }

inline bool has_second(const InstructionForm& f) { return f.second != kNoByte; }

inline int illegal_register(const char* encoder, int code) {
  internal_error_AI00(encoder, "illegal register", code, 0);
  return 0;
}

// A constant that the encoder must know in pass 2.
inline bool absolute_constant(const ExpressionNode* e) { return e != nullptr && e->state == kAbsolute; }

}  // namespace assembler::z80
