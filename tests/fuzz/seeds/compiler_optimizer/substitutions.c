/* Constants, copies and repeated sums flow through nested assignments, pointers and calls. */
int x, y, z, a, b, *p, arr[4];
unsigned u;
unsigned char c;
float f, h;
int g(void);
int t(int e, float v) {
  int s, *q;
  x = a + b;
  z = (a + b) * 2;
  y = (x = 5) + 1;
  y = (x = a + b) + 1;
  c = 300;
  /* The inner assignment yields the converted c: 300 becomes 44 in 8 bits, so s is 45. */
  s = (c = 300) + 1;
  x = e; x = e + 1;
  x = e; g(); x = e + 1;
  q = &z; *q = e; y = *q + 1;
  p = &x; y = *p;
  y = (x * 3) * 5 + ((x + 3) - 5) + (3 + (x + 4));
  y = ((e & 12) & 10) | ((e | 1) | 2) ^ ((e ^ 5) ^ 3);
  y = (a - -b) + -(a - b) + (-a + b);
  v = -1.0f; u = v;
  v = 2.5f; f = v * 2.0f; v = 0.0f; h = f / v;
  y = a ? (x = 5) : 2;
  arr[(s = 2)] = 5;
  return s + y;
}
