/* A quotient or remainder assigned into an int or unsigned by a long
   constant the destination cannot hold: the operation is taken in long
   (x /= 40000L is 0 for any int x, x %= -3L keeps x's sign), never by the
   constant cut down to the destination's width; in a bit-field too. */
#include "print.h"

int ints[3] = {-30000, 30000, -7};
unsigned words[3] = {1, 5, 65534};

int int_quotient(int i) { int x = ints[i]; x /= 40000L; return x; }
int int_remainder(int i) { int x = ints[i]; x %= 40000L; return x; }
int int_by_wide(int i) { int x = ints[i]; x /= 65536L; return x; }
int int_negative(int i) { int x = ints[i]; x /= -40000L; return x; }
unsigned word_by_minus_one(int i) { unsigned x = words[i]; x /= -1L; return x; }
unsigned word_by_minus_two(int i) { unsigned x = words[i]; x /= -2L; return x; }
unsigned word_remainder(int i) { unsigned x = words[i]; x %= -3L; return x; }
struct fields { int f : 16; unsigned g : 16; } fields[3] = {{-30000, 1}, {30000, 5}, {-7, 65534}};

int field_quotient(int i) { struct fields t = fields[i]; t.f /= 40000L; return t.f; }
int field_remainder(int i) { struct fields t = fields[i]; t.f %= 40000L; return t.f; }
unsigned field_by_minus_two(int i) { struct fields t = fields[i]; t.g /= -2L; return t.g; }
unsigned field_word_remainder(int i) { struct fields t = fields[i]; t.g %= -3L; return t.g; }

int main(void)
{
  int i;
  for (i = 0; i < 3; i++) {
    show("int_quotient", int_quotient(i));
    show("int_remainder", int_remainder(i));
    show("int_by_wide", int_by_wide(i));
    show("int_negative", int_negative(i));
    show("word_by_minus_one", word_by_minus_one(i) & 0xFFFFu);
    show("word_by_minus_two", word_by_minus_two(i) & 0xFFFFu);
    show("word_remainder", word_remainder(i) & 0xFFFFu);
    show("field_quotient", field_quotient(i));
    show("field_remainder", field_remainder(i));
    show("field_by_minus_two", field_by_minus_two(i) & 0xFFFFu);
    show("field_word_remainder", field_word_remainder(i) & 0xFFFFu);
  }
  return 0;
}
