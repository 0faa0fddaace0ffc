/* Values that change behind an expression's back: stores through pointers
   to locals whose address is taken, to statics, to array elements and to
   struct members; loads through pointers after direct stores to what they
   point at; calls that change a static through a pointer; volatile. Each
   computes an expression again after such a change and must see it. */
/* Output of the suite's programs, through putchar: each check prints a line
   "name value". */
int putchar(int c);
void put_str(const char *s);
void put_ulong(unsigned long v);
void put_long(long v);
void show(const char *name, long v);
void showu(const char *name, unsigned long v);
void showx(const char *name, unsigned long v);


int gs, gt, gu;
int garr[4];
struct pair { int f, g; } gpair;
volatile int gv;
int *gp;

/* A store through q after both arms computed x*b. */
int before_arms(int a, int b)
{
  int x = 3, y = 0, z = 0;
  int *q = &x;
  if (a)
    y = x * b + 1;
  else
    z = x * b - 1;
  *q = 7;
  b = x * b * 2;
  return b * 10 + y + z;
}

/* A direct store to x between two loads of *q. */
int load_after_store(int a, int b)
{
  int x = 5;
  int *q = &x;
  x += (*q << 1) & a * b;
  b = (*q << 1) + 1;
  return b * 100 + x;
}

/* The same two shapes on a static. */
int static_arms(int a, int b, int *q)
{
  int y = 0, z = 0;
  gs = 3;
  if (a)
    y = gs * b + 1;
  else
    z = gs * b - 1;
  *q = 7;
  b = gs * b * 2;
  return b * 10 + y + z;
}

int static_load(int a, int b, int *q)
{
  gs = 5;
  gs += (*q << 1) & a * b;
  b = (*q << 1) + 1;
  return b * 100 + gs;
}

/* Array elements, through a pointer and through an index. */
int array_arms(int a, int b, int i)
{
  int y = 0, z = 0;
  int *q = &garr[i];
  garr[1] = 3;
  if (a)
    y = garr[1] * b + 1;
  else
    z = garr[1] * b - 1;
  *q = 7;
  b = garr[1] * b * 2;
  return b * 10 + y + z;
}

int array_load(int a, int b, int i)
{
  int *q = &garr[2];
  garr[2] = 5;
  garr[i] += (*q << 1) & a * b;
  b = (*q << 1) + 1;
  return b * 100 + garr[2];
}

int local_array(int a, int b)
{
  int v[3];
  int *q = v + 1;
  v[1] = 4;
  a = v[1] * b;
  *q = 9;
  b = v[1] * b + a;
  q[0] += v[1] * 2;
  return b * 10 + v[1] + (*q & 7);
}

/* Struct members, of a static and of a local. */
int member_arms(int a, int b)
{
  int y = 0, z = 0;
  int *q = &gpair.g;
  gpair.g = 3;
  if (a)
    y = gpair.g * b + 1;
  else
    z = gpair.g * b - 1;
  *q = 7;
  b = gpair.g * b * 2;
  return b * 10 + y + z;
}

int local_member(int a, int b)
{
  struct pair s;
  struct pair *p = &s;
  s.f = 2;
  s.g = 5;
  a = s.f * b + s.g;
  p->f = 6;
  b = s.f * b + s.g;
  s.g += (p->g << 1) & a;
  return b * 100 + s.g + (p->f << 1);
}

/* Calls that change a static through a pointer. */
void set_through(int *p, int v) { *p = v; }
void set_global(int v) { *gp = v; }

int call_changes(int b)
{
  int y, z;
  gt = 3;
  y = gt * b + 1;
  set_through(&gt, 7);
  z = gt * b + 1;
  gp = &gt;
  set_global(9);
  return (gt * b + 1) * 100 + y + z;
}

int call_changes_local(int b)
{
  int x = 3, y, z;
  y = x * b + 1;
  set_through(&x, 7);
  z = x * b + 1;
  return z * 100 + y;
}

/* A pointer copied to another and stored through later. */
int copied_pointer(int a, int b)
{
  int x = 2;
  int *q = &x, *r;
  a = x * b + a;
  r = q;
  *r = 11;
  return (x * b + a) * 10 + x;
}

/* Stores through a pointer in a loop, read after it. */
int loop_store(int n, int b)
{
  int x = 1, s = 0;
  int *q = &x;
  while (n-- > 0) {
    s += x * b;
    *q = *q + 1;
  }
  return s * 10 + x * b;
}

/* A direct store, then the value read through the pointer in the same
   expression and the next one. */
int same_statement(int b)
{
  int x = 4;
  int *q = &x;
  int r = (*q + b) * 3;
  x = 10;
  r = r * 100 + (*q + b) * 3;
  x = x + *q;
  return r + (*q + b);
}

/* Stores that depend on where a pointer points: the arm chooses. */
int choose(int a, int b)
{
  int x = 3, w = 4;
  int *q = a ? &x : &w;
  int y = x * b + w * b;
  *q = 8;
  return (x * b + w * b) * 10 + y;
}

/* Volatile: every read is a read, each is the latest value. */
int volatile_reads(int b)
{
  int y, z;
  gv = 3;
  y = gv * b;
  gv = 5;
  z = gv * b;
  return y * 100 + z + gv;
}

/* Char and long objects behind pointers. */
int narrow_alias(int b)
{
  char c = 3;
  char *q = &c;
  int y = c * b;
  *q = 9;
  return (c * b) * 100 + y;
}

long long_alias(long b)
{
  long x = 3;
  long *q = &x;
  long y = x * b + 1;
  *q = 70000L;
  return (x * b + 1) - y;
}

