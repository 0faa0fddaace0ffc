/* Variables and parameters that the high levels keep in registers: a byte
   stored through a pointer parameter, a sum over an array, a parameter
   that arrives on the stack, a loop whose calls need DE, and a product
   whose factors go through the variable's register. */
/* Output of the suite's programs, through putchar: each check prints a line
   "name value". */
int putchar(int c);
void put_str(const char *s);
void put_ulong(unsigned long v);
void put_long(long v);
void show(const char *name, long v);
void showu(const char *name, unsigned long v);
void showx(const char *name, unsigned long v);


typedef enum { red, green, blue } colour;
int pick(colour c) { return c == green; }

void paint(colour v, colour *r)
{
  *r = v;
  if (!pick(v)) *r = blue;
}

int a[4] = {3, -5, 700, 12};
int sum(void)
{
  int i, s = 0;
  for (i = 0; i < 4; i++) s = s + a[i];
  return s;
}

signed char c8[8] = {0, 1, -1, 7, 127, -128, -100, 85};
int seventh(signed char p, unsigned char q, int r, unsigned u, long l, unsigned long m, unsigned char k)
{
  signed char x = c8[(k + 3) & 7];
  return x + p + q;
}

unsigned char got[8];
unsigned char two(signed char p, unsigned char q, int r, unsigned u, long l, unsigned long m, unsigned char k)
{
  return 2;
}
int calls(void)
{
  unsigned char i;
  int t = 0;
  for (i = 0; i < 8; i++) {
    got[i] = two(c8[i & 7], i, i + 1, i + 2, (long)i, (unsigned long)i, (unsigned char)(7 - i));
    t += got[i];
  }
  return t;
}

typedef signed char i8; typedef unsigned char u8; typedef int i16; typedef unsigned u16;
typedef long i32; typedef unsigned long u32;
i8 a_i8[8] = {0, 1, -1, 7, 127, -128, -100, 85};
u8 a_u8[8] = {0, 1, 2, 127, 128, 255, 170, 13};
i16 a_i16[8] = {0, 1, -1, 255, 256, 32767, -32767 - 1, -12345};
u16 a_u16[8] = {0, 1, 255, 256, 32767, 32768u, 65535u, 0x1234};
i32 a_i32[8] = {0, 1, -1, 65535L, 65536L, 2147483647L, -2147483647L - 1, -123456789L};
u32 a_u32[8] = {0, 1, 65535UL, 65536UL, 2147483647UL, 2147483648UL, 4294967295UL, 0x12345678UL};
struct rec { u8 pad; i8 m_i8; u8 m_u8; i16 m_i16; u16 m_u16; i32 m_i32; u32 m_u32; } s = {5, -100, 170, -32767 - 1, 65535u, -2147483647L - 1, 4294967295UL};
u16 mask(i8 p_i8, u8 p_u8, i16 p_i16, u16 p_u16, i32 p_i32, u32 p_u32, u8 k)
{
  struct rec *q = &s;
  i8 l_i8 = a_i8[(k + 3) & 7];
  u8 l_u8 = a_u8[(k + 3) & 7];
  i16 l_i16 = a_i16[(k + 3) & 7];
  u16 l_u16 = a_u16[(k + 3) & 7];
  i32 l_i32 = a_i32[(k + 3) & 7];
  u32 l_u32 = a_u32[(k + 3) & 7];
  return (u16)0x100 & (u16)(p_i8 * s.m_u16);
}

/* Parameters that stay in the register they arrive in (DE, E and BC),
   with calls and a structure copy while they are live. */
struct node { struct node *next; int v; char tag; };
struct node n3 = {0, 30, 'c'}, n2 = {&n3, 20, 'b'}, n1 = {&n2, 10, 'a'}, spare;
int visits;
void visit(struct node *q) { visits += q->v; }
int walk(struct node *p)
{
  int t = 0;
  spare = *p;
  while (p) {
    visit(p);
    t += p->v + spare.v;
    p = p->next;
  }
  return t;
}
int above(unsigned char limit, const unsigned char *v)
{
  int n = 0;
  unsigned char i;
  for (i = 0; i < 8; i++)
    if (v[i] > limit) n++;
  return n;
}

/* A function of its own module's bank whose last act is a call into
   another bank. */
