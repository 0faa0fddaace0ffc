// Software floating point: target constants are computed without the host's
// floating-point unit, in an unpacked format with guard, round and sticky
// bits, and packed into IEEE single or double images.
//
// Every operation checks its operands and its result; a broken record or an
// impossible argument goes to the error callback, which must not return.
// Overflow, underflow and division by zero go to the warning callback
// (1 = result out of range, 2 = division by zero) and give the overflow value
// or zero. All state belongs to the caller's single thread.
#pragma once

#include <cstddef>
#include <cstdint>

// The unpacked record. Its layout is fixed (16 bytes): later passes read the
// fields directly.
struct float_record {
  std::int32_t sign;          // 0 positive, 1 negative; zero is positive
  std::int32_t exponent;      // 0 = zero; else biased by 1023
  std::uint8_t mantissa[8];   // most significant byte first
};
static_assert(sizeof(float_record) == 16);

// The compiler's name for the same record.
using float_G03 = float_record;

using float_get_memory_fn = void* (*)(std::size_t size);
using float_error_fn = void (*)(const char* function, const char* message,
                                std::int32_t value1, std::int32_t value2);
using float_warning_fn = void (*)(int code);  // 1 out of range, 2 division by zero

// Where the decimal scan takes its characters: `next` returns the next
// character (0..255) or -1 at the end. A scanner that has already collected
// some characters serves those first and then continues from its input.
struct float_char_source {
  int (*next)(void* context);
  void* context;
};

// ---- Set-up -------------------------------------------------------------

// Stores the callbacks that init_floats_G03() then uses.
void set_float_callbacks_G03(float_get_memory_fn get_memory, float_error_fn error,
                             float_warning_fn warning);

// Installs the callbacks and initialises the constants. The form without
// arguments uses callbacks installed before; returns 0, or 1 without an
// error callback. Both forms reset the warning control.
int init_floats_G03(float_get_memory_fn get_memory, float_error_fn error,
                    float_warning_fn warning);
int init_floats_G03();

// Warning control. The switch (on after init) lets range and division
// warnings through; returns its previous state. The limit is the number of
// warnings still given (-1, the state after init, means unlimited).
int set_float_warning_switch_G03(int on);
void set_float_warning_limit_G03(int remaining);

// The constants set by init_floats_G03.
const float_record* float_zero_G03();
const float_record* float_one_G03();
const float_record* float_minus_one_G03();
const float_record* float_overflow_G03();  // sign 0

// A new zero record from the get-memory callback.
float_record* new_float_G03();

// Internal error unless the record keeps every invariant of the format.
void check_double_G03(const float_record* record);

// ---- Arithmetic (the result may be one of the operands) -------------------

void add_floats_G03(const float_record* a, const float_record* b, float_record* result);
void subtract_floats_G03(const float_record* a, const float_record* b, float_record* result);
void mul_floats_G03(const float_record* a, const float_record* b, float_record* result);
void div_floats_G03(const float_record* a, const float_record* b, float_record* result);

// record = record * 10 + digit, digit 0 to 15.
void mul_and_add_char_G03(float_record* record, int digit);

// Operators: 0 <, 1 >, 2 <=, 3 >=, 4 ==, 5 !=. Returns 0 or 1.
int relational_floats_G03(const float_record* a, const float_record* b, int op);

// Flips the sign of a non-zero record; returns the new sign.
std::int32_t neg_float_G03(float_record* record);
int is_zero_float_G03(const float_record* record);

// ---- Conversions ------------------------------------------------------------

// `value` is read as unsigned when is_unsigned is non-zero.
void generic_long_to_float_G03(std::int32_t value, int is_unsigned, float_record* record);
void long_to_float_G03(std::int32_t value, float_record* record);

// Truncation toward zero; out-of-range values saturate.
std::int32_t float_to_long_G03(const float_record* record);
std::uint32_t float_to_unsigned_long_G03(const float_record* record);

// The record rounded in place to the 24 significant bits of a single,
// to nearest with ties to even; the exponent's range is left as it is.
void round_to_single_G03(float_record* record);
// The IEEE single image. A value beyond the single range keeps its mantissa
// under the largest exponent, one below it becomes zero; both change the
// record to match and give warning 1.
std::uint32_t float_to_ieee_single_G03(float_record* record);
// The high and the low word of the IEEE double image.
std::uint32_t get_ieee_high_G03(const float_record* record);
std::uint32_t get_ieee_low_G03(const float_record* record);

// ---- Decimal literals and text ------------------------------------------------

// Scans digits, an optional fraction and an optional exponent from `source`;
// the character that ends the literal is consumed. Stores a new record with
// the value in *result. Returns 1 when an exponent letter is followed by no
// digit (the exponent is then 0), else 0.
std::int16_t scan_decimal_literal_G03(const float_char_source* source, float_record** result);

// 7 significant digits when precision is below 8, else 11. The text lives in
// a static buffer that the next call overwrites.
const char* float_to_text_G03(const float_record* record, int precision);
