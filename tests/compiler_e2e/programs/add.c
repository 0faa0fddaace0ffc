/* Each check prints the next letter when it holds and a dash when not. */
int putchar(int c);
/* The letter advances on a failed check too, so later checks keep their letters: if the second one
   fails, the output starts A-C. */
char n = 'A';
void ck(int ok) { if (ok) putchar(n); else putchar('-'); n++; }
/* The sum is made in int and cut to a byte on return: 200 + 100 is 300, which leaves 44. */
char addc(char a, char b) { return a + b; }
signed char subc(signed char a, signed char b) { return a - b; }
int addi(int a, int b) { return a + b; }
int subi(int a, int b) { return a - b; }
int inc1(int i) { return i + 1; }
int m5(int i) { return i - 5; }
/* The low byte of the constant is zero, so 0x1FF becomes 0x4FF with a change in the high byte
   alone. */
int hi(int i) { return i + 0x300; }
unsigned addu(unsigned a, unsigned b) { return a + b; }
long addl(long a, long b) { return a + b; }
long subl(long a, long b) { return a - b; }
long incl(long a) { return a + 1; }
long kl(long a) { return a - 0x12345L; }
unsigned long subul(unsigned long a, unsigned long b) { return a - b; }
int arr[8] = {10, 11, 12, 13, 14, 15, 16, 17};
long larr[4] = {100000L, 200000L, 300000L, 400000L};
char table[10] = "abcdefghi";
char *tab6(void) { return table + 6; }
int *pidx(int *p, int i) { return p + i; }
/* The index is scaled by the element size before the subtraction: arr + 7 less 2 is arr + 5, which
   holds 15. */
int *pback(int *p, int i) { return p - i; }
int pdiff(int *a, int *b) { return a - b; }
long *lprev(long *p) { return p - 1; }
int ldiff(long *a, long *b) { return a - b; }
int inframe(int a) { int x[4]; x[0] = a; x[3] = a + 3; return x[3] - x[0]; }
int mix(char c, int i, long l) { return c + i + (int)(l - 1L); }
float fp = 1.5, fq = 2.25, fr = 0.75, f1 = 3.75, f2 = 3.0;
float fadd(float a, float b) { return a + b; }
float fsub(float a, float b) { return a - b; }
/* All these values are exact in binary (1.5 + 2.25 = 3.75, less 0.75 is 3.0), so comparing floats
   with == is sound here. */
int fsum(void) { float x = fadd(fp, fq); return x == f1 && fsub(x, fr) == f2; }
void main(void) {
  ck(addc(100, 27) == 127); ck((unsigned char)addc(200, 100) == 44); ck(subc(-100, 28) == -128);
  ck(addi(30000, 2767) == 32767); ck(subi(-32767, 1) == -32768); ck(inc1(-1) == 0); ck(m5(3) == -2); ck(hi(0x1FF) == 0x4FF);
  ck(addu(65535u, 2u) == 1u);
  ck(addl(65535L, 1L) == 65536L); ck(addl(-70000L, 70001L) == 1L); ck(subl(0L, 1L) == -1L); ck(subl(0x10000L, 1L) == 0xFFFFL);
  /* The carry of 0xFFFF + 1 has to reach the upper word, and -1 + 1 has to clear both words. */
  ck(incl(0xFFFFL) == 0x10000L); ck(incl(-1L) == 0L); ck(kl(0x12345L) == 0L); ck(kl(0L) == -0x12345L);
  ck(subul(0ul, 1ul) == 0xFFFFFFFFul);
  ck(*tab6() == 'g');
  ck(*pidx(arr, 3) == 13); ck(*pback(arr + 7, 2) == 15); ck(pdiff(arr + 6, arr + 1) == 5); ck(pdiff(arr, arr + 4) == -4);
  ck(*lprev(larr + 3) == 300000L); ck(ldiff(larr + 3, larr) == 3);
  ck(inframe(7) == 3); ck(mix(1, 2, 4L) == 6);
  ck(fsum());
  putchar(10);
}
