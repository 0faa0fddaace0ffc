// One compile run: the run frame that turns the outcome into an exit
// status, the main routine, and the steps the later stages fill in.
#pragma once

namespace compiler {

// The compile run the library exports and the console program call. Ends
// through the host's exit slot; returns 0 only if that slot returns.
int gp_handler(int argc, char** argv);

void main_M00(int argc, char** argv);

// The compile driver: reads the source to its end.
void compile_M03();

// What the driver sets up before the first token: the floating point, the
// source input and the extension keywords.
void start_source_pass();
// The declaration loop of a compile, from the current token to the end of
// the input.
void read_external_declarations();

void print_statistics_M00();

// 2 with errors, else 1 with warnings (counted ones only), else 0.
int run_exit_status();

}  // namespace compiler
