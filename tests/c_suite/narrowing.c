/* Values whose bits are partly known in advance: masks of masks, shifts
   there and back, widened characters, sums and products of constants and
   bit-fields of both signednesses, each over a few inputs. */
#include "print.h"

/* Evaluates masks, shifts, sums, comparisons and conversions whose result bits are partly fixed by
   constants, over small tables of boundary values. main first runs compound_fields, moved and
   counted, then its own loops over the unsigned, signed, long and character tables and over struct
   fields. Each row starts with a letter, a digit or both, followed by labelled values. The
   bit-field objects are globals that the loops overwrite on every pass. */
struct fields {
  unsigned f : 3;
  int g : 3;
  unsigned flag : 1;
  unsigned h : 5;
  int t : 4;
};

struct fields s;
unsigned ui[] = {0u, 1u, 0x00F7u, 0x8001u, 0xFFFFu, 0x1234u};
int si[] = {0, 1, -1, -32768, 32767, -1234};
unsigned long ul[] = {0UL, 0x80000001UL, 0xFFFFFFFFUL, 0x12345678UL};
unsigned char uc[] = {0, 1, 0x7F, 0x80, 0xFF};
signed char sc[] = {0, 1, 127, -128, -1};

/* Compound assignments of constants to bit-fields, which work on the
   storage word, and character sums and products under masks. */
struct unit {
  unsigned lo : 4;
  unsigned mid : 3;
  unsigned top : 5;
  unsigned bit : 1;
  /* A signed field of one bit holds only 0 and -1. */
  int sb : 1;
  int sg : 3;
};
struct unit u;
unsigned char bytes[] = {0x00, 0x5A, 0xFF, 0x81};

static void compound_fields(void)
{
  int i;
  for (i = 0; i < 4; i++) {
    /* The mask wraps the index, so the last byte is paired with the first. */
    unsigned char m = bytes[i], n = bytes[(i + 1) & 3];
    /* The stores keep only the low bits. For m = 0x5A the fields start as lo 10, mid 5, top 11,
       bit 0, sb 0 and sg -3; the assignments below turn them into 2, 7, 2, 1, -1 and 0. */
    u.lo = m;
    u.mid = m >> 4;
    u.top = m >> 3;
    u.bit = m >> 7;
    u.sb = m;
    u.sg = m >> 1;
    u.mid |= 2;
    u.top ^= 9;
    u.lo &= 3;
    u.bit += 1;
    u.sb -= 1;
    u.sg ^= 5;
    putchar('u');
    putchar('0' + i);
    putchar(' ');
    show("lo", u.lo);
    show("mid", u.mid);
    show("top", u.top);
    show("bit", u.bit);
    show("sb", u.sb);
    show("sg", u.sg);
    u.sg &= -3;
    u.bit *= 0;
    /* Bit 5 of the constant lies outside the five-bit field, so only 0x10 is set. */
    u.top |= 0x30;
    show("sg&", u.sg);
    show("bit*", u.bit);
    show("top|", u.top);
    show("m7", (m + n) & 0x7F);
    show("mx", (m * 3 ^ n) & 0x3C);
    /* The difference can be negative; the two masks keep its low byte and force the byte above to
       0x7F. 0 - 0x5A gives 0x7FA6. */
    show("mo", ((m - n) | 0x7F00) & 0x7FFF);
    show("ms", ((m << 2) + n) & 0xF0);
    if ((m + n) & 0x80) put_str("C");
    putchar('\n');
  }
}

/* Shifts that move through masks and sums to another shift, constants
   folded through shifts and narrowing conversions, negations in sums,
   conversions of conversions, bit operators on widened values, and a
   signed field at bit 4 compared with constants in and around its range. */
struct at4 {
  unsigned a : 4;
  /* Sits above the four bits of a, so a read has to drop a and b and extend the sign from bit 6. */
  int g : 3;
  unsigned b : 2;
};
struct at4 q;
/* A field that fills its storage unit. */
struct whole {
  unsigned w : 16;
};
struct whole h;

