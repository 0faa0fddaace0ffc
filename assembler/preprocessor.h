// The C-style preprocessor: '#' lines handed over by the scanner, the #if
// block stack and the predefined symbols.
#pragma once

namespace assembler {

// Registers the directive words and the predefined symbols; once per run.
void init_cw();
// The scanner's hand-off: the '#' of the line has been consumed.
void run_directive();
// Reads on to the next '#' line (which stays current) or the end of input.
void skip_inactive_lines();
int open_preprocessor_blocks();
// "-d" switches off the reports of unmatched #else, #endif and #elif.
void set_ifdef_matching_A04(bool on);
// Installs the scanner hooks of the preprocessor.
void install_preprocessor_A04();
void reset_preprocessor_A04();

}  // namespace assembler
