// The entries through which the pass pipeline runs the function model's
// steps, and a text dump of the model for tests and the tree harness.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/optimizer/blocks.h"
#include "compiler/optimizer/statement_cleanups.h"

namespace optimizer {

// The current function's pass-selection words, before its steps run.
void set_function_flags(std::uint32_t opt_flags, std::uint32_t opt_flags2);
// The block passes of the pipeline (letter B), from the function's first
// statement.
void block_passes_X06(CvmRecord* first);
// Frees the last function's model; at the start of every compile.
void reset_function_model();

// Blocks (number, first and last CVM op, entries, exits), the control tree
// (kinds, nesting) and each block's usage records (class, common count,
// occurrences), one item per line.
std::string dump_model();

}  // namespace optimizer
