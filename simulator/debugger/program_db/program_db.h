// The program database as the rest of the driver sees it: records, names,
// symbols, modules, types, code addresses and the Vorda loader's entry.
#pragma once

#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/records.h"
#include "simulator/debugger/program_db/symbols.h"
#include "simulator/debugger/program_db/types.h"

namespace rimz80 {

// Reads a Vorda debug-output file after its first byte ('M' or 0xA5) into
// the database and completes it (the kernel's load frame calls it).
void load_vorda_records_M01(int first_byte);
// Puts the default memory space first (end of every load).
void default_mem_info_M01();
void reset_program_database_M01();

}  // namespace rimz80
