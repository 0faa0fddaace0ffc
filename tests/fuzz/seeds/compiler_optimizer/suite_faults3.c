/* Wrong values that random statement programs found, one small function
   each. */
/* Output of the suite's programs, through putchar: each check prints a line
   "name value". */
int putchar(int c);
void put_str(const char *s);
void put_ulong(unsigned long v);
void put_long(long v);
void show(const char *name, long v);
void showu(const char *name, unsigned long v);
void showx(const char *name, unsigned long v);


/* x /= c and x %= c with an unsigned constant c are taken unsigned, as
   with any unsigned value: a negative x is first a large unsigned one. */
int int_rem_unsigned(int p)
{
  p %= 16u;
  return p;
}
int int_quot_unsigned(int p)
{
  p /= 16u;
  return p;
}
long long_quot_unsigned(long p)
{
  p /= 16ul;
  return p;
}
int char_rem_unsigned(signed char p)
{
  p %= 10u;
  return p;
}
/* A signed constant or a wider signed type keeps the signed operation. */
long long_by_signed(long p)
{
  p /= 16u;
  p %= 7;
  return p;
}

/* The same through an address computed once (a member reached through a
   pointer, an array element, a static member): the object is read once,
   the operation taken in the common type. */
struct cell { signed char m; int w; };
struct cell cells[3];
static struct cell one;
long through_address(struct cell *q, unsigned u, int k)
{
  q->m %= (u & 15) + 1;
  cells[k].w /= u;
  one.m %= (u & 15) + 1;
  cells[k + 1].m /= u;
  return q->m * 1000000L + cells[k].w * 10L + one.m * 10000000L + cells[k + 1].m;
}

/* With a long on either side through an address: a byte or a word by a
   long, a variable or a call (the divisor is pushed first, the object
   waits in a place the long routine keeps), a long by an unsigned long
   (taken unsigned). */
struct wide { signed char b; unsigned char ub; int w; unsigned uw; };
struct wide wides[2];
long long_of(long x) { return x; }
void by_long(struct wide *q, long l, unsigned long ul, int k)
{
  q->b /= l;
  q->ub %= long_of(-7);
  wides[k].w /= ul;
  wides[k].uw /= long_of(-3);
}
long longs[3];
void long_through_address(long *q, unsigned long ul, int k)
{
  *q %= ul;
  longs[k] /= ul;
  longs[k + 1] /= 16ul;
}

/* A register variable divided by a value computed from itself: the
   library call pushes the variable's register aside, and the new value
   must stay in it. */
int rem_by_itself(int k)
{
  int l = k + 3;
  l %= (l & 15) + 1;
  return l;
}

/* A word member of a static structure plus a small constant: the carry
   reaches the high byte by ADC, not by INC at a direct address. */
struct carry { char pad; int m; } carried;
void add_small(void)
{
  carried.m += 5;
}

/* A variable or-ed with itself after a compound store through an
   address: a copy of its value in DE is read by both operands, so the
   first may not take it into HL by EX DE,HL. */
unsigned sums[2];
int words[2];
unsigned char bytes[2];
unsigned or_itself(int p, unsigned q, unsigned char k)
{
  int l = words[k];
  unsigned char c = bytes[k];
  sums[k] += l | c;
  l |= l;
  return c + l;
}

/* A register variable multiplied while a copy of its value waits in
   another register: the product goes into the variable's own register,
   whichever copy came back from the spill. */
struct narrow { unsigned char pad; unsigned char u; long l; } narrow;
int factors[2];
unsigned masks[2];
unsigned mul_by_narrowed(unsigned char k)
{
  int a = factors[k];
  unsigned b = masks[k];
  b &= a;
  a *= narrow.u | narrow.l;
  return a + b;
}

/* A byte multiplied on the HD64180 (MLT) beside a byte parameter kept in
   the other half of the variable's pair: the parameter, pushed with the
   pair, was popped back over the product. */
unsigned char bytes8[8];
unsigned uwords8[8];
unsigned char ored;
unsigned mul_beside_parameter(unsigned char k)
{
  unsigned char l = bytes8[(k + 3) & 7];
  l *= uwords8[(k + 2) & 7] | ored;
  return l;
}

/* A word of the alternate set (-ua) less a constant: the constant is
   negated in 16 bits, and an address is subtracted as it stands. */
int alt_words[8];
long alt_mask;
int alt_table[4];

