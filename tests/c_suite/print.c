/* The output helpers of the suite's programs, a module of their own. */
#include "print.h"

/* Numbers are produced lowest digit first, buffered and sent in reverse through putchar; the show
   functions put a name before the value and a newline after it. */
void put_str(const char *s)
{
  while (*s)
    putchar(*s++);
}

void put_ulong(unsigned long v)
{
  char digits[10];
  int n = 0;
  /* The test comes last so that 0 still prints one digit. */
  do {
    digits[n++] = '0' + (char)(v % 10);
    v = v / 10;
  } while (v != 0);
  while (n > 0)
    putchar(digits[--n]);
}

void put_long(long v)
{
  if (v < 0) {
    putchar('-');
    /* Negating as unsigned also works for the lowest long, whose magnitude no long can hold. */
    put_ulong(-(unsigned long)v);
  } else {
    put_ulong(v);
  }
}

static void name_of(const char *name)
{
  put_str(name);
  putchar(' ');
}

void show(const char *name, long v)
{
  name_of(name);
  put_long(v);
  putchar('\n');
}

void showu(const char *name, unsigned long v)
{
  name_of(name);
  put_ulong(v);
  putchar('\n');
}

void showx(const char *name, unsigned long v)
{
  int shift;
  name_of(name);
  for (shift = 28; shift >= 0; shift = shift - 4)
    putchar("0123456789abcdef"[(int)(v >> shift) & 15]);
  putchar('\n');
}
