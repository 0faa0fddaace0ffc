/* An unsigned value converted to the signed type of its size and then
   ordered against 0: the order is signed ((int)u > 0 is false for 0x8000),
   though the value is loaded as the unsigned one it was. */
#include "print.h"

unsigned words[3] = {0, 5, 0x8000};
unsigned char bytes[3] = {0, 5, 0x80};
unsigned long longs[3] = {0, 5, 0x80000000UL};

int above(int i) { return (int)words[i] > 0; }
int at_most(int i) { return (int)words[i] <= 0; }
int byte_above(int i) { return (signed char)bytes[i] > 0; }
int long_above(int i) { return (long)longs[i] > 0; }
int difference_above(int x, unsigned y) { return (int)(x - y) > 0; }

int main(void)
{
  int i;
  for (i = 0; i < 3; i++) {
    show("above", above(i));
    show("at_most", at_most(i));
    show("byte_above", byte_above(i));
    show("long_above", long_above(i));
  }
  show("difference_above", difference_above(-2, 1));
  show("difference_above", difference_above(3, 1));
  show("difference_above", difference_above(1, 1));
  return 0;
}
