// Token kinds of the C-expression scanner, in their fixed order.
#pragma once

namespace rimz80 {

// Numbers are written out, so an addition should take a free one such as 60 rather than renumber
// the rest. Compound assignments cannot be computed from their operators with one offset: tk_plus
// to tk_add_assign is 21, tk_shl to tk_shl_assign is 19 and tk_shr to tk_shr_assign is 17. A
// default TokenState starts at tk_end, whereas zero means tk_identifier.
enum Token : int {
  tk_identifier = 0, tk_int = 1, tk_uint = 2, tk_long = 3, tk_ulong = 4, tk_llong = 5,
  tk_ullong = 6, tk_float = 7, tk_double = 8, tk_ldouble = 9, tk_string = 10,
  tk_star = 11, tk_amp = 12, tk_plus = 13, tk_minus = 14, tk_not = 15, tk_tilde = 16,
  tk_inc = 17, tk_dec = 18, tk_slash = 19, tk_percent = 20, tk_shl = 21, tk_shr = 22,
  tk_lt = 23, tk_gt = 24, tk_le = 25, tk_ge = 26, tk_eq = 27, tk_ne = 28, tk_xor = 29,
  tk_or = 30, tk_andand = 31, tk_oror = 32,
  tk_assign = 33, tk_add_assign = 34, tk_sub_assign = 35, tk_mul_assign = 36,
  tk_div_assign = 37, tk_rem_assign = 38, tk_shr_assign = 39, tk_shl_assign = 40,
  tk_and_assign = 41, tk_xor_assign = 42, tk_or_assign = 43,
  tk_question = 44, tk_colon = 45, tk_scope = 46, tk_arrow = 47, tk_dot = 48,
  tk_ellipsis = 49, tk_comma = 50, tk_lparen = 51, tk_rparen = 52, tk_lbracket = 53,
  tk_rbracket = 54, tk_lbrace = 55, tk_rbrace = 56, tk_hash_name = 57, tk_hash_quoted = 58,
  tk_end = 59,
  tk_sizeof = 61, tk_unsigned = 62, tk_signed = 63, tk_short = 64, tk_long_kw = 65,
  tk_char = 66, tk_int_kw = 67, tk_float_kw = 68, tk_double_kw = 69, tk_void = 70,
};

}  // namespace rimz80
