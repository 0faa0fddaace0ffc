/* Calls between modules in both directions, recursion in the callee's
   module, and pointers to functions in the other module, run in every
   memory model. */
#include "print.h"

long far_mul(long a, int b);
int far_chain(int n);
int far_apply(int (*f)(int), int v);
extern long far_total;

int twice(int v) { return v * 2; }
int (*fp)(int (*)(int), int) = far_apply;

int main(void)
{
  show("far_mul", far_mul(100000L, 3));
  show("far_mul", far_mul(-7L, 6));
  show("far_total", far_total);
  show("far_chain", far_chain(3));
  show("far_apply", far_apply(twice, 20));
  show("fp", fp(twice, 5));
  return far_chain(0) + 3;
}
