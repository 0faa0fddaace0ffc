/* The callee module of banked.c: in the banked models every call into it
   and every call it makes back goes through the banked call. */
#include "print.h"

long far_total;

long far_mul(long a, int b)
{
  far_total = far_total + a * b;
  return a * b;
}

int far_chain(int n)
{
  if (n == 0)
    return 0;
  show("far", n);
  return n + far_chain(n - 1);
}

int far_apply(int (*f)(int), int v) { return f(v) + 1; }
