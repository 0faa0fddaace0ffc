/* Each check prints the next letter when it holds and a dash when not. */
int putchar(int c);
char n = 'A';
void ck(int ok) { if (ok) putchar(n); else putchar('-'); n++; }
int g;
int (*fp)(int);
int add3(int a, int b, int c) { return a + b + c; }
int twice(int a) { return a + a; }
void setg(int v) { g = v; }
/* g must be read again after the call: 10 + 15 is 25, while a value kept from before setg would
   give 20. */
int readg(void) { int a = g; setg(a + 5); return a + g; }
long lsum(long a, long b, long c) { return a + b - c; }
struct S { char c[6]; } s6 = {{1, 2, 3, 4, 5, 6}};
/* The six-byte struct is passed by value after an int; c[2] is 3, so the result is 4. */
char sthird(int a, struct S s) { return s.c[2] + a; }
int seventh(int a, int b, int c, int d, int e, int f, int h) { return h - a; }
int sixth(int a, int b, int c, int d, int e, int f) { return f + b; }
/* Each level adds 2 after its inner call returns, so rec(10) is 20. */
int rec(int a) { if (a == 0) return 0; return rec(a - 1) + 2; }
int via(int (*f)(int), int v) { return f(v); }
void main(void) {
  ck(add3(1, 2, 3) == 6);
  fp = twice; ck(fp(21) == 42);
  ck(via(twice, -4) == -8);
  g = 10; ck(readg() == 25);
  ck(lsum(70000L, 5L, 3L) == 70002L);
  ck(sthird(1, s6) == 4);
  ck(seventh(1, 2, 3, 4, 5, 6, 7) == 6);
  ck(sixth(1, 2, 3, 4, 5, 6) == 8);
  ck(rec(10) == 20);
  putchar(10);
}
