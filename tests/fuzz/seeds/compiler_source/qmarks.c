/* Conditional, logical and relational operators, nested and mixed with int, unsigned, long and
   pointer operands. */
int a, b, c, v; unsigned u; long l; char *p;
int g(void);
void t(void) {
  v = a ? b ? 1 : 2 : c ? 3 : 4;
  v = (a < b) + (a && b) + !(u > 0) + (g() || 1) + (g() && 0);
  l = a ? (long)b : c;
  p = a ? p : (char *)0;
  v = u % 8 + (a << 20) + (-1 - a);
  if (u <= 0) v = 2;
  while (a || b && c) a--;
}