/* A pointer to a parameter. */
int parameter_alias(int x, int b)
{
  int *q = &x;
  int y = x * b;
  *q = x + 5;
  return (x * b) * 10 + y;
}


/* A store whose value only a load through a pointer reads, before the
   variable is stored again: the first store is not dead. */
int read_between_stores(int b)
{
  int x;
  int *q = &x;
  int y;
  x = b + 1;
  y = *q * 3;
  x = b + 2;
  return y * 10 + x;
}

int static_read_between(int b, int *q)
{
  int y;
  gu = b + 1;
  y = *q * 3;
  gu = b + 2;
  return y * 10 + gu;
}

int read_by_call(void) { return *gp * 3; }

int call_reads_between(int b)
{
  int y;
  gp = &gt;
  gt = b + 1;
  y = read_by_call();
  gt = b + 2;
  return y * 10 + gt;
}

int member_read_between(int b)
{
  struct pair s;
  int *q = &s.g;
  int y;
  s.g = b + 1;
  y = *q * 3;
  s.g = b + 2;
  return y * 10 + s.g;
}

int element_read_between(int b, int i)
{
  int v[3];
  int *q = &v[i];
  int y;
  v[1] = b + 1;
  y = *q * 3;
  v[1] = b + 2;
  return y * 10 + v[1];
}

/* A constant or a copy kept in a variable, then changed through a
   pointer: the later read is the new value. */
int constant_then_pointer(int *q)
{
  int y;
  gs = 5;
  y = gs;
  *q = 8;
  return y * 10 + gs;
}

int copy_then_pointer(int a)
{
  int x, y;
  int *q = &x;
  x = a;
  y = x + 1;
  *q = a * 3;
  return (x + 1) * 10 + y;
}

int copy_of_pointer_load(int a)
{
  int x = a;
  int *q = &x;
  int y = *q;
  x = a + 4;
  return (*q) * 10 + y;
}

/* A value read through a pointer, then the pointer's target stored
   directly, then the same read again: the second read sees the store. */
int pointer_read_twice(int a)
{
  int w;
  int *q = &w;
  int y, z;
  w = a;
  y = *q + a;
  w = a * 5;
  z = *q + a;
  return z * 10 + y;
}

int static_pointer_read_twice(int a, int *q)
{
  int y, z;
  gt = a;
  y = *q + a;
  gt = a * 5;
  z = *q + a;
  return z * 10 + y;
}

int member_pointer_read_twice(int a)
{
  struct pair s;
  struct pair *p = &s;
  int y, z;
  s.f = a;
  y = p->f + a;
  s.f = a * 5;
  z = p->f + a;
  return z * 10 + y;
}

int element_pointer_read_twice(int a, int i)
{
  int y, z;
  int *q = garr + i;
  garr[2] = a;
  y = *q + a;
  garr[2] = a * 5;
  z = *q + a;
  return z * 10 + y;
}

/* Two pointers to one object. */
int two_pointers(int a)
{
  int x = 1;
  int *p = &x, *q = &x;
  int y = *p * a;
  *q = 6;
  return (*p * a) * 10 + y;
}

/* A store through a pointer moved past a read of the object. */
int moved_store(int a)
{
  int x = a;
  int *q = &x;
  int y;
  y = x + 2;
  *q = a + 7;
  return x * 10 + y;
}

/* Volatile read twice with a store between: two reads. */
int volatile_twice(int b)
{
  int y;
  gv = b;
  y = gv + gv;
  gv = y;
  return gv * 10 + y;
}

int main(void)
{
  show("before_arms", before_arms(1, 2) * 100 + before_arms(0, 2));
  show("load_after_store", load_after_store(1, 2));
  show("load_after_store0", load_after_store(0, 7));
  show("static_arms", static_arms(1, 2, &gs) * 10 + static_arms(0, 2, &gu));
  show("static_load", static_load(1, 2, &gs));
  show("static_load_other", static_load(1, 2, &gu));
  show("array_arms", array_arms(1, 2, 1) * 10 + array_arms(0, 2, 3));
  show("array_load", array_load(1, 2, 2));
  show("array_load_other", array_load(1, 2, 0));
  show("local_array", local_array(1, 3));
  show("member_arms", member_arms(1, 2) * 10 + member_arms(0, 2));
  show("local_member", local_member(1, 3));
  show("call_changes", call_changes(2));
  show("gt", gt);
  show("call_changes_local", call_changes_local(2));
  show("copied_pointer", copied_pointer(1, 3));
  show("loop_store", loop_store(4, 3));
  show("same_statement", same_statement(2));
  show("choose", choose(1, 2) * 100 + choose(0, 2));
  show("volatile_reads", volatile_reads(2));
  show("narrow_alias", narrow_alias(3));
  show("long_alias", long_alias(5));
  show("parameter_alias", parameter_alias(4, 3));
  show("read_between_stores", read_between_stores(4));
  show("static_read_between", static_read_between(4, &gu));
  show("call_reads_between", call_reads_between(4));
  show("member_read_between", member_read_between(4));
  show("element_read_between", element_read_between(4, 1));
  show("constant_then_pointer", constant_then_pointer(&gs));
  show("constant_then_other", constant_then_pointer(&gu));
  show("copy_then_pointer", copy_then_pointer(4));
  show("copy_of_pointer_load", copy_of_pointer_load(4));
  show("pointer_read_twice", pointer_read_twice(3));
  show("static_pointer_read_twice", static_pointer_read_twice(3, &gt));
  show("member_pointer_read_twice", member_pointer_read_twice(3));
  show("element_pointer_read_twice", element_pointer_read_twice(3, 2));
  show("two_pointers", two_pointers(3));
  show("moved_store", moved_store(3));
  show("volatile_twice", volatile_twice(3));
  return gs + gu;
}