int counter;
void step(void) { counter = counter * 3 + 1; }
static void twice_step(void) { step(); step(); }
void steps(void) { twice_step(); step(); }

/* A local in DE pushed aside for the last call of one branch, while the
   other branch pushes it aside too: the two POPs end alike. */
struct rr { struct rr *next; char d; char e; int x; int y; };
struct rr ra, rb;
struct rr *rglob = &ra, *rglob2 = &ra;
void radd(int v, int w, int *p) { *p = v + w; }
void shared_pop(void)
{
  struct rr *p = rglob2;
  struct rr *n = p->next;
  n->x = 1;
  p->x = 3;
  if (n->d == 0) {
    n->x = 6;
    n->next = rglob->next;
    radd(n->x, 10, &n->x);
  } else
    *p = *p->next;
}

/* A local pointer kept in DE while HL carries other pointers between its
   accesses: each access reaches the local's own object. */
i8 r1 = 5, r2 = 9, *rp = &r1, *rq = &r2;
void between(void)
{
  i8 *p = rp;
  ++*p;
  r2 = *rq;
  ++*p;
  r2 += *rq;
  --*p;
}

/* Word variables that the high levels keep in registers, multiplied,
   divided and shifted in place each by the forms of its register. */
i16 quotients(i16 a, i16 b)
{
  i16 x = a, y = b, z = a - b;
  u16 u = 60000u;
  i16 k;
  for (k = 1; k < 6; k++) {
    x /= k;
    y %= k + 3;
    z *= k;
    u /= (u16)k;
    x += y;
    u %= 40000u;
  }
  return x + y + z + (i16)(u & 0x7FFF);
}

i16 shifted(i16 a, u16 b, u8 n)
{
  i16 x = a, y = -a;
  u16 u = b, w = b + 1;
  u8 k;
  for (k = 0; k < 3; k++) {
    x <<= 1;
    y >>= 2;
    u >>= 8;
    w <<= 9;
    x >>= n;
    u <<= n;
    y <<= 4;
    w >>= 1;
    x += u + w + y;
  }
  return x + y + (i16)(u ^ w);
}

/* Bytes kept in registers multiplied by a variable: on the HD64180 by MLT
   on the pair of the variable's register. */
u8 mg = 7;
u8 products(u8 a, u8 b)
{
  u8 x = a, y = b, k;
  for (k = 0; k < 4; k++) {
    y *= mg;
    y += 3;
    x *= y;
    mg += x;
  }
  return x + y;
}

/* Three bytes multiplied among themselves: on the HD64180 with the
   alternate set two of them share a pair there, one waiting while the
   other is multiplied, and one is squared. */
u8 mh = 5;
u8 pair_products(u8 a, u8 b, u8 c)
{
  u8 x = a, y = b, z = c, k;
  for (k = 0; k < 5; k++) {
    y *= mg;
    z *= y;
    x *= z;
    mg += x;
    z += 1;
    y ^= mh;
    x *= x;
  }
  return x + y + z;
}

int main(void)
{
  colour c = red;
  unsigned char k;
  paint(green, &c);
  show("paint green", c);
  paint(red, &c);
  show("paint red", c);
  show("sum", sum());
  for (k = 0; k < 3; k++) show("seventh", seventh(-2, 4, 0, 0, 0L, 0UL, k));
  show("calls", calls());
  for (k = 0; k < 8; k++)
    showu("mask", mask(a_i8[k], a_u8[(k + 1) & 7], a_i16[(k + 2) & 7], a_u16[(k + 3) & 7], a_i32[(k + 4) & 7],
                       a_u32[(k + 5) & 7], (u8)(7 - k)));
  show("walk", walk(&n1));
  show("visits", visits);
  show("above", above(100, a_u8));
  show("above", above(0, a_u8));
  steps();
  show("steps", counter);
  ra.next = &rb;
  shared_pop();
  show("shared pop", rb.x);
  between();
  show("between r1", r1);
  show("between r2", r2);
  show("quotients", quotients(1234, -77));
  show("quotients", quotients(-32000, 1000));
  show("shifted", shifted(1234, 0xBEEF, 3));
  show("shifted", shifted(-5, 0x8001, 0));
  show("products", products(5, 11));
  show("products", products(200, 3));
  mg = 7;
  show("pair_products", pair_products(5, 11, 3));
  show("pair_products", pair_products(200, 3, 77));
  return 0;
}
