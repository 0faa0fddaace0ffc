/*
 * Does integer arithmetic in place on five 32-bit words and fits the results to the width of a
 * type. The arithmetic functions do not report overflow themselves: a carry, or a marker of 1, is
 * left in word 4. A caller then normalizes, and extend_at rewrites the bits above the type's width
 * and tells whether one of them differed. normalize_flagged turns that answer into a status bit,
 * while convert_bits and normalize just return it. Word 4 must therefore survive between an
 * operation and its normalization.
 */
#include "simulator/debugger/wide_integer.h"

#include "simulator/debugger/ss_types.h"

namespace debugger {

namespace wide {

void clear(std::uint32_t* w) {
  for (int i = 0; i < words; ++i) w[i] = 0;
}

void copy(std::uint32_t* to, const std::uint32_t* from) {
  for (int i = 0; i < words; ++i) to[i] = from[i];
}

bool is_zero128(const std::uint32_t* w) { return (w[0] | w[1] | w[2] | w[3]) == 0; }

void add(std::uint32_t* w, const std::uint32_t* b) {
  std::uint64_t carry = 0;
  for (int i = 0; i < words; ++i) {
    std::uint64_t sum = std::uint64_t{w[i]} + b[i] + carry;
    w[i] = static_cast<std::uint32_t>(sum);
    // The carry out of word 3 lands in word 4, where normalization can see it; one out of word 4
    // is dropped.
    carry = sum >> 32;
  }
}

void subtract(std::uint32_t* w, const std::uint32_t* b) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < words; ++i) {
    std::uint64_t difference = std::uint64_t{w[i]} - b[i] - borrow;
    w[i] = static_cast<std::uint32_t>(difference);
    // A negative difference wraps in 64 bits and sets bit 32: 0 - 1 leaves 0xFFFFFFFF in the word
    // and a borrow of 1.
    borrow = (difference >> 32) & 1;
  }
}

