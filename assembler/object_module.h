// Turning a module's joined list into object records: one machine record
// behind every statement and marker record, the module header and end
// record, segments, symbols, code and data.
#pragma once

#include <cstdint>

#include "assembler/statement_record.h"

namespace assembler {

// The whole module list, from its module marker on.
void gen_declaration_code_A23(ChainRecord* module_start);

// The machine record of one statement record; returns the record after
// the machine records written behind it.
ChainRecord* gen_asm_code_A23(StatementRecord* statement);

// The module's "Bytes" figure of the last module written.
std::int32_t module_code_bytes_A23();
// An instruction followed an ASEG origin in the last module (the
// listing's segment table shows ASEG then).
bool code_in_aseg_A23();

void reset_object_module_A23();

}  // namespace assembler
