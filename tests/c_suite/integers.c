/* Integer arithmetic of every size: the signs of quotients and remainders,
   products that wrap, and division by zero. The operands are globals, so
   the run-time routines compute every value. */
#include "print.h"

/* Divides and multiplies int, long and char operands, signed and unsigned, and shows the results
   from main. Quotients truncate toward zero and a remainder takes the sign of the dividend, so -7
   / 2 is -3 with -1 left over. */
int m7 = -7, two = 2, p7 = 7, zero = 0, imin = -32768, three = 3;
int k300 = 300;
unsigned u40000 = 40000u, u3 = 3u, uzero = 0;
long lm100000 = -100000L, l7 = 7L, lzero = 0, l65537 = 65537L;
unsigned long ul4g = 4000000000UL, ulmax = 0xFFFFFFFFUL, ul7 = 7UL;
signed char sc = -100;
unsigned char uc = 200, uc7 = 7;
char c3 = 3;

int main(void)
{
  show("-7/2", m7 / two);
  show("-7%2", m7 % two);
  show("7/-2", p7 / -two);
  show("7%-2", p7 % -two);
  show("-7/-2", m7 / -two);
  show("-7%-2", m7 % -two);
  show("-32768/2", imin / two);
  show("-32768%3", imin % three);
  showu("40000u/3u", u40000 / u3);
  showu("40000u%3u", u40000 % u3);
  show("300*300", k300 * k300);
  show("-300*300", -k300 * k300);
  /* With a 16-bit int, 120000 wraps to 120000 - 65536 = 54464. */
  showu("40000u*3u", u40000 * u3);
  show("-100000L/7", lm100000 / l7);
  show("-100000L%7", lm100000 % l7);
  show("-100000L*-3", lm100000 * -3);
  show("65537L*65537L", l65537 * l65537);
  showu("4000000000/7", ul4g / ul7);
  showu("4000000000%7", ul4g % ul7);
  /* Modulo 2^32 the largest value acts as -1, so its square is 1. */
  showu("max*max", ulmax * ulmax);
  showu("max/7", ulmax / ul7);
  show("sc/3", sc / c3);
  show("sc%3", sc % c3);
  show("sc*2", sc * 2);
  /* The product is the int -200; narrowing keeps its low byte, which reads as 56. */
  show("(signed char)(sc*2)", (signed char)(sc * two));
  show("uc/7", uc / uc7);
  show("uc%7", uc % uc7);
  show("uc*7", uc * uc7);
  /* Both operands widen to int, giving 400, and the cast leaves 400 - 256 = 144. */
  show("(unsigned char)(uc+uc)", (unsigned char)(uc + uc));
  show("-7/0", m7 / zero);
  show("-7%0", m7 % zero);
  showu("40000u/0", u40000 / uzero);
  showu("40000u%0", u40000 % uzero);
  show("-100000L/0", lm100000 / lzero);
  show("-100000L%0", lm100000 % lzero);
  return m7 * -6;
}
