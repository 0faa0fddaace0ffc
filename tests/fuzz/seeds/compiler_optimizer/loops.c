/* Loops with continue, break and goto recompute a + b across branches and around a store through
   p. */
int a, b, x, y, *p;
int g(void);
int f(int n) {
  int i, s = 0;
  for (i = 0; i < n && i < 4; i++) { if (a) continue; s += a + b; if (s > 9) break; }
  while (x) ;
  while (y > 3) y--;
  do { s++; } while (s < n || x);
  if (x) goto out; else y = 1;
  if (n) ;
  s = x ? a + b : a - b;
  *p = a + b; y = a + b;
out:
  return s + g();
}
