/* Faults the random programs with struct members found, one small
   function each. */
#include "print.h"

/* A struct copied between elements of an array of structs whose size is
   no power of two, both indexed at run time: the destination's address
   waits while the source's index is multiplied, which needs the
   destination's register too. */
struct seven { unsigned char b; int c; long d; };
struct three { char a[3]; };
struct holder { char x; struct seven in; struct seven arr[3]; struct three t[3]; };
struct seven sevens[4] = {{1, -2, 300000L}, {4, 5, -6L}, {7, 8, 9L}, {10, 11, 12L}};

long copy_elements(int i, int j)
{
  sevens[i] = sevens[j];
  return sevens[i].b + sevens[i].c + sevens[i].d;
}

long copy_next(struct seven *p, int i)
{
  p[i + 1] = p[i];
  return p[i + 1].d - p[i + 1].c;
}

long copy_members(struct holder *p, int i)
{
  p->in.b = 200;
  p->in.c = -3;
  p->in.d = 100000L;
  p->arr[i] = p->in;
  (*p).arr[i + 1] = (*p).arr[i];
  p->t[i].a[2] = 'q';
  p->t[i + 1] = p->t[i];
  return p->arr[i + 1].b + p->arr[i + 1].c + p->arr[i + 1].d + p->t[i + 1].a[2];
}

/* A byte widened and ORed with a value known to be 0, then a long taken
   from it: the OR goes, and so the carry it would clear must not be what
   the subtraction starts with. */
struct signed_byte { unsigned char pad; signed char m; } negative = {5, -100};
long or_nothing_less(unsigned short flag, long l)
{
  return (long)(unsigned short)((unsigned short)negative.m | (int)(flag && 0)) - l;
}

signed char bytes[8] = {0, 1, -1, 7, 127, -128, -100, 85};
unsigned char ubytes[8] = {0, 1, 2, 0x7f, 0x80, 0xff, 0xaa, 13};
int words[8] = {0, 1, -1, 255, 256, 32767, -32768, -12345};
unsigned uwords[8] = {0, 1, 0xff, 0x100, 0x7fff, 0x8000, 0xffff, 0x1234};
long longs[8] = {0, 1, -1, 65535, 65536, 0x7fffffff, -0x7fffffff - 1, -123456789};
unsigned long ulongs[8] = {0, 1, 0xffff, 0x10000, 0x7fffffff, 0x80000000, 0xffffffff, 0x12345678};
float floats[8] = {0, 1, -1, 3, 100, -7, 65536, 1000000};
long wide = 0xffffL;
unsigned char small = 0x7f;
/* A byte of a register variable set aside while the other operand of an
   AND is addressed, then brought back by a POP into the other half of
   the pair that holds the shift count: the count was lost (the locals
   only take the registers). */
unsigned spilled_byte(signed char b, unsigned char u, int i, unsigned w, long l, unsigned long ul, float f, unsigned char k)
{
  signed char lb = bytes[(k + 3) & 7];
  unsigned char lu = ubytes[(k + 3) & 7];
  int li = words[(k + 3) & 7];
  unsigned lw = uwords[(k + 3) & 7];
  long ll = longs[(k + 3) & 7];
  unsigned long lul = ulongs[(k + 3) & 7];
  float lf = floats[(k + 3) & 7];
  return (int)((float)wide != (float)100) ? (unsigned)((int)(unsigned char)(b & li) << ((int)(small < 3) & 15)) : 0;
}
/* The same with a byte temporary: x & y waits in B while y + x is worked
   out, and a copy of x brought back by POP BC took B too. */
unsigned long bytes_equal(int x, signed char y) { return (unsigned char)(y + x) == (unsigned char)(x & y); }

/* A pointer that lives in the alternate set, read twice as a long for the
   pushed arguments of one call: its copy in a main pair became the first
   long's low word and was then taken for the pointer again (the other
   pointers only take the registers). */
unsigned long twice_long = 0x12345678L;
unsigned twice_words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
unsigned twice_stored[8];
unsigned long xor_next(unsigned long a, unsigned long b) { return a ^ (b + 1); }
unsigned read_twice(unsigned char k)
{
  unsigned *p = &twice_words[k & 3];
  unsigned *q = &twice_words[(k + 1) & 7];
  unsigned long *r = &twice_long;
  twice_stored[k & 7] = xor_next(*r, *r);
  return p[0] + p[1] + p[2] + p[3] + *q;
}

/* A word read through a pointer parameter kept in a register pair: the
   pair was stepped to the high byte and never stepped back, so the store
   through the pointer and every later round used the next address. */
int word_sum;
int word_target = 7;
void word_through_pair(int *q)
{
  int n;
  for (n = 0; n < 10; n++) {
    word_sum += *q;
    *q = n;
  }
}

int main(void)
{
  unsigned char i;
  struct holder h;
  show("copy_elements", copy_elements(2, 0));
  show("copy_elements_back", copy_elements(1, 3));
  show("copy_next", copy_next(sevens, 1));
  show("copy_next_shown", sevens[2].b * 1000L + sevens[2].c);
  show("copy_members", copy_members(&h, 0));
  show("copy_members_at_1", copy_members(&h, 1));
  show("or_nothing_less", or_nothing_less(3, -1));
  show("or_nothing_less_one", or_nothing_less(0, 1));
  for (i = 0; i < 8; i++)
    show("spilled_byte", spilled_byte(bytes[i], ubytes[(i + 1) & 7], words[(i + 2) & 7], uwords[(i + 3) & 7],
                                      longs[(i + 4) & 7], ulongs[(i + 5) & 7], floats[(i + 6) & 7], 7 - i));
  show("bytes_equal", bytes_equal(-1, 0));
  show("bytes_equal_same", bytes_equal(0x100, 0));
  show("read_twice", read_twice(3));
  showx("read_twice_stored", twice_stored[3]);
  word_through_pair(&word_target);
  show("word_through_pair", word_sum);
  show("word_through_pair_target", word_target);
  return 0;
}
