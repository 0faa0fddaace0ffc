/* Wrong values that random statement programs found, one small function
   each. */
#include "print.h"

/* x /= c and x %= c with an unsigned constant c are taken unsigned, as
   with any unsigned value: a negative x is first a large unsigned one. */
int int_rem_unsigned(int p)
{
  p %= 16u;
  return p;
}
int int_quot_unsigned(int p)
{
  p /= 16u;
  return p;
}
long long_quot_unsigned(long p)
{
  p /= 16ul;
  return p;
}
int char_rem_unsigned(signed char p)
{
  p %= 10u;
  return p;
}
/* A signed constant or a wider signed type keeps the signed operation. */
long long_by_signed(long p)
{
  p /= 16u;
  p %= 7;
  return p;
}

int main(void)
{
  show("int_rem_unsigned", int_rem_unsigned(-1) * 100 + int_rem_unsigned(37));
  show("int_quot_unsigned", int_quot_unsigned(-1));
  show("long_quot_unsigned", long_quot_unsigned(-1L));
  show("char_rem_unsigned", char_rem_unsigned(-1) * 100 + char_rem_unsigned(-128));
  show("long_by_signed", long_by_signed(-100L));
  return 0;
}
