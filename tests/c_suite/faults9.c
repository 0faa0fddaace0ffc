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

int main(void)
{
  show("shifted", shifted(both_words));
  show("quotient", quotient());
  show("above", above(words_turned));
  show("offset_digit", offset_digit(both_words));
  return 0;
}
