/* Negations the code generator tests and multiplies: a negated value and
   a negated sum as the condition of ?:, a negation after a ?: whose arms
   are alike (the register the test left behind holds the old value), and
   an expression of ANDs, ORs and differences through a pointer that runs
   out of registers. */
#include "print.h"

int x0, x1, x2, x3, v13 = 13, *p = &v13;

int negated(void) { return -(x0) ? 'T' : 'F'; }
int negated_arg(int v) { return -v ? 'T' : 'F'; }
int negated_sum(int l1) { x3 = (-(l1 + x1)) ? 7 : 9; return x3; }

int negated_local(int a)
{
  int l0, l1;
  l0 = a;
  l1 = 2;
  x3 = (-(l1 + x1)) ? 7 : 9;
  return l0 + x3;
}

int after_select(int l1)
{
  x1 = (l1 ? x1 : x1);
  x2 = l1;
  x1 = (-(l1) * x2);
  return x1;
}

int out_of_registers(int a)
{
  int l0, l1;
  l0 = a;
  l1 = 2;
  l1 = (((l1 & *p) - l1) - ((x2 | x3) - 33));
  return l0 + l1;
}

int main(void)
{
  show("-0?", negated());
  x0 = 5;
  show("-5?", negated());
  show("-(-3)?", negated_arg(-3));
  show("-0 arg?", negated_arg(0));
  x1 = 0;
  show("-(2+0)?", negated_sum(2));
  x1 = -2;
  show("-(2-2)?", negated_sum(2));
  x1 = 0;
  show("local -(2+0)?", negated_local(5));
  x1 = 4;
  show("-25*25", after_select(25));
  show("x2", x2);
  x2 = 40;
  x3 = 2;
  show("spill", out_of_registers(5));
  v13 = -1;
  x2 = 0;
  x3 = 0;
  show("spill -1", out_of_registers(1));
  return x1 + 625;
}
