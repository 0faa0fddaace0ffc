// Symbol definitions: t_symbol_def, t_symbol_def1 and t_symbol_def2 records
// at module level, in groups and in function and block records, and the
// symbols listed in function and block headers.
#pragma once

#include <cstdint>

#include "simulator/debugger/program_db/records.h"
#include "simulator/debugger/program_db/symbol_kinds.h"

namespace rimz80 {

// Reads a symbol definition record after its tag, with the t_sub_def_obj_attr
// record that may follow it.
symbol_rec_M01* read_symbol_def_M01(uint8_t tag, SymbolContext context);
// Reads one symbol of a function or block header (the t_symbol_def1 layout).
symbol_rec_M01* read_header_symbol_M01(SymbolContext context);

}  // namespace rimz80
