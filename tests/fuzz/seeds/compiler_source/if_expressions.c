/* Constant expressions used as preprocessor conditions, array sizes, bit-field widths and
   enumerators. */
#define W 16
#if defined(W) && W == 16 && sizeof(int) * 8 == W
int ok;
#elif (-2147483647-1)/-1 < 0 || 1 ? 2 : 3
#error no
#else
#endif
#if (char)-1 == 255 && (short)0x12345 == 0x2345 && ~0u == 0xFFFF && 1 << 40 == 0
char t[sizeof(40000) + sizeof 1.5 + (3 > 2 ? 7 : 9)];
#endif
/* C is -1 + 200 * 2 = 399. */
enum e {A = -1, B = 200, C = A + B * 2}; char s[sizeof(enum e)];
struct b {int f : 2 + 1; int g : sizeof(char);};
int v; int w[v]; int q[4 / 0]; int z[sizeof(struct nodef)];
#if 1 2
#endif
