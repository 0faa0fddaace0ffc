/* Long and unsigned long operations: carries and borrows across the words,
   the bitwise operators, negation, increments through pointers and the
   comparisons whose words decide differently. */
#include "print.h"

/* Applies long arithmetic, bitwise operators, steps and comparisons to operands chosen around the
   boundary between the two 16-bit words. a + b carries out of a full low word, while big and below
   share a high word and differ by one across 0x8000 in the low word. main shows the arithmetic,
   then hands pairs to cmp and ucmp. */
long a = 0x0000FFFFL, b = 1, m1 = -1, big = 0x00018000L, below = 0x00017FFFL;
long neg = -0x00018000L;
unsigned long ua = 0xFFFF0000UL, ub = 0x0000FFFFUL, uhi = 0x80000000UL;
long cells[3] = {0x00FFFFFFL, 0, -0x10000L};

long sum(long x, long y) { return x + y; }

/* Prints one character per operator in a fixed order, with a dash for false, so big:below gives
   ---!g> and equal values give -l=-g-. */
void cmp(const char *name, long x, long y)
{
  put_str(name);
  putchar(' ');
  putchar(x < y ? '<' : '-');
  putchar(x <= y ? 'l' : '-');
  putchar(x == y ? '=' : '-');
  putchar(x != y ? '!' : '-');
  putchar(x >= y ? 'g' : '-');
  putchar(x > y ? '>' : '-');
  putchar('\n');
}

/* The same bits order differently here: as unsigned, m1 is the largest value and exceeds 1. */
void ucmp(const char *name, unsigned long x, unsigned long y)
{
  put_str(name);
  putchar(' ');
  putchar(x < y ? '<' : '-');
  putchar(x <= y ? 'l' : '-');
  putchar(x == y ? '=' : '-');
  putchar(x != y ? '!' : '-');
  putchar(x >= y ? 'g' : '-');
  putchar(x > y ? '>' : '-');
  putchar('\n');
}

int main(void)
{
  long *p = cells;
  showx("a+b", a + b);
  showx("sum", sum(a, b));
  showx("0-b", 0 - b);
  showx("big-below", big - below);
  showx("below-big", below - big);
  showx("ua+ub", ua + ub);
  /* ua + ub is already 0xFFFFFFFF, so adding 1 carries through both words to 0. */
  showx("ua+ub+1", ua + ub + b);
  showx("ua&ub", ua & ub);
  showx("ua|ub", ua | ub);
  showx("ua^uhi", ua ^ uhi);
  showx("~ua", ~ua);
  show("-neg", -neg);
  show("-m1", -m1);
  showx("!ua", !ua);
  showx("!(ua&ub)", !(ua & ub));
  /* The steps cross word boundaries: the cells become 0x01000000, 0xFFFFFFFF and 0xFFFF0001. */
  p[0]++;
  p[1]--;
  ++p[2];
  showx("cells[0]", cells[0]);
  showx("cells[1]", cells[1]);
  showx("cells[2]", cells[2]);
  cmp("big:below", big, below);
  cmp("below:big", below, big);
  cmp("big:big", big, big);
  cmp("m1:b", m1, b);
  cmp("neg:m1", neg, m1);
  cmp("big:neg", big, neg);
  ucmp("ua:ub", ua, ub);
  ucmp("uhi:ub", uhi, ub);
  ucmp("ub:ub", ub, ub);
  ucmp("max:1", (unsigned long)m1, b);
  return (int)(cells[2] >> 16) + 2;
}
