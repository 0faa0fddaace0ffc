/*
 * Formats by finding the highest non-zero digit and writing down from there.
 */
#include "simulator/engine/disasm/number_format.h"

namespace rimz80::disasm {

char* format_number(uint32_t value, char* out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const uint32_t v = value & 0xFFFF;
  int shift = 12;
  while (shift > 0 && ((v >> shift) & 0xF) == 0) shift -= 4;
  char* p = out;
  if (((v >> shift) & 0xF) > 9) *p++ = '0';
  for (; shift >= 0; shift -= 4) *p++ = kDigits[(v >> shift) & 0xF];
  // Counts characters, not digits: 5 stays bare, while 0A already has two.
  if (p - out > 1) *p++ = 'H';
  *p = '\0';
  return out;
}

}  // namespace rimz80::disasm