static void moved(void)
{
  int i;
  for (i = 0; i < 6; i++) {
    /* z walks the table backwards, pairing small values with large ones. */
    unsigned x = ui[i], z = ui[5 - i];
    int y = si[i];
    /* The remainders keep i inside the shorter tables, so the last pass reuses early entries. */
    unsigned char c = uc[i % 5];
    signed char d = sc[i % 5];
    unsigned long v = ul[i % 4];
    putchar('m');
    putchar('0' + i);
    putchar(' ');
    showx("rm", ((x >> 4) & 0x0F) << 4);
    showx("lm", ((x << 4) & 0xFF0) >> 4);
    showx("la", ((x << 2) + 4) << 3);
    showx("ls", ((x << 3) - 5) << 2);
    showx("rr", (x >> 2) >> 3);
    showx("rx", ((x >> 3) ^ 0x155) >> 2);
    show("sr", (y >> 2) >> 3);
    show("srm", ((y >> 2) | 3) >> 4);
    showx("bo", ((x | 0x0F) << 4) | 0x0F);
    showx("ba", ((x + 3) << 2) - 1);
    showx("bx", ((x ^ 0x0F0) >> 4) ^ 0x3);
    showx("ng", -x + z);
    showx("ng2", x + -z);
    showx("ng3", x - -z);
    showx("cc", (unsigned)(unsigned char)v);
    show("cs", (int)(signed char)c);
    show("cu", (int)(unsigned char)d);
    /* The sign spreads only as far as unsigned int: c = 0x80 becomes 0xFF80, and widening to long
       then fills with zeros. */
    showx("cl", (unsigned long)(unsigned)(signed char)c);
    showx("wo", (unsigned)c | 0x80);
    showx("wa", (unsigned)c & 0xFF0F);
    show("wd", (int)d ^ 0x35);
    show("sp", (int)(d & 0x7F));
    showx("tm", (x & 0xF0F0) >> 8);
    showx("to", (x | 0x0F0F) >> 8);
    showx("nc", (unsigned char)(x | 0x300) | 0x0F);
    show("q7a", c < 200);
    show("q7b", d < -3);
    /* A negative d turns into a large unsigned value, so only 0 to 4 pass. */
    show("q7c", (unsigned)d < 5u);
    show("q7d", d > (signed char)z);
    show("q7e", c >= (unsigned char)x);
    show("q7f", (unsigned)d > (unsigned)(signed char)x);
    h.w = x;
    /* The field is as wide as a 16-bit unsigned, so 0xFFFF + 3 wraps to 2. */
    h.w += 3;
    showx("w+", h.w);
    /* The postfix forms yield the value before the step. Starting from 3, these three lines show
       3, 4 and 2. */
    showx("w++", h.w++);
    showx("w--", h.w--);
    showx("--w", --h.w);
    h.w |= z;
    showx("w|", h.w);
    h.w ^= 0x0F0F;
    h.w <<= 1;
    h.w >>= 2;
    h.w *= 3;
    h.w -= z;
    showx("w*", h.w);
    h.w &= 0xFF0;
    h.w /= 7;
    h.w %= 100;
    showx("w%", h.w);
    putchar('\n');
  }
  for (i = 0; i < 8; i++) {
    q.a = 15 - i;
    /* From 4 on, i reads back as i - 8, so the field runs 0 to 3 and then -4 to -1; it equals -2
       only at i = 6. */
    q.g = i;
    q.b = i;
    putchar('q');
    putchar('0' + i);
    putchar(' ');
    show("<", q.g < -2);
    show("<=", q.g <= -2);
    show(">", q.g > -2);
    show(">=", q.g >= -2);
    show("==", q.g == -2);
    show("!=", q.g != -2);
    show("<3", q.g < 3);
    show(">-4", q.g > -4);
    show("a", q.a);
    show("b", q.b);
    putchar('\n');
  }
}

/* Shifts by a computed count next to shifts by constants the same way,
   with counts that together reach the width and past it. */
unsigned counts[] = {0, 1, 5, 12, 13, 15};

