// Software floating point: target constants are computed without the host's
// floating-point unit, in an unpacked format with guard, round and sticky
// bits, and packed into IEEE single or double images.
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

using float_get_memory_fn = void* (*)(std::size_t size);
using float_error_fn = void (*)(const char* function, const char* message,
                                std::int32_t value1, std::int32_t value2);
using float_warning_fn = void (*)(int code);  // 1 out of range, 2 division by zero

// Installs the callbacks and initialises the constants. The form without
// arguments uses callbacks installed before; returns 0, or 1 without an
// error callback.
int init_floats_G03(float_get_memory_fn get_memory, float_error_fn error,
                    float_warning_fn warning);
int init_floats_G03();
