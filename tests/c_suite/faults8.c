/* Faults the random programs with floats and strings found, one small
   function each. */
#include "print.h"

/* An integer changed by a float through a pointer: the operation is taken
   in float and only its result is truncated (not the float first). */
void int_minus(int *p, float f) { *p -= f; }
void int_plus(int *p, float f) { *p += f; }
void char_times(signed char *p, float f) { *p *= f; }
void uchar_plus(unsigned char *p, float f) { *p += f; }
void long_plus(long *p, float f) { *p += f; }
void ulong_minus(unsigned long *p, float f) { *p -= f; }
void long_divide(long *p, float f) { *p /= f; }
void step_plus(int **p, float f) { *(*p)++ += f; }

/* A bit-field changed by a float, directly and through a pointer. */
struct fields { unsigned u9 : 9; signed s5 : 5; } fb = {300, -3};

void fields_by_float(struct fields *p, float f)
{
  p->u9 += f;
  p->s5 -= f;
}

/* A negative float above -1 converted to an unsigned type, folded at the
   levels that propagate constants: 0. */
unsigned long fold_unsigned(void)
{
  float x = -0.75f;
  return (unsigned long)x;
}

unsigned char fold_uchar(void)
{
  float x = -0.5f;
  return x;
}

/* Float constants from 2^31 up converted to unsigned long, folded where
   they are read. */
unsigned long initialised = 3000000000.0f;

unsigned long big_unsigned(void) { return (unsigned long)4294967040.0f; }

unsigned long half_way(void) { return (unsigned long)2147483648.0f; }

/* A long through a float and back: the float keeps 24 bits of it. */
long through_float(long x) { return (long)(float)x; }

long through_float_pointer(long *p)
{
  long y;
  y = (float)*p;
  return y;
}

/* A bit-field reached through an address with an effect, changed by a
   whole float: the field's own routine, the pointer stepped once. */
int field_step(struct fields *p)
{
  struct fields *q = p;
  (q++)->u9 += 2.0f;
  return (int)(q - p);
}

int main(void)
{
  int i = 1, arr[2] = {5, 9}, *p = arr;
  signed char c = 7;
  unsigned char uc = 200;
  long l = 1;
  unsigned long ul = 1000000;
  struct fields other = {7, 5};

  int_minus(&i, 0.5f);
  show("int_minus", i);
  i = -1;
  int_plus(&i, 0.5f);
  show("int_plus", i);
  i = 1;
  int_plus(&i, -0.75f);
  show("int_plus_negative", i);
  char_times(&c, 1.5f);
  show("char_times", c);
  c = -7;
  char_times(&c, 1.5f);
  show("char_times_negative", c);
  uchar_plus(&uc, -0.25f);
  show("uchar_plus", uc);
  long_plus(&l, -0.75f);
  show("long_plus", l);
  l = -100000;
  long_plus(&l, 0.5f);
  show("long_plus_negative", l);
  ulong_minus(&ul, 0.5f);
  showu("ulong_minus", ul);
  l = 7;
  long_divide(&l, 2.5f);
  show("long_divide", l);
  step_plus(&p, -0.5f);
  show("step_plus", arr[0]);
  show("step_plus_moved", p - arr);
  fb.u9 += -0.75f;
  fb.s5 -= -0.75f;
  show("field_plus", fb.u9);
  show("field_minus", fb.s5);
  fb.u9 *= 0.5f;
  show("field_times", fb.u9);
  fields_by_float(&other, 2.5f);
  show("field_pointer_plus", other.u9);
  show("field_pointer_minus", other.s5);
  showu("fold_unsigned", fold_unsigned());
  show("fold_uchar", fold_uchar());
  showu("initialised", initialised);
  showu("big_unsigned", big_unsigned());
  showu("half_way", half_way());
  l = -123456789L;
  show("through_float", through_float(l));
  l = 16777217L;
  show("through_float_pointer", through_float_pointer(&l));
  show("field_step", field_step(&other));
  show("field_step_value", other.u9);
  return 0;
}
