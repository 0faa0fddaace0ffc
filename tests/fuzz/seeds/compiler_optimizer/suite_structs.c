/* Structs and unions: copies by assignment and as arguments, members
   through pointers, arrays of structs, and a union's bytes. */
/* Output of the suite's programs, through putchar: each check prints a line
   "name value". */
int putchar(int c);
void put_str(const char *s);
void put_ulong(unsigned long v);
void put_long(long v);
void show(const char *name, long v);
void showu(const char *name, unsigned long v);
void showx(const char *name, unsigned long v);


struct point { int x, y; };
struct rec { char tag; long value; struct point at; char name[7]; };

struct rec r1 = {'r', 123456L, {3, -4}, "abcdef"};
struct rec r2;
struct point pts[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
union { long l; unsigned char b[4]; } u;

void mid(struct point *m, struct point a, struct point b)
{
  m->x = (a.x + b.x) / 2;
  m->y = (a.y + b.y) / 2;
}

long weigh(struct rec r) { return r.value + r.at.x * r.at.y + r.name[5]; }

void move(struct point *p, int dx) { p->x = p->x + dx; p->y = p->y - dx; }

int main(void)
{
  struct point m;
  struct rec local;
  int i, s = 0;
  r2 = r1;
  r1.name[0] = 'z';
  r1.at.x = 100;
  show("r2.tag", r2.tag);
  show("r2.value", r2.value);
  show("r2.at.x", r2.at.x);
  show("r2.at.y", r2.at.y);
  put_str(r2.name);
  putchar('\n');
  mid(&m, pts[0], pts[3]);
  show("mid.x", m.x);
  show("mid.y", m.y);
  show("weigh", weigh(r2));
  local = r2;
  local.value = -1;
  show("weigh local", weigh(local));
  move(&pts[2], 10);
  for (i = 0; i < 4; i++)
    s = s + pts[i].x * (i + 1) + pts[i].y;
  show("pts", s);
  u.l = 0x11223344L;
  show("u.b[0]", u.b[0]);
  show("u.b[3]", u.b[3]);
  return r1.name[0];
}
