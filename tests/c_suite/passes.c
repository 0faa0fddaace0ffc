/* Shapes the clean-up and register passes work on: if/else chains, jumps
   to jumps, a call before a return, loops, common tails, values reloaded
   after a call changes them, stores through pointers that alias, and
   carries and flags that a later instruction reads. */
#include "print.h"

/* main prints what small functions return, one show line for a function or a group of its calls.
   State runs through the globals g and h: set_g, alias, same_tails and consts overwrite them, so
   the statements in main depend on their order. consts comes last and leaves 3 in g, which becomes
   the exit status. */
int g, h;
int *gp = &g;
long acc = 0x0000FFF0L;
unsigned char bytes[4] = {0x80, 0x7F, 0, 0xFF};

int classify(int x)
{
  if (x < 0)
    return -1;
  else if (x == 0)
    return 0;
  else if (x < 10)
    return 1;
  else if (x < 100)
    return 2;
  return 3;
}

int nested(int a, int b)
{
  int r;
  if (a) {
    if (b)
      r = 3;
    else
      r = 2;
  } else {
    if (b)
      r = 1;
    else
      r = 0;
  }
  return r;
}

void set_g(int v) { g = v; }

int tail(int x)
{
  if (x > 5)
    return classify(x - 5);
  return classify(x + 50);
}

int reread(void)
{
  /* a has to keep the old value across the call while g is read again: with g = 5 the result is 5
     * 1000 + 12 = 5012. */
  int a = g;
  set_g(a + 7);
  return a * 1000 + g;
}

int alias(int *p, int *q)
{
  *p = 1;
  *q = 2;
  /* When p and q are equal the second store replaces the first, so reading *p again gives 2 and
     not 1. */
  return *p;
}

int loop_sum(int n)
{
  int i, s = 0;
  for (i = 0; i < n; i++) {
    if (i == 3)
      continue;
    if (i > 20)
      break;
    s = s + i;
  }
  return s;
}

int same_tails(int x)
{
  if (x & 1) {
    h = x;
    g = 4660;
    return x + 1;
  }
  h = -x;
  g = 4660;
  return x + 1;
}

int jumpy(int x)
{
  int r = 0;
  if (x == 1)
    goto one;
  if (x == 2)
    goto two;
  r = 10;
  goto done;
one:
  r = 11;
  goto done;
two:
  r = 12;
done:
  return r;
}

long carry(long v)
{
  /* For 0xFFF0 this sum carries into the upper word and gives 0x10000; the next one makes 0x20000. */
  long a = v + 16;
  return a + 0x00010000L;
}

int flags(unsigned char c)
{
  unsigned char m = c & 15;
  /* The low bits are tested first, so 0x80 and 0x90 give 100 although their top bit is set. */
  if (m == 0)
    return 100;
  if (c & 0x80)
    return 200;
  return m;
}

int consts(void)
{
  int a = 3, b = 3, c = 4660, d = 4662;
  g = a;
  h = b;
  return c + d + g + h;
}

int main(void)
{
  int i, s = 0;
  for (i = -1; i < 120; i = i + 13)
    s = s * 3 + classify(i);
  show("classify", s);
  show("nested", nested(0, 0) + nested(0, 1) * 10 + nested(1, 0) * 100 + nested(1, 1) * 1000);
  show("tail", tail(7) * 10 + tail(3));
  g = 5;
  show("reread", reread());
  show("alias same", alias(&h, &h));
  show("alias apart", alias(&h, gp));
  show("loop_sum", loop_sum(10) * 100 + loop_sum(100));
  show("same_tails", same_tails(3) + same_tails(4));
  show("h", h);
  show("jumpy", jumpy(1) * 10000L + jumpy(2) * 100 + jumpy(3));
  show("carry", carry(acc));
  show("flags", flags(bytes[0]) + flags(bytes[1]) * 1000 + flags(bytes[2]));
  show("flags", flags(bytes[3]) + flags(0x90));
  show("consts", consts());
  return g;
}
