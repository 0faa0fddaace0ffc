/* A product of which only the low byte is used, whose first factor waits
   on the stack while the second is computed through library calls. */
#include "print.h"

struct rec { signed char c; unsigned long u; } s = {-100, 0xFFFFFFFFUL};
unsigned long a[3] = {0xFFFFUL, 3UL, 0x12345678UL};
int w[3] = {-0x3039, 5, 0x100};

int shifted(int p, long d, unsigned char k)
{
  struct rec *q = &s;
  return 1 << (((int)((p - s.u) != (0UL >> (s.c & 31))) * (a[k] * (q->c / ((d & 15) + 1)))) & 15);
}

int main(void)
{
  unsigned char k;
  for (k = 0; k < 3; k++) show("shifted", shifted(w[k], 1L, k));
  return 0;
}
