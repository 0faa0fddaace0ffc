/* Shifts through masks and sums to other shifts, constants through shifts
   and conversions, compared shifts, conversions of conversions, widened
   bit operators and fields that fill their unit. */
struct whole {
  unsigned w : 16;
};
struct whole h;
unsigned x, y, z;
int i, j;
unsigned char c;
signed char d;
unsigned long l;

int f(void)
{
  y = ((x >> 4) & 0x0F) << 4;
  y = ((x << 2) + 4) << 3;
  j = ((i >> 2) | 3) >> 4;
  y = ((x ^ 0x0F0) >> 4) ^ 3;
  y = -x + z;
  y = (unsigned)(unsigned char)l;
  j = (int)(signed char)c;
  y = (unsigned)c | 0x80;
  j = d & 0x7F;
  c = l >> 12;
  h.w += y;
  y = h.w++;
  if (((x >> 4) | 0x1000) == ((z >> 4) | 0x1000))
    return 1;
  return (x >> 3) < (z >> 5);
}
