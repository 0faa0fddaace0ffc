// Pass 1 of instruction statements.
#pragma once

namespace assembler {
struct StatementRecord;
struct InstructionForm;
}

namespace assembler::z80 {

// The start symbol's family of a mnemonic.
int operand_family(int mnemonic);

// Parses the operands of the statement and chooses its form; false when
// the statement was diagnosed.
bool scan_statement_operands(StatementRecord* s, int mnemonic, const InstructionForm* first);

}  // namespace assembler::z80
