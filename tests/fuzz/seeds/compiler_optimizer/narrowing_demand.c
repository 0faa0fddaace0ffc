/* Values of which only some bits are used: character stores of wide sums
   and ?:, masks over sums, masks that shifts make useless, and compound
   assignments of constants to bit-fields. */
struct unit {
  unsigned lo : 4;
  unsigned mid : 3;
  unsigned top : 5;
  unsigned bit : 1;
  int sg : 3;
};
struct unit u;
unsigned x, y, k;
unsigned long l;
unsigned char a, b, c, buf[8];

unsigned char f(unsigned char m)
{
  c = k ? x + 1 : y * 2;
  y = (x + a) & 0x7F;
  l = (l * 5) | 0xFFFFFF00UL;
  c = ((m & 0xF0) >> 4) | ((m & 0x0F) << 4);
  y = (x & 0xFF00) >> 8;
  u.mid |= 2;
  u.top ^= 9;
  u.bit += 1;
  u.sg &= -3;
  if ((a + b) & 0x80)
    c = buf[(m + 1) & 7];
  return (unsigned char)((x ^ 0x0F) >> 4) + m * 3;
}
