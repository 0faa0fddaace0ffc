/* Shifts of every size and signedness by constant and variable counts,
   with the counts at the edges of bytes and words. */
#include "print.h"

/* Two loops shift each value by a table of counts and print the results in hex, with a digit or
   letter for the table entry; the lines after them use constant counts. The exit status is the top
   four bits of ul, 8. */
int si = -20000;
unsigned ui = 0xB1E0u;
long sl = -2000000000L;
unsigned long ul = 0x87654321UL;
signed char sc = -64;
unsigned char uc = 0xC3;
int counts[] = {0, 1, 3, 7, 8, 9, 15};
int lcounts[] = {0, 1, 8, 15, 16, 17, 24, 31};

int main(void)
{
  int i;
  for (i = 0; i < 7; i++) {
    int n = counts[i];
    putchar('0' + i);
    putchar(' ');
    /* The cast stops a negative int from being sign-extended to long, which would fill the upper
       digits with f. */
    showx("si<<", (unsigned)(si << n));
    showx("si>>", (unsigned)(si >> n));
    showx("ui>>", ui >> n);
  }
  for (i = 0; i < 8; i++) {
    int n = lcounts[i];
    putchar('a' + i);
    putchar(' ');
    showx("sl<<", sl << n);
    showx("sl>>", sl >> n);
    showx("ul>>", ul >> n);
  }
  show("si>>1", si >> 1);
  show("si<<3", si << 3);
  showu("ui>>15", ui >> 15);
  showu("ui>>8", ui >> 8);
  showu("ui<<8", ui << 8);
  show("sl>>16", sl >> 16);
  showx("ul>>24", ul >> 24);
  showx("ul<<31", ul << 31);
  showx("ul<<8", ul << 8);
  show("uc>>3", uc >> 3);
  show("uc<<2", uc << 2);
  show("sc>>2", sc >> 2);
  show("(unsigned char)(uc<<4)", (unsigned char)(uc << 4));
  return (int)(ul >> 28);
}
