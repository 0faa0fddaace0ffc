/* Switches over int, char, unsigned and long, with dense and scattered case values, fall-through,
   and default first, last or left out. */
char c; int x, y; unsigned u; long l;
void f(void) {
  switch (x) { case 1: case 2: case 3: case 5: y = 1; break; case 10: y = 2; case 12: y = 3; break; default: y = 0; }
  switch (c) { case 300: y = 1; break; case -1: y = 2; }
  switch (u) { default: y = 9; case 0: case 65535: y = 4; }
  switch (l) { case 100000: case 0: y = 5; break; case 1: case 1: ; }
  switch (x) { default: y = 1; }
  switch (x) { y = 2; case 0: case 100: case 200: case 300: case 400: case 500: y = 3; }
}
