/* Small functions hold goto cycles, an endless loop, unreachable statements and expressions
   without effect. */
void f(void) { L1: goto L2; L2: goto L1; }
void h(void) { A: goto B; B: goto C; C: goto A; }
int k(int a) { return a; a++; a++; }
int m(void) { for (;;); return 1; }
void n(int x) { x; 0; if (x); }
