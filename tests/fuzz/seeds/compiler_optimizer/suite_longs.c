/* Long and unsigned long operations: carries and borrows across the words,
   the bitwise operators, negation, increments through pointers and the
   comparisons whose words decide differently. */
/* Output of the suite's programs, through putchar: each check prints a line
   "name value". */
int putchar(int c);
void put_str(const char *s);
void put_ulong(unsigned long v);
void put_long(long v);
void show(const char *name, long v);
void showu(const char *name, unsigned long v);
void showx(const char *name, unsigned long v);


long a = 0x0000FFFFL, b = 1, m1 = -1, big = 0x00018000L, below = 0x00017FFFL;
long neg = -0x00018000L;
unsigned long ua = 0xFFFF0000UL, ub = 0x0000FFFFUL, uhi = 0x80000000UL;
long cells[3] = {0x00FFFFFFL, 0, -0x10000L};

long sum(long x, long y) { return x + y; }

void cmp(const char *name, long x, long y)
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

void ucmp(const char *name, unsigned long x, unsigned long y)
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

/* Compound assignments done by run-time routines, whose right operand is
   read through the same pointer as the target's address: the address must
   survive the read. */
struct pair { long a; long b; };
struct upair { unsigned long a; unsigned long b; };

long through_pointer(struct pair *p, int op)
{
  switch (op) {
  case 0: p->b += p->a; break;
  case 1: p->b -= p->a; break;
  case 2: p->b *= p->a; break;
  case 3: p->b /= p->a; break;
  case 4: p->b %= p->a; break;
  case 5: p->b &= p->a; break;
  case 6: p->b |= p->a; break;
  case 7: p->b ^= p->a; break;
  case 8: p->b <<= p->a; break;
  default: p->b >>= p->a; break;
  }
  return p->b;
}

/* The same through a pointer to the pointer: at the higher levels the
   pointer itself is read into the pair that steps. */
long through_handle(struct pair **pp, int op)
{
  switch (op) {
  case 0: (*pp)->b += (*pp)->a; break;
  case 1: (*pp)->b -= (*pp)->a; break;
  case 2: (*pp)->b *= (*pp)->a; break;
  case 3: (*pp)->b /= (*pp)->a; break;
  case 4: (*pp)->b %= (*pp)->a; break;
  case 5: (*pp)->b &= (*pp)->a; break;
  case 6: (*pp)->b |= (*pp)->a; break;
  case 7: (*pp)->b ^= (*pp)->a; break;
  case 8: (*pp)->b <<= (*pp)->a; break;
  default: (*pp)->b >>= (*pp)->a; break;
  }
  return (*pp)->b;
}

unsigned long through_upointer(struct upair *p, int op)
{
  switch (op) {
  case 0: p->b /= p->a; break;
  case 1: p->b %= p->a; break;
  default: p->b >>= p->a; break;
  }
  return p->b;
}

long in_array(long *v, int i, int j, int op)
{
  switch (op) {
  case 0: v[i] += v[j]; break;
  case 1: v[i] -= v[j]; break;
  case 2: v[i] *= v[j]; break;
  case 3: v[i] /= v[j]; break;
  case 4: v[i] %= v[j]; break;
  case 5: v[i] &= v[j]; break;
  case 6: v[i] |= v[j]; break;
  case 7: v[i] ^= v[j]; break;
  case 8: v[i] <<= v[j]; break;
  default: v[i] >>= v[j]; break;
  }
  return v[i];
}

void compound_through(void)
{
  static const char *const names[10] = {"+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};
  int op;
  for (op = 0; op < 10; ++op) {
    struct pair r, s, *q = &s;
    long v[3];
    /* No product leaves 32 bits, and no negative value is shifted left. */
    r.a = op >= 8 ? 5 : op >= 2 && op <= 4 ? 0x123 : 0x00012345L;
    r.b = op == 8 ? 0x00345678L : -0x00345678L;
    s = r;
    v[0] = 3;
    v[1] = op >= 8 ? 4 : op >= 2 && op <= 4 ? -0x123 : -0x00012345L;
    v[2] = 0x00345678L;
    put_str(names[op]);
    putchar(' ');
    showx("p->b", (unsigned long)through_pointer(&r, op));
    put_str(names[op]);
    putchar(' ');
    showx("(*pp)->b", (unsigned long)through_handle(&q, op));
    put_str(names[op]);
    putchar(' ');
    show("v[2]", in_array(v, 2, 1, op));
    show("v[1]", v[1]);
  }
  for (op = 0; op < 3; ++op) {
    struct upair u;
    u.a = op < 2 ? 0x00012345UL : 9;
    u.b = 0xF0345678UL;
    showx("unsigned p->b", through_upointer(&u, op));
  }
}

int main(void)
{
  long *p = cells;
  showx("a+b", a + b);
  showx("sum", sum(a, b));
  showx("0-b", 0 - b);
  showx("big-below", big - below);
  showx("below-big", below - big);
  showx("ua+ub", ua + ub);
  showx("ua+ub+1", ua + ub + b);
  showx("ua&ub", ua & ub);
  showx("ua|ub", ua | ub);
  showx("ua^uhi", ua ^ uhi);
  showx("~ua", ~ua);
  show("-neg", -neg);
  show("-m1", -m1);
  showx("!ua", !ua);
  showx("!(ua&ub)", !(ua & ub));
  p[0]++;
  p[1]--;
  ++p[2];
  showx("cells[0]", cells[0]);
  showx("cells[1]", cells[1]);
  showx("cells[2]", cells[2]);
  cmp("big:below", big, below);
  cmp("below:big", below, big);
  cmp("big:big", big, big);
  cmp("m1:b", m1, b);
  cmp("neg:m1", neg, m1);
  cmp("big:neg", big, neg);
  ucmp("ua:ub", ua, ub);
  ucmp("uhi:ub", uhi, ub);
  ucmp("ub:ub", ub, ub);
  ucmp("max:1", (unsigned long)m1, b);
  compound_through();
  return (int)(cells[2] >> 16) + 2;
}
