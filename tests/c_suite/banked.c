/* Calls between modules in both directions, recursion in the callee's
   module, and pointers to functions in the other module, run in every
   memory model. */
#include "print.h"

long far_mul(long a, int b);
int far_chain(int n);
int far_apply(int (*f)(int), int v);
extern long far_total;
int far_kind(int k);
int far_sparse(long k);

int twice(int v) { return v * 2; }
int (*fp)(int (*)(int), int) = far_apply;

/* A function's address kept in a local and stored through a pointer. */
int (*slots[3])(int);
int via_local(int v)
{
  int (*q)(int) = far_chain;
  return q(v);
}
void fill(int i) { slots[i] = twice; }

int main(void)
{
  show("far_mul", far_mul(100000L, 3));
  show("far_mul", far_mul(-7L, 6));
  show("far_total", far_total);
  show("far_chain", far_chain(3));
  show("far_apply", far_apply(twice, 20));
  show("fp", fp(twice, 5));
  show("via_local", via_local(2));
  fill(1);
  fill(2);
  show("slots", slots[1](7) + slots[2](1));
  show("kind", far_kind(2) * 100 + far_kind(9));
  show("sparse", far_sparse(300000L) * 100 + far_sparse(-100000L) * 10 + far_sparse(8L));
  return far_chain(0) + 3;
}