// Complement plus one, with the one entering as the first carry: the image of 1 becomes five words
// of 0xFFFFFFFF.
void negate(std::uint32_t* w) {
  std::uint64_t carry = 1;
  for (int i = 0; i < words; ++i) {
    std::uint64_t sum = std::uint64_t{~w[i]} + carry;
    w[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
}

int bit_count(const std::uint32_t* w) {
  for (int i = 3; i >= 0; --i) {
    // Also needed because __builtin_clz is undefined for 0. With w[1] = 1 as the highest word the
    // result is 32 + 32 - 31 = 33.
    if (w[i] == 0) continue;
    return i * 32 + 32 - __builtin_clz(w[i]);
  }
  return 0;
}

bool bit(const std::uint32_t* w, int position) {
  if (position < 0 || position >= words * 32) return false;
  return (w[position / 32] >> (position % 32)) & 1;
}

namespace {

// Whether the top count bits of the image are all equal to fill_bit.
bool top_bits_are(const std::uint32_t* w, std::uint32_t count, bool fill_bit) {
  const int total = words * 32;
  for (int position = total - 1; position >= 0 && total - 1 - position < static_cast<int>(count);
       --position) {
    if (bit(w, position) != fill_bit) return false;
  }
  return true;
}

// r := 2r + low_bit, exact: a remainder below twice the divisor needs at
// most 129 bits.
void shift_in_bit(std::uint32_t* r, bool low_bit) {
  // Runs from the top word down, since each word takes the top bit of its lower neighbour before
  // that one is shifted.
  for (int i = words - 1; i > 0; --i) r[i] = (r[i] << 1) | (r[i - 1] >> 31);
  r[0] = (r[0] << 1) | (low_bit ? 1 : 0);
}

}  // namespace

void shift_left(std::uint32_t* w, std::uint32_t count) {
  if (count == 0) return;
  // The old top word and the bits about to leave must be examined before the loop overwrites them.
  const std::uint32_t old_top = w[4];
  const bool lost_only_sign = top_bits_are(w, count, (old_top >> 31) & 1);
  if (count >= words * 32) {
    clear(w);
  } else {
    const int word_shift = static_cast<int>(count / 32);
    const int bit_shift = static_cast<int>(count % 32);
    // Sources lie at the same or a lower index, so going down reads them before they change. For a
    // count of 40, word 1 receives word 0 shifted by 8.
    for (int i = words - 1; i >= 0; --i) {
      int from = i - word_shift;
      std::uint32_t high = from >= 0 ? w[from] : 0;
      std::uint32_t low = from - 1 >= 0 ? w[from - 1] : 0;
      // Shifting a 32-bit word by 32 is undefined, so whole-word shifts take the other branch.
      w[i] = bit_shift == 0 ? high : (high << bit_shift) | (low >> (32 - bit_shift));
    }
  }
  // For widths up to 128 a normalized word 4 is all zeros or all ones, so 1 is sure to be noticed
  // as a change.
  if (w[4] != old_top || !lost_only_sign) w[4] = 1;
}

void shift_right(std::uint32_t* w, std::uint32_t count, bool arithmetic) {
  if (count == 0) return;
  const std::uint32_t fill = arithmetic && (w[4] >> 31) ? 0xFFFFFFFFu : 0;
  if (count >= words * 32) {
    for (int i = 0; i < words; ++i) w[i] = fill;
    return;
  }
  const int word_shift = static_cast<int>(count / 32);
  const int bit_shift = static_cast<int>(count % 32);
  // Here the sources lie at the same or a higher index, so the loop must go up.
  for (int i = 0; i < words; ++i) {
    int from = i + word_shift;
    std::uint32_t low = from < words ? w[from] : fill;
    std::uint32_t high = from + 1 < words ? w[from + 1] : fill;
    w[i] = bit_shift == 0 ? low : (low >> bit_shift) | (high << (32 - bit_shift));
  }
}

void multiply128(std::uint32_t* product, const std::uint32_t* a, const std::uint32_t* b) {
  // The product is built apart from the operands, so product may be the same array as a or b.
  std::uint32_t result[8] = {};
  for (int i = 0; i < 4; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < 4; ++j) {
      // The largest possible sum is exactly 2^64 - 1, so it cannot overflow.
      std::uint64_t t = std::uint64_t{a[i]} * b[j] + result[i + j] + carry;
      result[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    result[i + 4] = static_cast<std::uint32_t>(carry);
  }
  const bool too_wide = bit_count(a) + bit_count(b) > 128 ||
                        (result[4] | result[5] | result[6] | result[7]) != 0;
  for (int i = 0; i < 4; ++i) product[i] = result[i];
  product[4] = too_wide ? 1 : 0;
}

// Long division, one bit at a time from the dividend's highest set bit. For 7 / 2 the remainder
// goes 1, 3, 3; the divisor fits the last two times, giving quotient 3 and remainder 1.
void divide128(std::uint32_t* quotient, std::uint32_t* remainder, const std::uint32_t* dividend,
               const std::uint32_t* divisor) {
  Image q = {}, r = {};
  const int dividend_bits = bit_count(dividend);
  if (dividend_bits == 0 || dividend_bits < bit_count(divisor)) {
    copy(r, dividend);
    r[4] = 0;
  } else {
    Image d = {};
    for (int i = 0; i < 4; ++i) d[i] = divisor[i];
    for (int position = dividend_bits - 1; position >= 0; --position) {
      shift_in_bit(r, bit(dividend, position));
      Image trial;
      copy(trial, r);
      subtract(trial, d);
      // The top bit of the 160-bit difference is its sign: clear means that the divisor fitted, so
      // the difference becomes the new remainder.
      if ((trial[4] >> 31) == 0) {
        copy(r, trial);
        q[position / 32] |= 1u << (position % 32);
      }
    }
  }
  copy(quotient, q);
  copy(remainder, r);
}

// The rest stays below the divisor, so each partial quotient fits in 32 bits. Dividing by 10 takes
// off the last decimal digit: 123 leaves 12 and returns 3. The divisor must not be 0.
std::uint32_t divide_small(std::uint32_t* w, std::uint32_t divisor) {
  std::uint64_t rest = 0;
  for (int i = words - 1; i >= 0; --i) {
    std::uint64_t part = (rest << 32) | w[i];
    w[i] = static_cast<std::uint32_t>(part / divisor);
    rest = part % divisor;
  }
  return static_cast<std::uint32_t>(rest);
}

// The counterpart for building a number digit by digit: 12 with factor 10 and addend 3 becomes
// 123.
void multiply_add_small(std::uint32_t* w, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (int i = 0; i < words; ++i) {
    std::uint64_t t = std::uint64_t{w[i]} * factor + carry;
    w[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
}

}  // namespace wide

bool extend_at(SsValue& value, unsigned n, bool is_signed) {
  if (n > 128) {
    n = value.type->width();
    is_signed = value.type->is_signed();
  }
  std::uint32_t* w = value.words;
  bool changed = false;
  // Read before the loop changes any word. With n = 0 there is no sign bit, and the whole image is
  // cleared.
  const bool fill = is_signed && n > 0 && wide::bit(w, static_cast<int>(n) - 1);
  for (int i = 0; i < wide::words; ++i) {
    const int low = i * 32;
    std::uint32_t keep_mask;
    if (static_cast<int>(n) >= low + 32) continue;
    // n - low is between 1 and 31 when the shift is made, so it is defined. With n = 8 and signed,
    // 0x180 keeps 0x80 and becomes 0xFFFFFF80, which counts as a change.
    keep_mask = static_cast<int>(n) <= low ? 0 : (1u << (n - low)) - 1;
    std::uint32_t next = (w[i] & keep_mask) | (fill ? ~keep_mask : 0);
    if (next != w[i]) changed = true;
    w[i] = next;
  }
  return changed;
}

bool normalize(SsValue& value) {
  return extend_at(value, value.type->width(), value.type->is_signed());
}

bool normalize_flagged(SsValue& value) {
  bool changed = normalize(value);
  // The bit is set but not cleared here, so an overflow noted earlier stays.
  if (changed) value.flags |= status_overflow;
  return changed;
}

bool convert_bits(SsValue& destination, const SsValue& source) {
  wide::copy(destination.words, source.words);
  // The source's own extension must come first to carry its sign: a signed 8-bit 0xFF becomes all
  // ones and then 0xFFFF in an unsigned 16-bit destination. The result tells whether that second
  // step changed a bit.
  extend_at(destination, source.type->width(), source.type->is_signed());
  return normalize(destination);
}

}  // namespace debugger
