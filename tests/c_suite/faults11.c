/* Faults the call tables found, one small function each. */
#include "print.h"

/* A definition whose parameters are register ones, after a prototype
   whose are not: the mark is no part of the type, so the two agree (a
   warning only, turned off here), and the function is called and
   pointed to as declared. */
#pragma warnings=off
long sum_marked(char c, int i, long l, unsigned u);
long sum_marked(register char c, int i, register long l, register unsigned u)
{
  l += c;
  return l - i + u;
}
int twice_marked(int v);
int twice_marked(register int v) { return v + v; }
#pragma warnings=on
long (*marked_pointer)(char, int, long, unsigned) = sum_marked;

int main(void)
{
  int (*twice)(int) = twice_marked;
  show("sum_marked", sum_marked('A', -300, 100000L, 40000u));
  show("sum_marked_pointer", marked_pointer(3, 4, -5L, 6u));
  show("twice_marked", twice(-1234) + twice_marked(77));
  return 0;
}