int minus_minus_one(unsigned char k)
{
  unsigned char j;
  int l = alt_words[(k + 3) & 7];
  for (j = 0; j < 3; j++) l &= alt_mask;
  l -= -1;
  return l;
}

int minus_address(unsigned char k)
{
  unsigned char j;
  int l = alt_words[(k + 3) & 7];
  for (j = 0; j < 3; j++) l &= alt_mask;
  l -= (int)&alt_table[1];
  return l + (int)&alt_table[0];
}

/* A bit-field divided by a long: the value is taken in the field's type. */
struct fields { unsigned u9 : 9; signed s12 : 12; } fields;

void divide_fields(struct fields *p, long d)
{
  p->u9 /= d;
  fields.s12 %= d;
}

/* A bit-field's quotient and remainder are taken in the common type of
   the field's value and the divisor (unsigned long, long or unsigned int)
   and converted back to the field; the value of the assignment is the
   field's new value. */
struct wide_fields { signed s12 : 12; unsigned u9 : 9; } wide[2];

long field_by_ulong(struct wide_fields *p, unsigned long d) { p->s12 /= d; return p->s12; }
long field_rem_ulong(struct wide_fields *p, unsigned long d) { return p->s12 %= d; }
long field_by_long(int i, long d) { wide[i].s12 /= d; return wide[i].s12; }
long field_rem_long(long d) { wide[0].u9 %= d; return wide[0].u9; }
long field_by_uint(struct wide_fields *p, unsigned d) { p->s12 /= d; return p->s12; }
long field_rem_uint(struct wide_fields *p, unsigned d) { p->s12 %= d; return p->s12; }
long field_by_unsigned_constant(struct wide_fields *p) { p->s12 /= 9u; return p->s12; }
/* A field that reads as unsigned int keeps its routines for an int. */
struct word_field { unsigned u16 : 16; } word_field;
long field_rem_int(struct word_field *p, int d) { p->u16 %= d; return p->u16; }
/* An address with an effect of its own is computed once. */
int steps;
struct wide_fields *step_field(void) { steps++; return &wide[1]; }
long field_through_call(unsigned long d) { step_field()->s12 /= d; return wide[1].s12 * 10L + steps; }
long field_by_stepped(long d)
{
  struct wide_fields *p = wide;
  (p++)->s12 %= d;
  return (p - wide) * 10000L + wide[0].s12;
}

/* A byte variable in a half of IX or IY (-uu) shifted by a count that is
   0 at run time keeps its value. */
signed char shifted8[8] = {0, 1, -1, 7, 127, -128, -100, 85};
unsigned counts[8] = {0, 1, 0xff, 0x100, 0x7fff, 0x8000, 0xffff, 0x1234};

long shift_by_none(signed char p, unsigned char q, unsigned char k)
{
  unsigned char j;
  signed char l = shifted8[(k + 3) & 7];
  unsigned char *r = &q;
  for (j = 0; j < 3; j++) l >>= ((*r | counts[(k + 1) & 7]) & 15);
  for (j = 0; j < 3; j++) l += (signed char)-0x80;
  return (long)l + (long)p;
}

/* A word read through a pointer kept in the alternate set, ORed with a
   byte, and the result ORed back through the same pointer: the read
   stepped the main-set copy of the pointer to the high byte, and the
   store went through the stepped copy, one byte too far. */
struct held { unsigned char pad; signed char b; unsigned char u; int i; unsigned w; long l; } held;
signed char offsets[2];
unsigned long flips[2];
unsigned long or_through_pointer(unsigned long p, unsigned char k)
{
  struct held *q = &held;
  signed char b = offsets[k];
  unsigned long x = flips[k];
  unsigned *r = &q->w;
  *r |= *r | q->u;
  q->l ^= x;
  q->w++;
  return b + p;
}

/* A byte register variable in a half of IX or IY shifted by a count
   that may be 0 (-uu): a count of 0 skipped the loop and its load of A,
   and the store back after the loop wrote whatever A held. */
unsigned long half_counts[2];
signed char shifted;
unsigned char divisor;
unsigned shift_in_half(unsigned char k)
{
  unsigned char l = bytes8[(k + 3) & 7];
  l <<= half_counts[k] & 15;
  shifted *= l;
  l %= (divisor & 15) + 1;
  return l;
}

/* A signed byte made unsigned, its bits all known ((unsigned char)(p | -1)),
   widened for a long quotient: the constant it became was widened as the
   signed byte it had been, -1 instead of 255. */
