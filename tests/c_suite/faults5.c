/* Wrong values that random programs found, one small function each. */
#include "print.h"

/* An unsigned value taken as the signed type of its own size and compared
   with 0 by > or <=: a value with the top bit set is negative, so the
   comparison is no test for zero (as it is for an unsigned operand). */
unsigned short words[4] = {0, 1, 0x8000, 0xFFFF};
unsigned char bytes[4] = {0, 1, 0x80, 0xFF};
unsigned long longs[4] = {0, 1, 0x80000000UL, 0xFFFFFFFFUL};
int word_not_above_zero(unsigned short u) { return (short)u <= 0; }
int word_above_zero(unsigned short u) { return 0 < (short)u; }
int complement_not_above_zero(unsigned short u) { return 0 >= (short)(unsigned short)~u; }
int byte_not_above_zero(unsigned char u) { return (signed char)u <= 0; }
int long_above_zero(unsigned long u) { return (long)u > 0; }
int word_above_zero_jump(unsigned short u)
{
  if ((short)u > 0) return 10;
  return 20;
}
int long_not_above_zero_jump(unsigned long u)
{
  if ((long)u <= 0) return 30;
  return 40;
}
/* An unsigned char in an int comparison is never negative. */
int byte_in_word_above_zero(unsigned char u) { return u > 0; }

/* A long shift by a run-time count, converted to long again and then
   narrowed: the shift is made in the narrow type, its count still the
   byte it was (counts from 16 up leave 0). */
short shifted_word = -12345;
signed char shifted_byte = -5;
unsigned char counts[4] = {3, 15, 16, 31};
short narrowed_shift(unsigned char n) { return (short)(long)((long)shifted_word << n); }
unsigned short narrowed_unsigned_shift(unsigned char n)
{
  return (unsigned short)(unsigned long)((unsigned long)shifted_word << n);
}
signed char narrowed_byte_shift(unsigned char n) { return (signed char)(long)((long)shifted_byte << n); }
short narrowed_constant_shift(void) { return (short)(long)((long)shifted_word << 3); }

/* A byte register variable taken for a temporary is pushed aside with the
   whole pair it lies in; a byte variable in the other half of that pair,
   assigned meanwhile, keeps its new value when the pair comes back. */
unsigned char other_half(unsigned char x, signed char y)
{
  unsigned char v = (unsigned char)(unsigned short)(signed char)x != 0;
  v |= (unsigned char)y <= x;
  return v;
}
unsigned char other_half_sum(unsigned char x, signed char y)
{
  unsigned char v = (unsigned char)(unsigned short)(signed char)x != 0;
  return v + x + y;
}

/* A parameter whose address is taken, changed through a pointer: the
   copy of its value left in the register it arrived in is stale. */
int through_pointer_store(signed char p)
{
  signed char *r = &p;
  *r = -1;
  return p;
}
int through_pointer_add(signed char p)
{
  signed char *r = &p;
  *r += 3;
  return p;
}
short through_pointer_increment(short p)
{
  short *r = &p;
  (*r)++;
  return p;
}
short through_pointer_or(short p)
{
  short *r = &p;
  *r |= 0x100;
  return p;
}
long through_pointer_shift(long p)
{
  long *r = &p;
  *r <<= 1;
  return p;
}
signed char held_byte;
int through_other_pointers(signed char p)
{
  signed char *r = &held_byte;
  signed char *s = &p;
  *r = 2;
  *s = 3;
  return p + held_byte;
}

int main(void)
{
  int i;
  for (i = 0; i < 4; i++) {
    show("word_not_above_zero", word_not_above_zero(words[i]));
    show("word_above_zero", word_above_zero(words[i]));
    show("complement_not_above_zero", complement_not_above_zero(words[i]));
    show("byte_not_above_zero", byte_not_above_zero(bytes[i]));
    show("long_above_zero", long_above_zero(longs[i]));
    show("word_above_zero_jump", word_above_zero_jump(words[i]));
    show("long_not_above_zero_jump", long_not_above_zero_jump(longs[i]));
    show("byte_in_word_above_zero", byte_in_word_above_zero(bytes[i]));
    show("narrowed_shift", narrowed_shift(counts[i]));
    showu("narrowed_unsigned_shift", narrowed_unsigned_shift(counts[i]));
    show("narrowed_byte_shift", narrowed_byte_shift(counts[i]));
    show("other_half", other_half(bytes[i], (signed char)bytes[3 - i]));
    show("other_half_sum", other_half_sum(bytes[i], (signed char)bytes[3 - i]));
  }
  show("narrowed_constant_shift", narrowed_constant_shift());
  show("through_pointer_store", through_pointer_store(5));
  show("through_pointer_add", through_pointer_add(5));
  show("through_pointer_increment", through_pointer_increment(5));
  show("through_pointer_or", through_pointer_or(5));
  show("through_pointer_shift", through_pointer_shift(5));
  show("through_other_pointers", through_other_pointers(5));
  return 0;
}
