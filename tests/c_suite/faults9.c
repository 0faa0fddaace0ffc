/* Wrong values that the tables of conversions and compound assignments
   by type pair found, one small function each. */
#include "print.h"

/* "unsigned int" written with both words is unsigned, as "unsigned"
   alone is: its shifts, quotients and orders are the unsigned ones. */
unsigned int both_words = 0xFFF0;
int unsigned words_turned = 0x8001;
unsigned int shifted(unsigned int v) { return v >> 12; }
unsigned int quotient(void) { return both_words / 3 + words_turned % 7; }
int above(unsigned int v) { return v > 0x7FFF; }
int offset_digit(unsigned int v) { return '0' + (v >> 13); }

/* A shift in place of a register variable whose value is an argument:
   the variable's pair is saved while the argument is loaded and put back
   afterwards, which must not bring back the value before the shift. */
short shifted_words[3] = {1, 256, -12345};
unsigned char shifted_bytes[2] = {3, 0x81};
short shifted_argument(void)
{
  short x = shifted_words[0];
  show("shift_left_argument", x <<= 1);
  return x;
}
short shifted_right_argument(int i)
{
  short x = shifted_words[i];
  show("shift_right_argument", x >>= 3);
  show("shift_left_by_count", x <<= shifted_bytes[0]);
  return x;
}
unsigned char shifted_byte_argument(void)
{
  unsigned char c = shifted_bytes[1];
  show("shift_byte_argument", c <<= 2);
  return c;
}

/* An int or char changed by a floating value through a pointer: the sum,
   product or quotient is the floating one, taken before the conversion
   back (-1 + 0.75 is 0, not -1 + 0). */
float fractions[4] = {0.75f, -0.5f, 2.5f, 1.5f};
short through_pointer(short *p, int i)
{
  *p += fractions[i];
  return *p;
}
short through_pointers(short *p, signed char *c)
{
  *p = -3;
  *p *= fractions[0];
  *c = 7;
  *c /= fractions[3];
  *p -= 0.5;
  return *p * 100 + *c;
}
short minus_one = -1;
/* A floating constant from 2^31 up converted to unsigned long: a long
   cannot hold it, the unsigned long can. */
unsigned long top_constant(void) { return (unsigned long)4294967040.0; }
unsigned long above_longs = 3000000000.0;
unsigned long assigned_constant(void)
{
  unsigned long l = 2147483648.0f;
  return l + above_longs;
}
/* A byte divided through a pointer by a constant its type cannot hold:
   the quotient is taken in int (200 / -1 is -200, stored as 56). */
unsigned char unsigned_byte = 200;
signed char signed_byte = -100;
void divide_bytes(unsigned char *p, signed char *q)
{
  *p /= -1;
  *q %= 255;
}
void halve_negated(unsigned char *p) { *p /= -2; }
signed char byte = 3;

int main(void)
{
  show("shifted", shifted(both_words));
  show("quotient", quotient());
  show("above", above(words_turned));
  show("offset_digit", offset_digit(both_words));
  show("shifted_argument", shifted_argument());
  show("shifted_right_argument", shifted_right_argument(1));
  show("shifted_right_argument", shifted_right_argument(2));
  show("shifted_byte_argument", shifted_byte_argument());
  show("through_pointer", through_pointer(&minus_one, 0));
  minus_one = -1;
  show("through_pointer", through_pointer(&minus_one, 1));
  show("through_pointer", through_pointer(&minus_one, 2));
  show("through_pointers", through_pointers(&minus_one, &byte));
  divide_bytes(&unsigned_byte, &signed_byte);
  show("divide_bytes", unsigned_byte);
  show("divide_bytes", signed_byte);
  unsigned_byte = 201;
  halve_negated(&unsigned_byte);
  show("halve_negated", unsigned_byte);
  showx("top_constant", top_constant());
  showx("assigned_constant", assigned_constant());
  return 0;
}
