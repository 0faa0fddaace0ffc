// Start of the source input of a run: every structure between the source
// bytes and the tokens is reset when a run starts and set up once the
// command line is read.
#pragma once

namespace assembler {

// At the start of every run.
void reset_source_input_A05();

// After the command line: line buffer, token positions, the source-file
// reader as the current source, the float package, the diagnostics'
// source position.
void init_source_input_A05();

}  // namespace assembler
