// Constant folding within a block: operations of two integer constants
// computed at compile time, and operations and assignments with 0 or 1
// that do nothing or have a simpler form.
#pragma once

#include <cstdint>

#include "compiler/optimizer/model.h"

namespace optimizer {

// Letter F: folds the block's constants; gives 1 when anything changed.
// The block's usage records describe the block as it is afterwards.
int constant_folding_X10(Block* block);

// The integer value of an operation of two constants (one for negation
// and complement) of the parst, in 32-bit two's complement: shifts count
// modulo 32, a quotient or remainder by 0 is the parst's largest value
// (`*by_zero` set), and -2147483648 / -1 is -2147483648 with remainder 0.
std::int32_t fold_integer_X10(std::int32_t op, int parst, std::int32_t a, std::int32_t b, bool* by_zero);
std::int32_t widen_const_X10(std::int32_t value, int parst);
std::int32_t truncate_const_X10(std::int32_t value, int parst);
std::uint32_t max_value_of_parst_X10(int parst);

// Warning 46 once per source line; other warnings every time. The lines
// are forgotten at the start of every run.
void warn_once_X10(int number, std::int32_t line);
void reset_warning_memory();

}  // namespace optimizer
