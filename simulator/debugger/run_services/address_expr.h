// The address-expression language of the line assembler and the
// breakpoint locations: + - * / and parentheses over hexadecimal numbers,
// CPU registers, symbols and character constants, in 32-bit arithmetic.
#pragma once

#include <cstdint>

namespace rimz80 {

// Returns the position after the expression and the blanks after it. With
// guard 0 an error leaves to the caller's recovery point; with any other
// guard it returns null, and with a positive guard text left over is an
// error. validate brings the value into its memory type's range.
const char* eval_address_expr_M60(const char* text, uint32_t* value, uint8_t* memory_type,
                                  uint8_t initial_memory_type, int warn, int validate, int guard);

// The constants of the line assembler's data directives: the same language
// with decimal numbers ("0x" or "0X" for hexadecimal); a number beyond 32
// bits is an error. Returns the position after the expression, or null on
// any error (an evaluator error has been reported).
const char* eval_constant_expr_M60(const char* text, uint32_t* value);

}  // namespace rimz80
