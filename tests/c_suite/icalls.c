/* Sums, differences and products of several results of calls through
   pointers, in one expression, with every result size. */
#include "print.h"
/* Adds, subtracts and multiplies int, long and char results of calls made through pointers that
   arrive as parameters or sit in a global or a table. Several calls share one expression, so a
   result already obtained has to survive the calls after it. main supplies the small functions and
   shows one total per expression; direct makes the sum of sum3 and sum3t by name, and all three
   give 6. */
int one(void) { return 1; }
int two(void) { return 2; }
int three(void) { return 3; }
int add1(int x) { return x + 1; }
long lone(void) { return 100000L; }
long ltwo(void) { return 200000L; }
char cfive(void) { return 5; }
char csix(void) { return 6; }
typedef int (*fn)(void);
typedef int (*fn1)(int);
typedef long (*lfn)(void);
typedef char (*cfn)(void);
fn tab[3] = {one, two, three};
fn1 g1 = add1;
int sum2(fn a, fn b) { return a() + b(); }
int sum3(fn a, fn b, fn c) { return a() + b() + c(); }
int sum3t(void) { return tab[0]() + tab[1]() + tab[2](); }
/* Calls a twice: with two and three it is 2 * 10 + 3 - 2 = 21. */
int mix(fn a, fn b) { return a() * 10 + b() - a(); }
int args(fn1 f) { return f(1) + f(2) + f(f(3)); }
int loop(void) { int i, s = 0; for (i = 0; i < 3; i++) s += tab[i]() + tab[2 - i](); return s; }
long lsum(lfn a, lfn b) { return a() + b() + a(); }
int csum(cfn a, cfn b) { return a() + b() + a(); }
int direct(void) { return one() + two() + three(); }
int glob(void) { return g1(1) + g1(10) + g1(100); }
int sub3(fn a, fn b, fn c) { return c() - a() - b(); }
int nested(fn1 f, fn a) { return f(a() + a()) + f(a()); }
int main(void) {
  show("sum2", sum2(one, two));
  show("sum3", sum3(one, two, three));
  show("sum3t", sum3t());
  show("mix", mix(two, three));
  show("args", args(add1));
  show("loop", loop());
  show("lsum", lsum(lone, ltwo));
  show("csum", csum(cfive, csix));
  show("direct", direct());
  show("glob", glob());
  show("sub3", sub3(one, two, three));
  show("nested", nested(add1, two));
  return 0;
}
