/* Loops, jumps and returns, with a goto that leaves a loop for a label at the function's end. */
int x, y, a[4];
int f(int n) {
  int i, s = 0;
  for (i = 0; i < n; i++) { if (i == 3) continue; s += i; if (s > 100) break; }
  while (x) { x--; if (x == 2) goto done; }
  do { y++; } while (y < 10);
  while (0) { L: x++; }
  if (n) return s; else { { int k = 2; s = k; } }
done:
  return s;
}
void g(void) { return; g(); }
void h(void) { case 1: ; default: ; break; continue; else; }
