/* Volatile objects: a bit-field divided in a wider type through a volatile
   pointer, volatile arrays read twice in one expression, reads whose
   values are dropped, structures with volatile members, volatile autos,
   objects reached through pointers to volatile, bit-fields reached through
   them, words changed in place through pointers no variable holds, and
   bit-field members declared volatile. */
/* Output of the suite's programs, through putchar: each check prints a line
   "name value". */
int putchar(int c);
void put_str(const char *s);
void put_ulong(unsigned long v);
void put_long(long v);
void show(const char *name, long v);
void showu(const char *name, unsigned long v);
void showx(const char *name, unsigned long v);


struct fields { unsigned a : 5; unsigned b : 7; unsigned c : 4; };
struct fields rec = {30, 100, 9};
struct fields * volatile vp = &rec;
struct fields * volatile ptrs[2] = {&rec, &rec};
volatile int va[4] = {3, -40, 500, 7};
volatile unsigned char vb[4] = {1, 2, 250, 4};
volatile long vl = 123456L;
volatile int vi = 11;
long wide = 3;
struct device { volatile unsigned char status; volatile int data; unsigned char plain; };
struct device unit = {0x81, 1000, 5};
struct bank { struct device units[2]; } bank = {{{1, 2, 3}, {4, 5, 6}}};

long divided(int k)
{
  vp->a /= wide;
  vp->b %= 7L;
  ptrs[k]->c /= 2L;
  ptrs[1 - k]->b /= wide;
  return rec.a * 10000L + rec.b * 100L + rec.c;
}

long arrays(int k)
{
  long s = va[1] + va[1];
  s += vb[k] + vb[k];
  s += va[k + 1] * 3;
  va[k] += 7;
  vb[k + 1] ^= 0x55;
  return s * 1000L + va[k] + vb[k + 1];
}

long dropped(void)
{
  vi;
  (void)vl;
  (void)va[2];
  vb[0];
  return vi + vl;
}

long members(int k)
{
  long s = unit.status + unit.status;
  unit.data += unit.plain;
  s += unit.data;
  (void)unit.status;
  bank.units[k].data -= bank.units[1 - k].status;
  return s * 100 + bank.units[k].data + bank.units[k].plain;
}

int automatic(int k)
{
  volatile int t = k;
  t;
  t += t;
  return t * 3;
}

volatile int cell = 300;
volatile unsigned char byte = 250;
volatile int *vip = &cell;
volatile unsigned char *vcp = &byte;
struct fields * volatile *vpp = &vp;

long pointed(volatile int *p, volatile unsigned char *q, int k)
{
  long s = *p + *p;
  (void)*q;
  *vcp;
  s += q[k - 1] + *q;
  *p += 5;
  *vip += 0x100;
  *q += 10;
  vip[0]++;
  (*vpp)->a /= wide;
  (*vpp)->b %= 7L;
  return s * 1000L + *p + *q + rec.a * 10 + rec.b;
}

volatile struct fields *vfp = &rec;
struct device *units[2] = {&unit, &bank.units[1]};
struct device **upp = units;
int plain_cells[2] = {0xff, 0x1ff};
int *pcp = plain_cells;
struct status { volatile unsigned ready : 3; unsigned count : 5; } hw = {5, 17};

volatile int *second(void) { return (volatile int *)&plain_cells[1]; }

long reached(int k)
{
  long s = vfp->a + vfp->a;
  (void)vfp->b;
  s += vfp->c;
  s += vfp->c;
  (*upp)->data += 5;
  upp[k]->data |= 0x100;
  (*upp)->data++;
  *(volatile int *)pcp += 5;
  *(volatile int *)pcp |= 0x200;
  *second() += 0x100;
  *second() -= 1;
  s += hw.ready + hw.ready;
  (void)hw.ready;
  hw.ready += k;
  return s * 100000L + unit.data + bank.units[1].data + plain_cells[0] + plain_cells[1] + hw.ready * 10 + hw.count;
}

int main(void)
{
  show("divided", divided(0));
  show("divided", divided(1));
  show("arrays", arrays(1));
  show("arrays", arrays(2));
  show("dropped", dropped());
  show("members", members(0));
  show("members", members(1));
  show("automatic", automatic(-7));
  show("pointed", pointed(&cell, &byte, 1));
  show("pointed", pointed(vip, vcp, 1));
  show("reached", reached(1));
  show("reached", reached(0));
  return 0;
}
