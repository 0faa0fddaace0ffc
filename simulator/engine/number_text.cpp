/*
 * Turns the text of a number or a bank:offset address into a 32-bit value and keeps no state
 * between calls. A prefix fixes the radix at once; without one the digits are scanned ahead for a
 * radix letter, as it stands behind the digits it governs. One loop then reads both halves of an
 * address in that radix. On failure the result is null and kind, value and overflow stay
 * untouched, but form may already be set.
 */
#include "simulator/engine/number_text.h"

#include <cctype>

namespace rimz80 {

namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int l = std::tolower(static_cast<unsigned char>(c));
  if (l >= 'a' && l <= 'f') return l - 'a' + 10;
  return -1;
}

int radix_of_suffix(char c) {
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'h': return 16;
    case 'o':
    case 'q': return 8;
    case 't': return 10;
    case 'y': return 2;
    default: return 0;
  }
}

}  // namespace

const char* parse_number_text(const char* text, int& kind, uint32_t& value, int& form,
                              bool* overflow) {
  if (!text) return nullptr;
  const char* p = text;
  int radix = 0;
  const char* end = nullptr;  // where the digits stop
  const char* after = nullptr;
  if (*p == '$') {
    radix = 16;
    ++p;
  } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    radix = 16;
    p += 2;
  }
  if (digit_value(*p) < 0 && *p != ':') return nullptr;
  if (radix == 0) {
    const char* q = p;
    while (digit_value(*q) >= 0 || *q == ':') ++q;
    end = q;
    radix = radix_of_suffix(*q);
    after = radix ? q + 1 : q;
    if (!radix) radix = 16;
  }
  uint64_t v = 0, bank = 0;
  bool digits = false, too_big = false;
  int colons = 0;
  form = kPlainNumber;
  for (; end ? p < end : (digit_value(*p) >= 0 || *p == ':'); ++p) {
    if (*p == ':') {
      if (++colons > 1) return nullptr;
      form = digits ? kBankOffset : kOffsetOnly;
      bank = v;
      v = 0;
      digits = false;
      continue;
    }
    const int d = digit_value(*p);
    if (d >= radix) return nullptr;
    v = v * radix + d;
    // Tested after each digit, so v times the radix cannot leave 64 bits; the low 32 bits are
    // kept.
    if (v > 0xFFFFFFFFull) {
      too_big = true;
      v &= 0xFFFFFFFFull;
    }
    digits = true;
  }
  if (!after) after = p;
  // 12:8000 becomes 0x128000 and :8000 becomes 0x8000; the bank is cut to 8 bits and the offset to
  // 16.
  if (form != kPlainNumber) v = (bank & 0xFF) * 0x10000 + (v & 0xFFFF);
  kind = kNumberKind;
  value = static_cast<uint32_t>(v);
  if (overflow) *overflow = too_big;
  return after;
}

}  // namespace rimz80
