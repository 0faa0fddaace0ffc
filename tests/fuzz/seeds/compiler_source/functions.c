/* The call chain runs from main to sum, which adds up to four points through plus, then stores the
   structure that make returns by value in one. */
struct P { int x, y; } pts[4], one;
int total, flags;
unsigned char uc;
static int plus(int a, int b) { return a + b; }
struct P make(int a) { struct P p; p.x = a; p.y = -a; return p; }
int var(int n, ...);
int sum(int n) {
  int i, s = 0;
  for (i = 0; i < n && i < 4; i++) s = plus(s, pts[i].x ? pts[i].x : pts[i].y);
  switch (n) { case 1: s++; break; case 2: s--; break; default: s = !s; }
  while (s > 100 || (flags & 4)) s /= 2;
  one = make(s);
  s = (s, var(1, 2, 3), s < 3 ? 1 : s > 9 ? 2 : 3);
  if (uc > 255) s = 0;
  if (s = 0) s = 1;
  return s ? plus(n, 1) || flags : -1;
}
void main(void) { total = sum(3); }
