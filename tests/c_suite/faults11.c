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

/* A stacked register parameter changed and then pushed as another call's
   argument, with no frame pointer: the push read the parameter through HL
   naming no variable, so the change was taken for dead and dropped. */
int stepped[6] = {10, 20, 30, 40, 50, 60};
int read_third(unsigned char a, unsigned char b, int *p) { return *p + a - b; }
int step_and_pass(unsigned char a, unsigned char b, register int *p)
{
  p += 2;
  return read_third(a, b, p);
}
long step_long_and_pass(unsigned char a, unsigned char b, register long l)
{
  l += 0x10001L;
  return l + read_third(a, b, &stepped[0]);
}

/* A static function whose address is never taken is called near on a
   banked board and gives a byte back in A, not in L as a banked function
   does: the caller took L. */
static char near_byte(void)
{
  int d = 77;
  return (char)d;
}

int main(void)
{
  int (*twice)(int) = twice_marked;
  show("sum_marked", sum_marked('A', -300, 100000L, 40000u));
  show("sum_marked_pointer", marked_pointer(3, 4, -5L, 6u));
  show("twice_marked", twice(-1234) + twice_marked(77));
  show("step_and_pass", step_and_pass(7, 3, &stepped[1]));
  show("step_long_and_pass", step_long_and_pass(1, 2, 0x1234FFFFL));
  show("near_byte", near_byte() + 5);
  return 0;
}
