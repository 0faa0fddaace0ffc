/* One small function for each wrong-code fault the suite once found: each
   prints a line that a wrong translation changes. */
#include "print.h"

int halve(int a) { return a / 2; }
int count_down(int a)
{
  int n = 0;
  while (a) {
    a = halve(a);
    n++;
  }
  return n;
}

float scaled(float f) { return f * 2.5f; }

int first_twice(const char *s)
{
  if (*s)
    putchar(*s);
  return *s;
}

unsigned quotient(int a, int b)
{
  unsigned r;
  r = a / b;
  return r;
}
unsigned long shifted(long a, int n) { return a >> n; }

unsigned char low_nibble(unsigned char c) { return c & 15; }

void bump(int *p) { (*p)++; }
int first(int *p) { return p[0]; }

struct point { int x, y; };
struct point pts[3] = {{1, 2}, {3, 4}, {5, 6}};
int sum_x(void)
{
  int i, s = 0;
  for (i = 0; i < 3; i++)
    s = s + pts[i].x;
  return s;
}

int skip_three(int n)
{
  int i, s = 0;
  for (i = 0; i < n; i++) {
    if (i == 3)
      continue;
    s = s + i;
  }
  return s;
}

long plus_carry(long v)
{
  long a = v + 16;
  return a + 0x00010000L;
}

union image { float f; unsigned long u; } im;
void named_bits(const char *name, float f)
{
  im.f = f;
  showx(name, im.u);
}

/* A long difference of two register arguments, and a float argument
   stored into a local union, at the levels that keep values in
   registers. */
long difference(long x, long y) { return x - y; }
unsigned long local_bits(float f)
{
  union image u;
  u.f = f;
  return u.u;
}

/* An enumeration's type, constants and variables, in the debug records
   as well. */
enum colour { RED, GREEN = 5, BLUE };
enum colour last_colour = BLUE;
enum colour after(enum colour c)
{
  enum colour next = c == RED ? GREEN : BLUE;
  return next;
}

/* The address of the member at offset 0 reached through a pointer points
   at the member, not at the struct. */
struct pair { int first, second; };
struct pair two = {5, 9};
int after_first(struct pair *r) { return *(&r->first + 1); }
int *first_of(struct pair *r)
{
  int *q = &r->first;
  return q;
}

/* Arithmetic on two char constants is made in int, as on char
   variables: none of these wraps to a byte. */
int byte_sum(unsigned n) { return ((unsigned char)1 + (unsigned char)0xFF) - n; }
long char_sum(void) { return (signed char)0x55 + (signed char)0x55; }
int byte_product(void) { return (unsigned char)16 * (unsigned char)16; }
int char_difference(void) { return (signed char)-100 - (signed char)100; }
int char_quotient(void) { return (signed char)-128 / (signed char)-1; }

/* A signed char masked by a constant above 127 is never negative. */
int masked_below(signed char c) { return (0xFF & c) < 1; }
long masked_wide(signed char c) { return c & 0xF0; }
int masked_sum(signed char c, int i) { return (c & 0xFF) + i; }

int main(void)
{
  int k = 41;
  show("count_down", count_down(1000));
  show("scaled", (int)scaled(4.0f));
  show("first_twice", first_twice("Q"));
  showu("quotient", quotient(-7, 2));
  showx("shifted", shifted(-256L, 4));
  show("low_nibble", low_nibble(0xA7));
  bump(&k);
  show("bump", k);
  show("first", first(&k));
  show("sum_x", sum_x());
  show("skip_three", skip_three(6));
  show("plus_carry", plus_carry(0x0000FFF0L));
  named_bits("named_bits", 1.5f);
  show("difference", difference(100000L, -23L));
  showx("local_bits", local_bits(-2.0f));
  show("after", after(RED) + after(last_colour));
  show("after_first", after_first(&two));
  show("first_of", *first_of(&two));
  show("byte_sum", byte_sum(1));
  show("char_sum", char_sum());
  show("byte_product", byte_product());
  show("char_difference", char_difference());
  show("char_quotient", char_quotient());
  show("masked_below", masked_below(-100));
  show("masked_wide", masked_wide(-100));
  show("masked_sum", masked_sum(-100, 1000));
  return k;
}
