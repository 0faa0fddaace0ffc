/* Float arithmetic, rounding, comparisons and the conversions to and from
   the integer types. The bits of a result are printed where its rounding
   matters; zero and tiny results come back as +0.0. */
/* Output of the suite's programs, through putchar: each check prints a line
   "name value". */
int putchar(int c);
void put_str(const char *s);
void put_ulong(unsigned long v);
void put_long(long v);
void show(const char *name, long v);
void showu(const char *name, unsigned long v);
void showx(const char *name, unsigned long v);


/* Storing through f and reading u yields the float's raw representation; this relies on unsigned
   long being as wide as float. In IEEE single format, 1.5 reads back as 0x3FC00000. */
union bits { float f; unsigned long u; } image;

/* These objects are external and not const, so functions have to load the operands at run time
   unless the compiler can prove that nothing changed them. */
float f15 = 1.5f, f225 = 2.25f, f01 = 0.1f, f02 = 0.2f, f1 = 1.0f, f3 = 3.0f;
float f10 = 10.0f, f2p24 = 16777216.0f, fm275 = -2.75f, f2999 = 2.999f;
float f40000 = 40000.5f, f1e9 = 1e9f, f3e9 = 3e9f, tiny = 1e-30f, small = 1e-10f;
float zero = 0.0f, mhalf = -0.5f, quarter = 0.25f;
int im1 = -1, i1000 = 1000;
unsigned u40000 = 40000u;
long l16777217 = 16777217L, l16777219 = 16777219L, lm5 = -5L;
unsigned long ul3g = 3000000000UL;

void bits(const char *name, float f)
{
  image.f = f;
  showx(name, image.u);
}

/* Six fixed columns, one per operator, so that operators which contradict each other show up. A
   smaller x gives "<l-!--", equal values give "-l=-g-" and a larger x gives "---!g>". */
void fcmp(const char *name, float x, float y)
{
  put_str(name);
  putchar(' ');
  putchar(x < y ? '<' : '-');
  putchar(x <= y ? 'l' : '-');
  putchar(x == y ? '=' : '-');
  putchar(x != y ? '!' : '-');
  putchar(x >= y ? 'g' : '-');
  putchar(x > y ? '>' : '-');
  putchar('\n');
}

/* Compound assignments whose right operand is read through the same
   pointer as the target's address. */
struct fpair { float a; float b; };

/* Any op outside 0 to 2 divides. With a = 1.5 and b = 2.25 the four results are 3.75, 0.75, 3.375
   and 1.5; a is never written. */
float through_pointer(struct fpair *p, int op)
{
  switch (op) {
  case 0: p->b += p->a; break;
  case 1: p->b -= p->a; break;
  case 2: p->b *= p->a; break;
  default: p->b /= p->a; break;
  }
  return p->b;
}

/* Has one more level of indirection than through_pointer, but from equal starting values it must
   return the same bits. */
float through_handle(struct fpair **pp, int op)
{
  switch (op) {
  case 0: (*pp)->b += (*pp)->a; break;
  case 1: (*pp)->b -= (*pp)->a; break;
  case 2: (*pp)->b *= (*pp)->a; break;
  default: (*pp)->b /= (*pp)->a; break;
  }
  return (*pp)->b;
}

float in_array(float *v, int i, int j, int op)
{
  switch (op) {
  case 0: v[i] += v[j]; break;
  case 1: v[i] -= v[j]; break;
  case 2: v[i] *= v[j]; break;
  default: v[i] /= v[j]; break;
  }
  return v[i];
}

void compound_through(void)
{
  static const char *const names[4] = {"p->b+=p->a", "p->b-=p->a", "p->b*=p->a", "p->b/=p->a"};
  static const char *const cells[4] = {"v[2]+=v[1]", "v[2]-=v[1]", "v[2]*=v[1]", "v[2]/=v[1]"};
  int op;
  for (op = 0; op < 4; ++op) {
    struct fpair r, s, *q = &s;
    float v[3];
    /* The operands are set again on each pass because the calls below overwrite r.b, s.b and v[2]. */
    r.a = f15;
    r.b = f225;
    v[0] = f3;
    v[1] = fm275;
    v[2] = f10;
    /* The copy has to precede through_pointer, which changes r; through_handle then works on
       untouched values through q. */
    s = r;
    bits(names[op], through_pointer(&r, op));
    bits("(*pp)->b", through_handle(&q, op));
    bits(cells[op], in_array(v, 2, 1, op));
    /* The right operand must still be -2.75 after the compound assignment. */
    bits("v[1]", v[1]);
  }
}

int main(void)
{
  float p = f15 * f225;
  /* i1000 is converted to float before multiplying, so 3.375 * 1000 gives 3375. */
  show("(int)(1.5*2.25*1000)", (int)(p * i1000));
  bits("1.5*2.25", p);
  bits("0.1+0.2", f01 + f02);
  bits("1/3", f1 / f3);
  bits("10-0.1", f10 - f01);
  /* From 2^24 on, neighbouring floats are 2 apart, so the exact sum 16777217 is a tie; rounding to
     even gives 16777216. */
  bits("2^24+1", f2p24 + f1);
  bits("-1.5-2.25", -f15 - f225);
  bits("0*-1", zero * (float)im1);
  bits("0.1-0.1", f01 - f01);
  bits("tiny*small", tiny * small);
  bits("1/0", f1 / zero);
  bits("-1/0", (float)im1 / zero);
  bits("(float)-1", (float)im1);
  bits("(float)40000u", (float)u40000);
  bits("(float)16777217L", (float)l16777217);
  /* Another tie, between 16777218 and 16777220, but here the even choice is the upper one, unlike
     16777217 above. */
  bits("(float)16777219L", (float)l16777219);
  bits("(float)-5L", (float)lm5);
  bits("(float)3000000000UL", (float)ul3g);
  /* Conversion to an integer drops the fraction towards zero: -2 here, and 2 for 2.999 below. */
  show("(long)-2.75", (long)fm275);
  show("(int)2.999", (int)f2999);
  showu("(unsigned)40000.5", (unsigned)f40000);
  show("(long)1e9", (long)f1e9);
  /* 3e9 is above the largest signed 32-bit value, so the conversion has to be truly unsigned. */
  showu("(unsigned long)3e9", (unsigned long)f3e9);
  show("(char)(1.5*2.25)", (char)p);
  fcmp("-0.5:0.25", mhalf, quarter);
  fcmp("0.25:-0.5", quarter, mhalf);
  fcmp("-0.5:-0.5", mhalf, mhalf);
  fcmp("-1.5:-0.5", -f15, mhalf);
  /* Zeros compare equal whatever their sign, so this gives the equal pattern. */
  fcmp("0:0*-1", zero, zero * (float)im1);
  compound_through();
  /* Division groups from the left: 1e9 / 1000 / 1000 makes the exit value 1000. */
  return (int)(f1e9 / (float)i1000 / (float)i1000);
}
