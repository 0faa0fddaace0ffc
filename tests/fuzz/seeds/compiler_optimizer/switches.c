/* Two switches, one with fall-through and one with widely spaced values. */
int x, y;
void f(int n) {
  switch (n) { case 1: x++; case 2: x--; break; default: y = !x; case 9: ; }
  switch (x) { case 100: y = 1; break; case 200: y = 2; break; case 300: y = 3; break; case 400: return; }
  { double d = 0.0, e = -0.0; y = d == e; }
}
