/* More wrong-code and internal-error faults that random programs found,
   one small function each. */
#include "print.h"

/* A byte comparison while every byte register holds a part of the
   expression: the halves of IX and IY may serve only with undocumented
   instructions. */
unsigned char crowd_g = 7;
int crowded_compare(signed char a, unsigned char b, unsigned u)
{
  return (a == ((b == crowd_g) - (long)b)) % ((((u % ((b & 15) + 1)) >= b) & 15) + 1);
}

/* With undocumented instructions a byte kept in a half of IY or IX is
   pushed with its index register when the other operand needs its place,
   and comes back into another register when a register variable holds the
   half. */
int pushed_half(signed char a, long l)
{
  return (a ? (unsigned long)((a == a) << ((l << a) & 15)) : (unsigned long)(0 * (a ? 0 : 0))) != 0;
}

/* x /= v and x %= v are taken in the common type of x and v: unsigned
   when either is, and as wide as the wider, even when v is an expression
   that would fit x. */
int int_by_unsigned(int l, unsigned u)
{
  l /= u;
  return l & 0x7FFF;
}
long long_by_unsigned(long l, unsigned long u)
{
  l /= u;
  return l & 0x7FFFFFFFL;
}
int char_remainder(signed char l, unsigned long g)
{
  l %= (g & 15) + 1;
  return l;
}
int char_quotient(signed char l, unsigned long g)
{
  l /= (g & 15) + 1;
  return l;
}
int uchar_by_char(unsigned char l, signed char c)
{
  l /= c;
  return l;
}

/* The object of a compound assignment through a computed address is read
   before a computed value that needs its registers. */
signed char held_a[4] = {100, -100, 77, -1};
int held_b[4] = {7, -3, 30, 2};
int held_quotients(void)
{
  unsigned char k;
  int s = 0;
  for (k = 0; k < 4; k++) {
    held_a[k] /= held_b[k];
    s = s * 10 + held_a[k];
  }
  return s;
}

int main(void)
{
  show("crowded_compare", crowded_compare(-6, 7, 7) + 2 * crowded_compare(0, 0, 9) + 4 * crowded_compare(-3, 3, 65000));
  show("pushed_half", pushed_half(3, 5L) + 2 * pushed_half(0, 5L) + 4 * pushed_half(-1, 1L));
  show("int_by_unsigned", int_by_unsigned(-1, 2));
  show("long_by_unsigned", long_by_unsigned(-1L, 2UL));
  show("char_remainder", char_remainder(-1, 2) * 100 + char_remainder(-100, 4));
  show("char_quotient", char_quotient(-1, 2));
  show("uchar_by_char", uchar_by_char(200, -1));
  show("held_quotients", held_quotients());
  return 0;
}
