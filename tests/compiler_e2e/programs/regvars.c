/* Locals and parameters that the optimizer may keep in registers. Each
   check prints the next letter when it holds and a dash when not. */
int putchar(int c);
char n = 'A';
void ck(int ok) { if (ok) putchar(n); else putchar('-'); n++; }
unsigned char tab[8] = {3, 1, 4, 1, 5, 9, 2, 6};
/* k and w arrive on the stack and are used in a loop. */
int stack_params(signed char a, unsigned char b, int c, unsigned char k, int w) {
  int i, s = 0;
  for (i = 0; i < 8; i++) s = s + tab[(k + i) & 7] * w;
  return s + a + b + c + k;
}
/* r is given a register and, when the attempt starts again without it,
   a place in the frame again. */
int fall(int x) { int r = 0; switch (x) { case 1: r = r + 1; case 2: r = r + 2; break;
    case 3: r = 9; } return r; }
unsigned char bytes(unsigned char u, unsigned char v) {
  unsigned char i, t = 0;
  for (i = 0; i < u; i++) t = t + v;
  return t;
}
void main(void) {
  ck(stack_params(1, 2, 3, 4, 10) == 320); ck(stack_params(-1, 0, 0, 255, -1) == -31 + 254);
  ck(fall(1) == 3); ck(fall(2) == 2); ck(fall(3) == 9); ck(fall(4) == 0);
  ck(bytes(3, 7) == 21); ck(bytes(0, 7) == 0); ck(bytes(40, 7) == (unsigned char)280);
  putchar(10);
}
