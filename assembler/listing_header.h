// The header block of a module's listing: product and date, options and
// files of the run, and the command line.
#pragma once

namespace assembler {

// Not with "-N".
void print_list_header_A01();

// "z80" or "64180": the processor choice in force.
const char* processor_option_name_A01();

}  // namespace assembler
