// The routine names and internal-error texts of the software floating
// point. Callers print them as they are, so they are kept byte for byte,
// spelling included.
#pragma once

namespace soft_float::text {

// Routine names handed to the error callback.
inline constexpr const char* k_check_double = "check_double_G03";
inline constexpr const char* k_init = "init_floats_G03";
inline constexpr const char* k_new_float = "new_float_G03";
inline constexpr const char* k_round = "round_G03";
inline constexpr const char* k_neg_mantissa = "neg_mantissa_G03";
inline constexpr const char* k_add_mantissa = "add_mantissa - M25";
inline constexpr const char* k_sub_mantissa = "sub_mantissa - M25";
inline constexpr const char* k_add_floats = "add_floats_G03";
inline constexpr const char* k_mul_floats = "mul_floats_G03";
inline constexpr const char* k_div_floats = "div_floats_G03";
inline constexpr const char* k_mul_and_add_char = "mul_and_add_char_G03";
inline constexpr const char* k_relational = "relational_floats_G03";
inline constexpr const char* k_to_unsigned = "float_to_unsigned_long_G03";
inline constexpr const char* k_long_to_float = "generic_long_to_float_G03";
inline constexpr const char* k_ieee_high = "get_ieee_high_G03";

// Broken invariants of a record, in the order check_double_G03 tests them.
inline constexpr const char* k_overflow_bit = "illegal overflow bit in argument.";
inline constexpr const char* k_guard_round = "illegal g and/or r bit in argument.";
inline constexpr const char* k_sticky = "illegal sticky.";
inline constexpr const char* k_sign_bits = "illegal bit(s) in sign.";
inline constexpr const char* k_zero_form = "inconsistent zero repressentation in argument.";
inline constexpr const char* k_zero_sign = "invalid sign and/or sticky in zero float.";
inline constexpr const char* k_not_normalized = "argument is not normalized.";
inline constexpr const char* k_exponent_large = "double float exponent too large.";
inline constexpr const char* k_exponent_negative = "negative exponent not allowed.";
// A caller handed no record at all.
inline constexpr const char* k_no_record = "missing float argument.";

// Set-up.
inline constexpr const char* k_no_get_memory = "no get_memory";
inline constexpr const char* k_no_warning = "no warning";
inline constexpr const char* k_no_memory = "get_memory returned no memory";

// Impossible carries inside the mantissa arithmetic.
inline constexpr const char* k_round_carry = "illegal carry after rounding.";
inline constexpr const char* k_negation_carry = "illegal carry after negation of tos";
inline constexpr const char* k_arg1_overflow = "illegal overflow bit in arg1.";
inline constexpr const char* k_unexpected_zero = "Unexpected zero result in mantissa.";
inline constexpr const char* k_unexpected_underflow = "Unexpected underflow result in mantissa.";
inline constexpr const char* k_lshift_carry = "illegal carry after lshift of large.";
inline constexpr const char* k_round_status = "undefined round status.";

// Bad arguments.
inline constexpr const char* k_digit_range = "second argument to large, must be within range [0, 16].";
inline constexpr const char* k_no_such_operator = "no such rel. oper";
inline constexpr const char* k_negative_float = "float is negative";
inline constexpr const char* k_conversion = "error in conversion float_to_long or long_to_float";
inline constexpr const char* k_exponent_to_large = "exponent to large, must be within range [0,2047].";
inline constexpr const char* k_exponent_to_small = "exponent to small, must be within range [0,2047].";

}  // namespace soft_float::text
