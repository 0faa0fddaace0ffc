// The 160-bit two's-complement image of integer and pointer values: five
// 32-bit words, least significant first. Values of up to 128 bits live in
// words 0..3; word 4 is the guard that makes a lost bit visible when the
// result is brought back to its type.
#pragma once

#include <cstdint>

#include "simulator/debugger/ss_value.h"

namespace debugger {

namespace wide {

constexpr int words = 5;
using Image = std::uint32_t[words];

void clear(std::uint32_t* w);
void copy(std::uint32_t* to, const std::uint32_t* from);
bool is_zero128(const std::uint32_t* w);  // words 0..3
void add(std::uint32_t* w, const std::uint32_t* b);
void subtract(std::uint32_t* w, const std::uint32_t* b);
void negate(std::uint32_t* w);
// Number of significant bits of words 0..3 (0 for zero).
int bit_count(const std::uint32_t* w);
// Shift left over all five words. Word 4 becomes 1 when its content changed
// or when bits that were not copies of its sign left the image, so that the
// following normalization reports them.
void shift_left(std::uint32_t* w, std::uint32_t count);
// Shift right over all five words, copies of the top bit entering
// (arithmetic) or zeros (logical).
void shift_right(std::uint32_t* w, std::uint32_t count, bool arithmetic);
// Words 0..3 of a times words 0..3 of b into words 0..3 of product; word 4
// is 1 when the product needs more than 128 bits, else 0.
void multiply128(std::uint32_t* product, const std::uint32_t* a, const std::uint32_t* b);
// Unsigned division of words 0..3; divisor not zero.
void divide128(std::uint32_t* quotient, std::uint32_t* remainder, const std::uint32_t* dividend,
               const std::uint32_t* divisor);
// Divides words 0..4 (unsigned) by a small divisor and returns the rest.
std::uint32_t divide_small(std::uint32_t* w, std::uint32_t divisor);
// w := w * factor + addend over five words (bits above word 4 are lost).
void multiply_add_small(std::uint32_t* w, std::uint32_t factor, std::uint32_t addend);
bool bit(const std::uint32_t* w, int position);

}  // namespace wide

// For n up to 128: sign-extends from bit n-1 (signed) or clears every bit
// at or above n (unsigned); an n above 128 means the value's own width.
// Returns whether a bit changed.
bool extend_at(SsValue& value, unsigned n, bool is_signed);
// Brings the image to the normalized form of the value's own type.
bool normalize(SsValue& value);
// The same, and sets the overflow status when a bit changed.
bool normalize_flagged(SsValue& value);
// Copies the source's bits into the destination (which keeps its type),
// extended by the source type's width and signedness, then normalized for
// the destination's type without a status bit.
bool convert_bits(SsValue& destination, const SsValue& source);

}  // namespace debugger
