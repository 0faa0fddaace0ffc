/* Each check prints the next letter when it holds and a dash when not. */
int putchar(int c);
char n = 'A';
void ck(int ok) { if (ok) putchar(n); else putchar('-'); n++; }
unsigned x, y; long l; int r;
struct { unsigned f:3; int g:3; unsigned h:5; int t:4; } s;
struct { unsigned f; unsigned t; } w;
/* Both operands widen without sign, so 0xFFFF - 0 is 65535 and not -1, while 7 - 9 is still -2. */
void widened_difference(void) { l = (long)x - (long)y; }
long difference(long a, long b) { return a - b; }
/* A comparison yields 0 or 1, and shifting that right by one leaves 0, so r becomes 2 for any x. */
void shifted_byte_compare(void) { if (((unsigned char)(x != 5u)) >> 1) r = 1; else r = 2; }
int shifted_byte_value(unsigned a) { return ((unsigned char)(a != 5u)) >> 1; }
void masked_by_zero(void) { if (((5u ^ s.f) + (32768u != s.t)) & 0u) r = 1; else r = 2; }
void masked_members(void) { if (((5u ^ w.f) + (32768u != w.t)) & 0u) r = 1; else r = 2; }
unsigned long g32; long gl;
/* The comparison is unsigned, the final shift signed. With gl = -2 the terms are 0 + 61680 - (-1)
   = 61681. */
long spilled_compare(unsigned pu, unsigned l16) { return ((g32 < gl) + (l16 & pu)) - (gl >> 1); }
int seven = 7;
int char_shifted(void) { return ((signed char)1 << 15) >> !seven; }
int nonzero = -32768; unsigned same = 256;
/* Any unsigned value modulo 1 is 0, whichever arm is taken. */
unsigned both_arms_zero(unsigned p) { return (nonzero ? (p || 1) : (same ^ same)) % 1u; }
unsigned char masked_char(signed char c) { return (0xFF & c) < 1; }
/* The bytes are added as int: 256 - 1 is 255. An 8-bit sum would have wrapped to 0. */
int byte_sum(unsigned n) { return ((unsigned char)1 + (unsigned char)0xFF) - n; }
void main(void) {
  x = 7; y = 9; widened_difference(); ck(l == -2);
  x = 0xFFFF; y = 0; widened_difference(); ck(l == 0xFFFFL);
  ck(difference(0x10000L, 1L) == 0xFFFFL); ck(difference(-1L, 0x7FFFFFFFL) == -0x7FFFFFFFL - 1);
  /* r is cleared before each call, so a function that stores nothing fails the check instead of
     passing on an old value. */
  x = 3; r = 0; shifted_byte_compare(); ck(r == 2);
  x = 5; r = 0; shifted_byte_compare(); ck(r == 2);
  ck(shifted_byte_value(3) == 0); ck(shifted_byte_value(5) == 0);
  s.f = 1; s.t = 2; r = 0; masked_by_zero(); ck(r == 2);
  s.f = 5; s.t = 0; r = 0; masked_by_zero(); ck(r == 2);
  w.f = 1; w.t = 2; r = 0; masked_members(); ck(r == 2);
  g32 = 5; gl = 7; ck(spilled_compare(6, 3) == 0);
  g32 = 0xFFFFFFFFul; gl = -2; ck(spilled_compare(0xF0F0u, 0xFFFFu) == 61681L);
  g32 = 1; gl = 0x10000L; ck(spilled_compare(0xFFFFu, 0x8000u) == 1);
  ck(char_shifted() == -32768); ck(((unsigned char)1 << 15) ? 1 : 0);
  ck((((signed char)7 << 15) >> (seven & 8)) == -32768);
  ck(both_arms_zero(3) == 0); ck(masked_char(-100) == 0); ck(byte_sum(1) == 255);
  putchar(10);
}
