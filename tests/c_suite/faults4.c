/* Wrong values that random programs found, one small function each. */
#include "print.h"

/* A byte computed in its unsigned type under a conversion from the
   signed one: the conversion reads the byte as signed, also once the
   byte is known to be a constant (all ones here). */
unsigned char ones_source = 0xAA;
int ones_as_int(void) { return (signed char)(ones_source | 0xFF); }
long ones_as_long(void) { return (signed char)(ones_source | 0xFF); }
unsigned long ones_by(unsigned long d) { return (signed char)(ones_source | 0xFF) / d; }
int high_bit_as_int(void) { return (signed char)(ones_source | 0x80); }

/* x >>= n of a byte variable held in a register by a count that may be
   0: a count of 0 leaves the variable as it was. */
signed char bytes_to_shift[4] = {-1, -128, 7, 100};
unsigned shift_counts[4] = {0xff, 0x8000, 0x100, 1};
unsigned long divisors[4] = {15, 8, 6, 1};
int shift_by_count(unsigned char k)
{
  signed char x = bytes_to_shift[k & 3];
  unsigned n = shift_counts[k & 3];
  x %= (divisors[(k + 1) & 3] & 15) + 1;
  x >>= n & 15;
  return x;
}

/* A word register variable of the alternate set less a constant whose
   16 bits are all ones (a long -1 converted): the constant's negation
   in 16 bits is added. */
struct rec { unsigned char pad; signed char m; } rec;
unsigned long products[8];
int shifted[8];
void less_all_ones(signed char c, unsigned char u, int p, unsigned k)
{
  struct rec *q = &rec;
  unsigned char j;
  int x = shifted[(k + 3) & 7];
  p -= -1L;
  products[(k + 4) & 7] *= p;
  for (j = 0; j < 3; j++) {
    x >>= p & 15;
    q->m *= u;
  }
}

/* A pointer variable stepped by a record too long for INC (six bytes)
   while its old value is kept: the step is added in HL, so the old value
   waits in another pair. Here the old value is then the address of a
   bit-field that takes a long remainder. */
struct fields { signed s12:12; unsigned u9:9; unsigned u16:16; } fw[2];
long step_and_rem(long d)
{
  struct fields *p = fw;
  struct fields *t = p++;
  t->s12 = (long)t->s12 % d;
  return (p - fw) * 10000L + fw[0].s12;
}
long step_and_rem_assign(long d)
{
  struct fields *p = fw;
  struct fields *t = p++;
  t->s12 %= d;
  return (p - fw) * 10000L + fw[0].s12 + fw[0].u9;
}

/* One computed value within another: the address of a member of an
   array element is stored in one variable and the element's address in
   another, and a later statement reads the member again. Once the outer
   value became a read of its variable, its inner part was no longer
   there to be replaced. */
struct pair { unsigned char tag; unsigned char value; int word; } one = {1, 2, -300}, pairs[2] = {{3, 40}, {5, 60}};
signed char bytes[8] = {-1, -2, -3, -4, -5, -6, -7, -8};
long nested_copies(long n, long m, unsigned char k)
{
  struct pair *q = &one;
  struct pair *p = &pairs[k & 1];
  signed char b = bytes[(k + 3) & 7];
  signed char *pb = &b;
  unsigned char *pv = &pairs[k & 1].value;
  int *pw = &q->word;
  long *pn = &n;
  *pn = pairs[k & 1].value;
  return m + n * 1000 + *pv * 100000L + p->tag * 10 + *pb + *pw;
}

int main(void)
{
  show("ones_as_int", ones_as_int());
  show("ones_as_long", ones_as_long());
  showu("ones_by", ones_by(5));
  show("high_bit_as_int", high_bit_as_int());
  show("shift_by_count", shift_by_count(0));
  show("shift_by_count", shift_by_count(1));
  show("shift_by_count", shift_by_count(2));
  show("shift_by_count", shift_by_count(3));
  products[6] = 100000;
  shifted[5] = 0x7000;
  rec.m = 3;
  less_all_ones(-2, 3, 1, 2);
  show("less_all_ones", products[6]);
  show("less_all_ones", rec.m);
  fw[0].s12 = -100;
  show("step_and_rem", step_and_rem(7));
  fw[0].s12 = 2047;
  fw[0].u9 = 300;
  show("step_and_rem_assign", step_and_rem_assign(-1000L));
  show("nested_copies", nested_copies(7, 100000000L, 0));
  show("nested_copies", nested_copies(-7, -5, 1));
  return 0;
}
