/* The three switch forms: a dense table of 40 cases, a value table of 10
   cases, a chain of tests, and switches on chars and longs, each reached
   below, inside and above its cases. */
#include "print.h"

/* Each function maps its argument to a small number through a switch, and main prints the results
   for values on and beside the case labels. main also adds up what dense returns and gives the
   total back as its exit status: the 40 cases make 2380, and -2, -1, 40 and 41 take off 1 each, so
   2376. */
int dense(int x)
{
  switch (x) {
  case 0: return 1;   case 1: return 4;   case 2: return 7;   case 3: return 10;
  case 4: return 13;  case 5: return 16;  case 6: return 19;  case 7: return 22;
  case 8: return 25;  case 9: return 28;  case 10: return 31; case 11: return 34;
  case 12: return 37; case 13: return 40; case 14: return 43; case 15: return 46;
  case 16: return 49; case 17: return 52; case 18: return 55; case 19: return 58;
  case 20: return 61; case 21: return 64; case 22: return 67; case 23: return 70;
  case 24: return 73; case 25: return 76; case 26: return 79; case 27: return 82;
  case 28: return 85; case 29: return 88; case 30: return 91; case 31: return 94;
  case 32: return 97; case 33: return 100; case 34: return 103; case 35: return 106;
  case 36: return 109; case 37: return 112; case 38: return 115; case 39: return 118;
  }
  return -1;
}

int values(int x)
{
  switch (x) {
  case -900: return 1;
  case 0: return 2;
  case 100: return 3;
  case 200: return 4;
  case 300: return 5;
  case 400: return 6;
  case 500: return 7;
  case 700: return 8;
  case 900: return 9;
  case 32767: return 10;
  default: return 0;
  }
}

int chain(int x)
{
  int r = 0;
  switch (x) {
  case 1: r = 5; break;
  /* There is no break here: 100 runs on into case 101 and gives 7 + 1 = 8, while 101 itself starts
     from r = 0 and gives 1. */
  case 100: r = 7;
  case 101: r = r + 1; break;
  default: r = -1;
  }
  return r;
}

int letter(char c)
{
  switch (c) {
  case 'a': return 1;
  case 'b': return 2;
  case 'c': return 3;
  case 'd': return 4;
  case 'e': return 5;
  case 'f': return 6;
  case 'z': return 26;
  }
  return 0;
}

int lswitch(long v)
{
  switch (v) {
  case 0L: return 1;
  case 65536L: return 2;
  case -1L: return 3;
  case 0x12345678L: return 4;
  case 1L: return 5;
  case 2L: return 6;
  case 3L: return 7;
  case 4L: return 8;
  }
  return 0;
}

/* The loop in main counts these 16 entries by a literal, so both change together. Neighbours such
   as -901 and 901 match no case and give 0. */
int vals[] = {-901, -900, -1, 0, 1, 100, 150, 200, 300, 400, 500, 600, 700, 900, 901, 32767};
/* 65537 and 0x12340000 share their upper 16 bits with a case label but must give 0, so both halves
   of the long have to be compared. */
long lvals[] = {0L, 1L, 4L, 5L, 65536L, 65537L, -1L, 0x12345678L, 0x12340000L};
char letters[] = "abcdefgz@";

int main(void)
{
  int i, sum = 0;
  for (i = -2; i <= 41; i++) {
    int d = dense(i);
    put_long(d);
    putchar(i == 41 ? '\n' : ' ');
    sum = sum + d;
  }
  for (i = 0; i < 16; i++) {
    put_long(values(vals[i]));
    putchar(i == 15 ? '\n' : ' ');
  }
  show("chain 1", chain(1));
  show("chain 100", chain(100));
  show("chain 101", chain(101));
  show("chain 2", chain(2));
  /* The loop stops at the terminating zero; the results run together as 1234560260. */
  for (i = 0; letters[i]; i++)
    put_long(letter(letters[i]));
  putchar('\n');
  for (i = 0; i < 9; i++)
    put_long(lswitch(lvals[i]));
  putchar('\n');
  return sum;
}
