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

int main(void)
{
  show("crowded_compare", crowded_compare(-6, 7, 7) + 2 * crowded_compare(0, 0, 9) + 4 * crowded_compare(-3, 3, 65000));
  show("pushed_half", pushed_half(3, 5L) + 2 * pushed_half(0, 5L) + 4 * pushed_half(-1, 1L));
  return 0;
}