long wide_mask = 0xFFFF;
long unsigned_byte_quotient(signed char p)
{
  return (unsigned char)(p | (signed char)-1) / ((~wide_mask & 15) + 1);
}

int main(void)
{
  show("int_rem_unsigned", int_rem_unsigned(-1) * 100 + int_rem_unsigned(37));
  show("int_quot_unsigned", int_quot_unsigned(-1));
  show("long_quot_unsigned", long_quot_unsigned(-1L));
  show("char_rem_unsigned", char_rem_unsigned(-1) * 100 + char_rem_unsigned(-128));
  show("long_by_signed", long_by_signed(-100L));
  cells[0].m = -1;
  cells[1].w = -8;
  cells[2].m = -128;
  one.m = -3;
  show("through_address", through_address(&cells[0], 4, 1));
  wides[0].b = -100;
  wides[0].ub = 200;
  wides[1].w = -1;
  wides[1].uw = 60000u;
  by_long(&wides[0], 258, 16, 1);
  show("by_long", wides[0].b * 1000L + wides[0].ub);
  show("by_long", wides[1].w);
  showu("by_long", wides[1].uw);
  longs[0] = -100;
  longs[1] = -1;
  longs[2] = -16;
  long_through_address(&longs[0], 16, 1);
  show("long_through_address", longs[0]);
  show("long_through_address", longs[1]);
  show("long_through_address", longs[2]);
  show("rem_by_itself", rem_by_itself(20));
  carried.m = 255;
  add_small();
  show("add_small", carried.m);
  words[1] = 0x100;
  bytes[1] = 0x80;
  sums[1] = 1;
  show("or_itself", or_itself(0, 0, 1));
  show("or_itself", sums[1]);
  factors[1] = 7;
  masks[1] = 0xF0F3;
  narrow.u = 3;
  narrow.l = 0x10004;
  show("mul_by_narrowed", mul_by_narrowed(1));
  bytes8[4] = 7;
  uwords8[3] = 0x150;
  ored = 3;
  show("mul_beside_parameter", mul_beside_parameter(1));
  alt_words[4] = 0x1234;
  alt_mask = 0x1FF0F;
  show("minus_minus_one", minus_minus_one(1));
  show("minus_address", minus_address(1));
  fields.u9 = 300;
  fields.s12 = -1460;
  divide_fields(&fields, 7L);
  show("divide_fields", fields.u9);
  show("divide_fields", fields.s12);
  wide[1].s12 = -100;
  show("field_by_ulong", field_by_ulong(&wide[1], 7));
  wide[1].s12 = -100;
  show("field_rem_ulong", field_rem_ulong(&wide[1], 7));
  wide[1].s12 = -100;
  show("field_by_long", field_by_long(1, 65543L));
  wide[1].s12 = -100;
  show("field_by_long", field_by_long(1, -3L));
  wide[0].u9 = 300;
  show("field_rem_long", field_rem_long(65543L));
  wide[1].s12 = -100;
  show("field_by_uint", field_by_uint(&wide[1], 9));
  wide[1].s12 = 100;
  show("field_by_uint", field_by_uint(&wide[1], 9));
  wide[1].s12 = -100;
  show("field_rem_uint", field_rem_uint(&wide[1], 9));
  wide[1].s12 = -100;
  show("field_by_unsigned_constant", field_by_unsigned_constant(&wide[1]));
  wide[1].s12 = -100;
  show("field_through_call", field_through_call(7));
  wide[0].s12 = -100;
  show("field_by_stepped", field_by_stepped(65543L));
  word_field.u16 = 58221u;
  show("field_rem_int", field_rem_int(&word_field, 5));
  show("shift_by_none", shift_by_none(0, 0, 7));
  show("shift_by_none", shift_by_none(-1, 3, 6));
  held.w = 0x1200;
  held.u = 0xAA;
  flips[1] = 0x30001;
  offsets[1] = -2;
  show("or_through_pointer", or_through_pointer(0x10, 1));
  showx("or_through_pointer", held.w);
  showx("or_through_pointer", held.l);
  bytes8[3] = 7;
  bytes8[4] = 45;
  half_counts[0] = 2;
  half_counts[1] = 0x10;
  shifted = 3;
  divisor = 0x17;
  show("shift_in_half", shift_in_half(0));
  show("shift_in_half", shift_in_half(1));
  show("shift_in_half", shifted);
  show("unsigned_byte_quotient", unsigned_byte_quotient(5));
  return 0;
}
