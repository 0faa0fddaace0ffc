/* Each check prints the next letter when it holds and a dash when not. */
int putchar(int c);
char n = 'A';
void ck(int ok) { if (ok) putchar(n); else putchar('-'); n++; }
/* Gives each operator its own bit, so one number shows all six answers. Less gives 1 + 2 + 32 =
   35, greater 4 + 8 + 32 = 44 and equal 2 + 8 + 16 = 26; any other value means that two operators
   disagree. */
#define REL(T, name) \
int name(T a, T b) { int m = 0; if (a < b) m = m + 1; if (a <= b) m = m + 2; if (a > b) m = m + 4; \
  if (a >= b) m = m + 8; if (a == b) m = m + 16; if (a != b) m = m + 32; return m; }
REL(signed char, rsc)
REL(unsigned char, ruc)
REL(int, ri)
REL(unsigned, ru)
REL(long, rlg)
REL(unsigned long, rul)
int ci(int a) { int m = 0; if (a < 5) m = m + 1; if (a > -3) m = m + 2; if (a <= 300) m = m + 4; if (a >= 0) m = m + 8; return m; }
int cu(unsigned a) { int m = 0; if (a < 5) m = m + 1; if (a > 40000u) m = m + 2; if (a >= 1) m = m + 4; if (a <= 0x8000u) m = m + 8; return m; }
int cuc(unsigned char c) { int m = 0; if (c == 255) m = m + 1; if (c == 128) m = m + 2; if (c < 128) m = m + 4; if (c > 200) m = m + 8; return m; }
/* With a 32-bit long, 0xFFFFFF00L is unsigned, so a is converted for that comparison. Passed as an
   argument it becomes -256, which also sets the negative bit: 2 + 4 = 6. */
int cl(long a) { int m = 0; if (a == 0) m = m + 1; if (a == 0xFFFFFF00L) m = m + 2; if (a < 0) m = m + 4; if (a >= 70000L) m = m + 8; return m; }
int val(int a, int b) { return (a < b) + (a == b) * 2; }
int both(int a, int b) { if (a > 0 && b > 0) return 1; if (a > 0 || b > 0) return 2; return 3; }
int id(int v) { return v; }
/* b is widened to long for the comparison, and the call sits in one arm of the conditional. */
int sel(long a, int b) { return a > b ? id(b < 0 ? 3 : 4) : 5; }
void main(void) {
  ck(rsc(-1, 1) == 35); ck(rsc(127, -128) == 44); ck(rsc(-7, -7) == 26);
  ck(ruc(255, 1) == 44); ck(ruc(127, 128) == 35); ck(ruc(9, 9) == 26);
  /* For 256 against 255 the low bytes alone would give the opposite order; the high byte must
     decide. */
  ck(ri(-1, 1) == 35); ck(ri(32767, -32768) == 44); ck(ri(300, 300) == 26); ck(ri(256, 255) == 44);
  ck(ru(65535u, 1) == 44); ck(ru(0x7FFF, 0x8000u) == 35); ck(ru(4, 4) == 26);
  ck(rlg(-1L, 1L) == 35); ck(rlg(0x10000L, 0xFFFFL) == 44); ck(rlg(-2147483647L - 1, 2147483647L) == 35);
  ck(rlg(0x12345678L, 0x12345678L) == 26); ck(rlg(0x1FFFFL, 0x10000L) == 44);
  ck(rul(0xFFFFFFFFul, 1ul) == 44); ck(rul(0x7FFFFFFFul, 0x80000000ul) == 35);
  /* -3 and 301 lie just where a test turns false: -3 gives 1 + 4, and 301 gives 2 + 8. */
  ck(ci(4) == 15); ck(ci(-3) == 5); ck(ci(301) == 10); ck(ci(-32768) == 5);
  ck(cu(4) == 13); ck(cu(0) == 9); ck(cu(40001u) == 6); ck(cu(0x8001u) == 4);
  ck(cuc(255) == 9); ck(cuc(128) == 2); ck(cuc(127) == 4);
  ck(cl(0L) == 1); ck(cl(0xFFFFFF00L) == 6); ck(cl(70000L) == 8); ck(cl(-1L) == 4);
  ck(val(1, 2) == 1); ck(val(2, 2) == 2); ck(val(3, 2) == 0);
  ck(both(1, 1) == 1); ck(both(0, 1) == 2); ck(both(0, 0) == 3);
  ck(sel(1L, -1) == 3); ck(sel(1L, 0) == 4); ck(sel(-70000L, 0) == 5);
  putchar(10);
}
