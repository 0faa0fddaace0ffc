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

/* A switch's tables hold the low words of its labels: in the banked
   models the labels have 24-bit addresses, beyond 16 bits in a bank
   above the first. A dense table and a searched one. */
int far_kind(int k)
{
  switch (k) {
  case 0: return 10;
  case 1: return 11;
  case 2: return 12;
  case 3: return 13;
  default: return -1;
  }
}

int far_sparse(long k)
{
  switch (k) {
  case -100000L: return 1;
  case 7L: return 2;
  case 300000L: return 3;
  default: return 0;
  }
}
