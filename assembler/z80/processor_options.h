// The settings that change what the back end accepts: the processor
// ("-v"), the undocumented index halves ("-uu") and the jump optimisation
// (OPT JPON / JPOFF). All are reset at the start of every run.
#pragma once

#include <cstdint>

namespace assembler::z80 {

// 0 for the Z80, 1 for the HD64180.
int processor_flag();
void init_processor_options_B00();
// For the line assembler, which has no command line.
void set_processor_flag(int flag);

int undoc_option_B00(const char* text);
int undocumented_count();

bool jump_optimisation();
void set_jump_optimisation(bool on);

// OPT: true when the statement was valid.
bool option_B04(void* label);

void reset_processor_options_B00();

}  // namespace assembler::z80
