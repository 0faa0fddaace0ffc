/* Constant int expressions that leave the int range are folded in int,
   and only then widened: to a long operand, an argument or a return. */
#include "print.h"

unsigned long ul = 0x12345678UL;
long sl = 100000L;

long shifted(void) { return (unsigned char)0xAA << 15; }

int main(void)
{
  showx("ul-(0xAA<<15)", ul - ((unsigned char)0xAA << 15));
  showx("ul-(0xAA<<8)", ul - ((unsigned char)0xAA << 8));
  show("sl+(0x7FFF+1)", sl + (0x7FFF + 1));
  show("sl+300*300", sl + 300 * 300);
  show("sl+(-32768-1)", sl + (-32768 - 1));
  showx("ul+(0xFFFFu*3u)", ul + 0xFFFFu * 3u);
  show("returned", shifted());
  return 0;
}
