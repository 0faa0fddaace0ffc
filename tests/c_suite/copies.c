/* Copies of variables read in place of the copy, and stores of locals
   moved down to their next use, next to what may change the values they
   read: calls, stores through pointers, increments, other stores. */
#include "print.h"

int gs, gt, gx, calls;
int *gp = &gs;
int *gq = &gt;

void bump(void) { gs = gs + 10; ++calls; }
void touch(void) { gx = 77; }

int chain(int a)
{
  int b, c, d;
  b = a;
  c = b;
  d = c;
  gt = d + 1;
  return b + c + d;
}

int source_changes(int s)
{
  int x;
  x = s;
  s = 5;
  return x * 10 + s;
}

int static_by_call(void)
{
  int x;
  gs = 3;
  x = gs;
  bump();
  return x * 100 + gs;
}

int static_by_pointer(void)
{
  int x;
  gs = 4;
  x = gs;
  *gp = 9;
  return x * 100 + gs;
}

int copy_by_call(int l)
{
  gx = l;
  touch();
  return gx;
}

int pointer_copies(void)
{
  int *p, *q;
  int a = 1, b = 2;
  q = &a;
  p = q;
  *q = 3;
  q = &b;
  return *p * 10 + *q;
}

int same_statement(int s)
{
  int x, z;
  x = s;
  z = x + s++;
  return z * 10 + s;
}

int escaped(void)
{
  int l = 5;
  int *q = &l;
  int m;
  m = l;
  *q = 6;
  return m * 10 + l;
}

int moved_sum(int a, int b)
{
  int t;
  t = a + b;
  gt = 1;
  gx = 2;
  a = 3;
  return t * 10 + a;
}

int moved_past_call(void)
{
  int t;
  gs = 1;
  t = gs + 1;
  gx = 5;
  bump();
  gt = t;
  return gt * 100 + gs;
}

int moved_past_pointer(void)
{
  int t;
  gs = 2;
  t = gs * 3;
  gx = 1; *gp = 8; gt = 2;
  return t * 100 + gs;
}

int moved_to_jump(int c)
{
  int t;
  t = gs * 2;
  gx = 5;
  if (c)
    gx = t;
  return gx;
}

int loop(int n)
{
  int i, s = 1, t, acc = 0;
  for (i = 0; i < n; i++) {
    t = s + i;
    s = s + 1;
    gx = t; acc = acc + t;
  }
  return acc * 10 + s;
}

int conditional_use(int c, int y)
{
  int x, z;
  x = y;
  z = c ? x : -1;
  y = 0;
  return z * 10 + y + x;
}

int narrow_copy(int i)
{
  char c;
  int k;
  c = i;
  k = c;
  return k;
}

int nested_copy(int e)
{
  int x, y;
  y = (x = e) + 1;
  e = 0;
  return x * 100 + y + e;
}

/* Locals of sibling blocks share frame slots: a copy of the first
   block's local is no longer there in the second, and a store into it must
   not move past the first block's end. */
int scopes(int a)
{
  {
    int y0 = a, y1 = a + 1, y2 = a + 2, y3 = a + 3, y4 = a + 4, y5 = a + 5;
    gs = y0 + y1 + y2 + y3 + y4 + y5;
    gx = y3;
    y4 = y0 + 9;
    gs = gs + y3;
  }
  {
    int w0 = a * 2, w1 = a * 3, w2 = a * 4, w3 = a * 5, w4 = a * 6, w5 = a * 7;
    gs = gs + w0 + w1 + w2 + w3 + w4 + w5;
    gt = gx;
    gs = gs + w3 + w4;
  }
  return gt * 1000 + gs;
}

int scopes_moved(int a)
{
  {
    int y0 = a, y1 = a + 1, y2 = a + 2, y3 = a + 3, y4 = a + 4, y5 = a + 5;
    gs = y0 + y1 + y2 + y3 + y4 + y5;
    y3 = y0 + 9;
    y4 = y1 + 9;
    y5 = y2 + 9;
    gs = gs + y0 + y1 + y2;
  }
  {
    int w0 = a * 2, w1 = a * 3, w2 = a * 4, w3 = a * 5, w4 = a * 6, w5 = a * 7;
    gs = gs + w0 + w1 + w2;
    return gs * 10 + w3 + w4 + w5;
  }
}

int main(void)
{
  show("chain", chain(7) * 100 + gt);
  show("source_changes", source_changes(4));
  show("static_by_call", static_by_call());
  show("static_by_pointer", static_by_pointer());
  show("copy_by_call", copy_by_call(3));
  show("pointer_copies", pointer_copies());
  show("same_statement", same_statement(4));
  show("escaped", escaped());
  show("moved_sum", moved_sum(4, 5));
  show("moved_past_call", moved_past_call());
  show("moved_past_pointer", moved_past_pointer());
  gs = 6;
  show("moved_to_jump", moved_to_jump(1) * 100 + moved_to_jump(0));
  show("loop", loop(5));
  show("conditional_use", conditional_use(1, 4) * 100 + conditional_use(0, 4));
  show("narrow_copy", narrow_copy(300));
  show("nested_copy", nested_copy(6));
  show("scopes", scopes(1));
  show("scopes_moved", scopes_moved(1));
  return calls;
}
