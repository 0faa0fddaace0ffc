/* Stores through a pointer register variable stepped in the same
   expression (*--p = v, *++p += v): the stepped value is the address,
   while the variable keeps the new value for the statements after; and
   the old value of a long stepped in the frame (l--) used as a value,
   which comes off the stack before the variable is addressed again. */
#include "print.h"

int words[6] = {1, 2, 3, 4, 5, 6};
long longs[4] = {10, 20, 30, 40};
unsigned long ulongs[4] = {7, 8, 9, 10};

long fill_down(int *p, int v)
{
  *--p = v;
  *--p = v + 1;
  return (long)(p - words) * 1000 + p[0] * 10 + p[1];
}

long fill_up(int *p, int v)
{
  *++p = v;
  *++p |= v;
  return (long)(p - words) * 1000 + p[0] - p[-1];
}

long add_down(long *p, long v)
{
  while (p > longs)
    *--p += v;
  return longs[0] + longs[1] + longs[2];
}

unsigned long or_up(unsigned long *p, unsigned long v, int n)
{
  while (n-- > 0)
    *++p |= v;
  return ulongs[1] + ulongs[2] + (unsigned long)(p - ulongs);
}

unsigned short low_word;

unsigned long old_low(unsigned long l)
{
  low_word = (unsigned short)(l--);
  l += low_word;
  return l;
}

long old_in_choice(int c, long l)
{
  short t = (c & 1) ? (short)(l++) : 13;
  l += t;
  return l;
}

int main(void)
{
  showu("old_low", old_low(0x10005UL));
  show("old_in_choice", old_in_choice(1, 70000L));
  show("old_in_choice", old_in_choice(2, -70000L));
  show("fill_down", fill_down(words + 4, 70));
  show("words", words[2] * 100 + words[3]);
  show("fill_up", fill_up(words, -5));
  show("words", words[1] * 100 + words[2]);
  show("add_down", add_down(longs + 3, 100000L));
  show("longs", longs[3]);
  showu("or_up", or_up(ulongs, 0x10000UL, 2));
  showu("ulongs", ulongs[3]);
  return 0;
}
