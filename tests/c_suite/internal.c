/* Functions that once stopped the code generator with an internal error:
   a register parameter read twice by an expression while a copy of it
   waits to be used, a register variable's compound assignment that reads
   the variable itself, a value used after a call in a condition, a
   store through a pointer between two conditional stores, and a register
   variable added to itself (the place written is the variable's own
   register, which the read of its value must leave alone), and one
   multiplied by a parameter while a copy of it waits in a register the
   library routine needs; and a byte register variable multiplied, whose
   product must not come from H or L when the variable lives in a half
   of IX or IY; and a register variable of the alternate set changed by
   itself while a main-set copy of it, left by the statement before, is
   still about, and one changed in its own register while the operand
   is read (no PUSH reaches a register of the alternate set); and a
   switch inside a case that other cases follow. */
#include "print.h"

int g0, g1, g2;
int *gp;

int read_twice(int e)
{
  int l2;
  e = 3 - g1;
  l2 = e;
  return e * 7 + e;
}

int copy_beside(int e)
{
  int l = 3;
  l = (e = (l - g1));
  return l * 7 + e;
}

int add_to_itself(int e)
{
  int l2 = 3;
  if (g1) l2 += 15 - l2;
  return l2 + e;
}

int sum_with_itself(int e)
{
  int l2 = e;
  if (g1) l2 = (15 - l2) + l2;
  return l2;
}

int h(int x) { return x + 100; }

int after_call(int e)
{
  int l0 = 0, l1 = 3, l2 = 6;
  l2 = ((l0 & 0x7f) - l1);
  if (23) l1 = (l1 = (l2 - l1));
  if ((l1 + (g1 = g0))) g2 = h(e);
  l2 = l2;
  return l0 + l1 * 3 + l2 * 7 + e;
}

int store_between(int e)
{
  int l0 = 5, l1 = 2, l2 = 4;
  if (-5) g1 = (6 ? (e & 0x7f) : (25 ? g1 : g2));
  *gp = l2;
  if (((g1 + l0) + (l0 + l1))) g0 = ((g2 & 0x7f) ? (e + e) : (g1 + e));
  return l0 + l1 * 3 + l2 * 7 + e;
}

unsigned doubled(unsigned k)
{
  unsigned l = k + 3;
  l += l;
  return l;
}

long assign_and_add(long k)
{
  long l2 = k + 3, e;
  l2 = ((e = l2) + l2);
  return l2 + e;
}

int multiplied[2];
unsigned masked[2];

unsigned mul_by_parameter(unsigned char k, int c)
{
  int a = multiplied[k];
  unsigned b = masked[k];
  b &= a;
  a *= c;
  return a + b;
}

struct { unsigned char pad; unsigned char m; } half;
unsigned char bytes8[8];
int words8[8];
unsigned uwords8[8];
unsigned long longs8[8];

unsigned long mul_in_half(signed char pa, unsigned char pb, int pc, unsigned pd, long pe, unsigned long pf,
                          unsigned char k)
{
  unsigned char l = bytes8[(k + 3) & 7];
  int i = words8[(k + 3) & 7];
  l *= uwords8[(k + 2) & 7] | half.m;
  i &= longs8[(k + 1) & 7];
  return l + pa + pb + pc + pd + pe + pf + i;
}

unsigned sums2[2];
int words2[2];
unsigned char bytes2[2];

unsigned or_itself(int p, unsigned q, unsigned char k)
{
  int l = words2[k];
  unsigned char c = bytes2[k];
  sums2[k] += l | c;
  l |= l;
  return c + l;
}

signed char sbytes8[8];
struct { unsigned char pad; unsigned long m; } wide, *widep = &wide;

unsigned char or_through_pointer(int p, unsigned char k)
{
  unsigned char l = bytes8[(k + 3) & 7];
  int *r = &p;
  l &= l;
  l |= *r;
  return l;
}

int xor_long_or_itself(unsigned char k)
{
  signed char l = sbytes8[(k + 3) & 7];
  l ^= widep->m;
  l |= l;
  return l;
}

int nested_switch(unsigned char g, unsigned char l)
{
  int x = 10;
  switch (g) {
  case 0:
    switch (l) {
    case 1: x = 1; break;
    default: x = 3;
    }
    break;
  case 1: x++;
  case 2: x += 5; break;
  }
  return x;
}

/* Switches without a case (only a default, or an empty body) inside a
   case that others follow; their selectors count their reads. */
unsigned char reads;

int caseless_switches(unsigned char g, unsigned char l)
{
  int x = 10;
  switch (g) {
  case 0:
    switch (reads++) {
    default: x = 1;
    }
    break;
  case 1:
    switch (reads++) {
    }
    x += 5;
  case 2:
    switch (reads++) {
    default:
      if (l) break;
      x += 100;
    }
    x++;
    break;
  default: x = 4;
  }
  return x;
}

int main(void)
{
  int k;
  for (k = 0; k < 3; k++) {
    g1 = k * 5 - 4;
    show("read_twice", read_twice(k));
    show("copy_beside", copy_beside(k));
    show("add_to_itself", add_to_itself(k));
    show("sum_with_itself", sum_with_itself(k + 20));
  }
  g0 = 6;
  g2 = 0;
  show("after_call", after_call(9));
  show("g2", g2);
  g0 = 0;
  g2 = 0;
  show("after_call", after_call(-2));
  show("g2", g2);
  gp = &g2;
  g2 = 0;
  show("store_between", store_between(-3));
  show("g0", g0);
  show("g1", g1);
  gp = &g0;
  g2 = 0;
  show("store_between", store_between(200));
  show("g0", g0);
  show("g1", g1);
  show("doubled", doubled(20));
  show("assign_and_add", assign_and_add(20));
  multiplied[1] = 7;
  masked[1] = 0xF0F3;
  showu("mul_by_parameter", mul_by_parameter(1, 9));
  showu("mul_by_parameter", mul_by_parameter(1, -300));
  half.m = 3;
  bytes8[4] = 7;
  words8[4] = 0x1234;
  uwords8[3] = 0x150;
  longs8[2] = 0x10FF0L;
  showu("mul_in_half", mul_in_half(-2, 200, -300, 40000u, -70000L, 100000UL, 1));
  words2[1] = 0x1234;
  bytes2[1] = 0x81;
  sums2[1] = 5;
  showu("or_itself", or_itself(-1, 2, 1));
  showu("sums2", sums2[1]);
  show("or_through_pointer", or_through_pointer(0x150, 1));
  show("or_through_pointer", or_through_pointer(-2, 1));
  sbytes8[4] = -100;
  wide.m = 0x12345L;
  show("xor_long_or_itself", xor_long_or_itself(1));
  show("nested_switch", nested_switch(0, 1));
  show("nested_switch", nested_switch(0, 2));
  show("nested_switch", nested_switch(1, 0));
  show("nested_switch", nested_switch(2, 0));
  show("nested_switch", nested_switch(3, 0));
  show("caseless_switches", caseless_switches(0, 0));
  show("caseless_switches", caseless_switches(1, 0));
  show("caseless_switches", caseless_switches(1, 1));
  show("caseless_switches", caseless_switches(2, 0));
  show("caseless_switches", caseless_switches(3, 0));
  show("caseless_switches", reads);
  return g1;
}
