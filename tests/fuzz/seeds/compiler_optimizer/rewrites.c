/* Arithmetic on repeated operands, chained constants and neutral values such as x += 0 offers
   shorter equivalent forms. */
int x, y, a, b, *p;
long l;
unsigned char c, d;
volatile int vx;
int g(void);
int t(int e, float f) {
  x = e + e;
  y = e - e;
  l = (l * a) + (l * a);
  f = f + f;
  x = x + y;
  x = (x - a) - b;
  x = ((x - a) - b) + y;
  x = (x * a) * b;
  c = c + d;
  x = y - x;
  /* vx is volatile, so its read and its write must both remain. */
  vx = vx + 1;
  x = x + g();
  x += 0;
  x -= 1;
  x %= 1;
  x *= 0;
  y = (x += 0) + (x *= 1);
  *p = *p + 1;
  y = (x = x + 4) + 1;
  return x ? e + e : e - e;
}
