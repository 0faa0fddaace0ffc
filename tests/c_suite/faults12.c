/* A word, or a bit-field of more than eight bits, changed in place by a
   constant that leaves a byte alone, one small function each. */
#include "print.h"

/* The word's bytes are changed one at a time through HL: the byte read
   after HL was stepped is the high one, the one the store before it
   wrote. Taken for the byte before, the store of the field's high byte
   was thrown away as never read, or the read as a copy of what A
   already held. */
struct straddling { unsigned char a; unsigned lo : 7; unsigned f : 9; unsigned char b; };
struct twelve { unsigned char a; unsigned lo : 4; int f : 12; unsigned char b; };
struct fifteen { unsigned char a; unsigned lo : 1; unsigned f : 15; unsigned char b; };
unsigned vals[2] = {0, 0x1F0};
unsigned char seen;
void touch(void *p) { seen = *(unsigned char *)p; }

/* The word itself, the high byte alone changed. */
void word_changed(void)
{
  struct { unsigned char a; unsigned w; unsigned char b; } x = {0x5A, 0, 0xA5};
  touch(&x);
  x.w = vals[1];
  x.w ^= 0x300;
  show("word_changed", x.w);
  x.w = vals[1];
  x.w &= 0xFE7F;
  show("word_changed", x.w);
  show("  b", x.b);
}

void show_straddling(const char *name, struct straddling *x)
{
  show(name, x->f);
  show("  lo", x->lo);
  show("  a", x->a);
  show("  b", x->b);
}

void flipped(void)
{
  struct straddling x = {0x5A, 0x55, 0, 0xA5};
  touch(&x);
  x.f = vals[0];
  x.f ^= 2;
  show_straddling("flipped", &x);
}

void masked(void)
{
  struct straddling x = {0x5A, 0x55, 0, 0xA5};
  touch(&x);
  x.f = vals[1];
  x.f &= 0x7E;
  show_straddling("masked", &x);
}

void flipped_again(int i)
{
  struct straddling x = {0x5A, 0x2A, 0, 0xA5};
  touch(&x);
  x.f = vals[i];
  x.f ^= 0x80;
  x.f ^= 3;
  show_straddling("flipped_again", &x);
}

void signed_twelve(void)
{
  struct twelve x = {0x5A, 9, 0, 0xA5};
  touch(&x);
  x.f = vals[1];
  x.f ^= 0x40;
  show("signed_twelve", x.f);
  x.f = -(int)vals[1];
  x.f &= 0x3F;
  show("signed_twelve", x.f);
  show("  lo", x.lo);
  show("  b", x.b);
}

void fifteen_bits(void)
{
  struct fifteen x = {0x5A, 1, 0, 0xA5};
  touch(&x);
  x.f = vals[1];
  x.f ^= 0xC1;
  show("fifteen_bits", x.f);
  x.f = vals[1] | 0x7000;
  x.f &= 0x81;
  show("fifteen_bits", x.f);
  show("  lo", x.lo);
  show("  b", x.b);
}

int main(void)
{
  flipped();
  masked();
  flipped_again(0);
  flipped_again(1);
  signed_twelve();
  fifteen_bits();
  word_changed();
  return seen;
}
