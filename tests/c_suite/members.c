/* Members of members reached through a pointer: p->a.b, (*p).a.b and
   deeper, with the inner member at offset 0 and further in, bit-fields,
   arrays, unions, addresses of such members, stores, compound assignments
   and steps, and pointers in locals, parameters and globals. */
#include "print.h"

/* Writes, reads and changes nested members of struct outer through pointers. fill stores values
   derived from a base, sum adds them up again, step changes an object and the one its next points
   to, and tests branches on single bytes between calls. main links o1 to o2 before step and tests
   follow that pointer, and later links local to o1. */
struct inner { char c; int i; long l; unsigned f : 3; unsigned g : 5; char s[5]; };
/* in.c and pair.a both lie at offset 0, so a store to one changes the other; step relies on this
   when it puts 'B' in pair.a. */
union alt { struct inner in; struct { char a; char b; } pair; };
struct outer {
  struct outer *next;
  char kind;
  union alt u;
  struct { int first; struct inner deep; } nest;
};

struct outer o1, o2;

/* Leaves next, kind and nest.deep.f untouched. Bases up to 14 keep 17 + base within the five bits
   of g. */
void fill(struct outer *p, int base)
{
  p->u.in.c = 'a' + base;
  p->u.in.i = 1000 + base;
  p->u.in.l = 70000L + base;
  p->u.in.f = base & 7;
  p->u.in.g = 17 + base;
  p->u.in.s[1] = 'x';
  (*p).nest.first = -base;
  (*p).nest.deep.i = 2 * base;
  (*p).nest.deep.g = 3;
  (*p).nest.deep.c = base & 1;
  p->nest.deep.s[4] = 'q';
}

/* Reads only members that fill stores, so it also works on a local object whose other members were
   never set. */
long sum(const struct outer *p)
{
  return p->u.in.c + p->u.in.i + p->u.in.l + p->u.in.f + p->u.in.g + p->u.in.s[1] + (*p).nest.first +
         p->nest.deep.i + (*p).nest.deep.g + p->nest.deep.s[4];
}

void step(struct outer *p)
{
  struct outer *r = p->next;
  int *ip = &p->nest.deep.i;
  ++r->u.in.i;
  r->u.in.l += 5;
  r->nest.deep.f++;
  (*r).u.pair.a = 'B';
  *ip += 7;
  p->u.in.g -= 2;
  /* The post-decrement hands over the old value: p receives -5 and r is left with -6. */
  p->nest.first = r->nest.first--;
}

/* Bytes tested for zero through pointers that live across calls. */
int tests(struct outer *p, struct outer *q)
{
  int n = 0;
  struct outer *r = p->next;
  fill(q, 0);
  if (r->u.in.c) n += 1;
  if (!q->nest.deep.c) n += 2;
  fill(q, 3);
  if (r->kind == 0) n += 4;
  if ((*r).u.pair.a != 0) n += 8;
  /* Ends after one pass because fill(r, 1) writes a different object; if r and q were the same,
     s[1] would be set again each time. */
  while (q->u.in.s[1]) {
    q->u.in.s[1] = 0;
    n += 16;
    fill(r, 1);
  }
  return n;
}

int main(void)
{
  struct outer local;
  struct outer *q = &local;
  fill(&o1, 1);
  fill(&o2, 5);
  fill(q, 2);
  o1.next = &o2;
  show("o1.c", o1.u.in.c);
  show("o1.i", o1.u.in.i);
  show("o1.l", o1.u.in.l);
  show("o1.f", o1.u.in.f);
  show("o1.g", o1.u.in.g);
  show("o1.s1", o1.u.in.s[1]);
  show("o1.first", o1.nest.first);
  show("o1.deep.i", o1.nest.deep.i);
  show("o1.deep.g", o1.nest.deep.g);
  show("sum o1", sum(&o1));
  show("sum o2", sum(&o2));
  show("sum local", sum(q));
  step(&o1);
  show("o2.i", o2.u.in.i);
  show("o2.l", o2.u.in.l);
  show("o2.deep.f", o2.nest.deep.f);
  show("o2.a", o2.u.pair.a);
  show("o2.c", o2.u.in.c);
  show("o1.deep.i", o1.nest.deep.i);
  show("o1.g", o1.u.in.g);
  show("o1.first", o1.nest.first);
  show("o2.first", o2.nest.first);
  show("via next", o1.next->nest.deep.s[4] + (*o1.next).u.in.s[1]);
  q->next = &o1;
  show("chain", q->next->next->u.in.i + (*(*q).next).nest.deep.i);
  /* Every condition holds on this call, giving 1 + 2 + 4 + 8 + 16 = 31. */
  show("tests", tests(&o1, q));
  o2.u.in.c = 0;
  o2.kind = 1;
  /* With c cleared and kind set, only the tests on q succeed, giving 2 + 16 = 18. */
  show("tests again", tests(&o1, q));
  return (int)(sum(&o2) & 0x7F);
}
