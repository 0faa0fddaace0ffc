// The assembly window's services inside the driver: the disassembler, the
// program database's address tree and statements, breakpoints, the current
// PC and the host's messages, and what the level command's statement view
// needs.
#pragma once

#include "simulator/debugger/asm_cache/asm_window.h"
#include "simulator/debugger/program_db/records.h"

namespace rimz80 {

// Binds the driver's services to the window. The driver binds them when it
// is loaded, so that the level command and the line marks reach a working
// window before the host has asked for one; the window exports bind them
// again, in case a test bound others in between.
void use_driver_window_services();

// A statement of the program as a source entry of the window: its lines,
// its module's source-file record, and whether its function record carries
// line information of its own (else the host is asked for the count).
// False for a statement without source lines.
bool source_statement_M22(const stmt_entry_M01* statement, AsmSourceStatement* out);

}  // namespace rimz80
