// Constant folding within a block: operations of two integer constants
// computed at compile time, and operations and assignments with 0 or 1
// that do nothing or have a simpler form.
#pragma once

#include <cstdint>

#include "compiler/optimizer/model.h"
#include "runtime/soft_float.h"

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

// The float record of an IEEE single image.
float_record ieee_single_to_float_X10(std::uint32_t bits);
// The conversions above the constant become the converted constant:
// float to integer (warning 36 for a negative value converted to an
// unsigned type), integer to float, integer to integer and float to float,
// a float rounded to single precision. Gives whether any went.
bool eat_cast_X10(Block* block, CvmRecord* constant);
// The complement of an integer constant becomes the complemented
// constant ("Parser type cannot be FLOAT" for a float). Gives whether it
// went.
bool eat_not_X10(Block* block, CvmRecord* constant);
// A float addition, subtraction, product, quotient or negation of
// constants becomes its value, computed by the software float in the
// operation's precision; a quotient by zero is warning 46 and zero.
bool fold_float_X10(Block* block, CvmRecord* operation);
// x - -k becomes x + k, -(x + k) becomes -k - x (integers).
bool clean_untidy_code_X10(CvmRecord* constant);
// Constants spread over a chain of one operation family come together:
// (x * 3) * 5 becomes x * 15, (x + 3) - 5 becomes x + -2. Gives 1 when
// anything changed; the block is recorded again afterwards.
int reassociate_X10(Block* block);
void reset_warning_memory();

}  // namespace optimizer