static void counted(void)
{
  int i;
  for (i = 0; i < 6; i++) {
    unsigned x = ui[i], n = counts[i];
    int y = si[i];
    unsigned long v = ul[i % 4];
    unsigned char c = uc[i % 5], r;
    putchar('c');
    putchar('0' + i);
    putchar(' ');
    /* Each shift alone stays below 16, but n = 13 and 3 add up to the full width and n = 15 goes
       past it. The result is then 0, which a single shift by the sum would not guarantee. */
    showx("ll", (x << n) << 3);
    showx("rr", (x >> n) >> 3);
    showx("lal", ((x << n) + 5) << 4);
    showx("rar", ((x >> n) & 0xF0F0) >> 4);
    showx("lol", ((x << n) | 0x11) << 2);
    show("srr", (y >> n) >> 3);
    showx("Lll", (v << n) << 20);
    /* Doubling n reaches 30, and with the further 9 the total passes the 32 bits of v. */
    showx("Lrr", (v >> (n * 2)) >> 9);
    r = (unsigned char)((c << n) << 3);
    showx("cll", r);
    /* Drops the sign bit and the low four bits, so y = -1 gives 0x7FF0, or 32752. */
    show("smm", ((y & 0x7FFF) >> 4) << 4);
    show("tb", (x & 0x8000) ? 3 : 4);
    /* The letters after this value record single top bits, P being the one for a clear bit. The
       last row ends in SLP. */
    if (y & 0x8000)
      put_str("S");
    if (c & 0x80)
      put_str("C");
    if (v & 0x80000000UL)
      put_str("L");
    if (!(x & 0x8000))
      put_str("P");
    putchar('\n');
  }
}

int main(void)
{
  int i;
  compound_fields();
  moved();
  counted();
  for (i = 0; i < 6; i++) {
    unsigned x = ui[i];
    int y = si[i];
    putchar('a' + i);
    putchar(' ');
    showx("mm", (x & 0x0F) & 0x0F);
    showx("om", (x | 0x30) | 0x0C);
    showx("xm", (x ^ 0xFF) ^ 0xF0);
    showx("sa", (x + 3) + 5);
    showx("ss", (x - 3) - 5);
    /* Equals x * 60 modulo 65536: 0x1234 gives 0x4430. */
    showx("mp", ((x * 3) << 2) * 5);
    /* The top four bits are lost on the way up, so 0x8001 comes back as 1. */
    showx("lr", (x << 4) >> 4);
    showx("lr2", (x << 3) >> 5);
    showx("lr3", (x << 6) >> 2);
    showx("rl", (x >> 3) << 3);
    showx("rl2", (x >> 5) << 2);
    showx("rl3", (x >> 2) << 6);
    showx("and0", x & 0);
    showx("xff", x ^ 0xFFFF);
    showx("srl", (unsigned)((y << 4) >> 4));
    showx("sra", (unsigned)((y >> 3) << 3));
    /* Only the sign remains after 16 places: 0 for y from 0 up, -1 for negative y. */
    show("zero", (y >> 15) >> 1);
  }
  for (i = 0; i < 4; i++) {
    unsigned long v = ul[i];
    putchar('A' + i);
    putchar(' ');
    showx("llr", (v << 8) >> 8);
    showx("lrl", (v >> 12) << 12);
    /* The two masks overlap only in the low byte, so 0x12345678 leaves 0x78. */
    showx("lmm", (v & 0xFF00FFUL) & 0xFFFFUL);
  }
  for (i = 0; i < 5; i++) {
    unsigned char c = uc[i];
    signed char d = sc[i];
    putchar('0' + i);
    putchar(' ');
    showx("cff", c & 0xFF);
    showx("chi", (unsigned)c >> 8);
    showx("clr", ((unsigned)c << 8) >> 8);
    showx("dff", (unsigned)d & 0xFF);
    show("dlr", (d << 8) >> 8);
    show("dlt", d < 0);
  }
  for (i = 0; i < 8; i++) {
    s.f = i;
    s.g = i;
    s.flag = i;
    /* The last pass stores 35, of which five bits keep 3, so h >= 20 holds only for i from 4 to 6. */
    s.h = i * 5;
    s.t = i * 2 - 8;
    putchar('f');
    putchar('0' + i);
    putchar(' ');
    show("g", s.g);
    show("g<-2", s.g < -2);
    show("g>=1", s.g >= 1);
    show("f<5", s.f < 5);
    show("f&4", s.f & 4);
    show("flag", s.flag == 1);
    show("h", s.h);
    show("h|f", s.h | s.f);
    show("t", s.t);
    show("t<-3", s.t < -3);
    show("t>=2", s.t >= 2);
    show("t==-6", s.t == -6);
    show("h>=20", s.h >= 20);
    show("g!=-2", s.g != -2);
    /* The letters repeat the field tests as branches: the first row ends in nz and the last in
       FH2. */
    if (s.flag == 1) put_str("F");
    if (s.flag != 1) put_str("n");
    if (s.h) put_str("H");
    if (!s.g) put_str("z");
    if (s.f & 2) put_str("2");
    putchar('\n');
  }
  return (int)(ui[2] & 0x0F);
}
