/* Switches whose cases are entered by falling through: into the first,
   a middle and the last case, with default first, in the middle and
   last, empty cases and nested switches, for the chain of tests, the
   value table and the dense table, on int, char and long selectors. */
/* Output of the suite's programs, through putchar: each check prints a line
   "name value". */
int putchar(int c);
void put_str(const char *s);
void put_ulong(unsigned long v);
void put_long(long v);
void show(const char *name, long v);
void showu(const char *name, unsigned long v);
void showx(const char *name, unsigned long v);


/* Result of the three void functions below. Each clears it first, so a selector that matches no
   label leaves 0 unless there is a default. */
int y;

/* 1 runs both cases and gives 9, 2 gives 5, and anything else leaves 0. */
void last_fall(int x) { y = 0; switch (x) { case 1: y = 4; case 2: y = y + 5; break; } }

void after_default(int x)
{
  y = 0;
  /* The default falls into case 9, so unmatched values give 2 + 3 = 5 while 9 itself gives 3; 1
     gives 9 and 2 gives 5. */
  switch (x) { case 1: y = 4; case 2: y = y + 5; break; default: y = 2; case 9: y = y + 3; }
}

void default_last_fall(int x) { y = 0; switch (x) { case 1: y = 4; break; default: y = 2; case 9: y = y + 3; } }

int first_default(int x)
{
  int r = 0;
  /* A leading default is still chosen only when no label matches: 99 gives 1 + 10 + 100 = 111, 3
     gives 110, 4 gives 100 and 7 gives 7. */
  switch (x) { default: r = 1; case 3: r = r + 10; case 4: r = r + 100; break; case 7: r = 7; }
  return r;
}

/* Entry points give distinct sums: 5 to 7 yield 111, 20 yields 110, 40 and 41 yield 100, -3 yields
   1003, 60 yields 1000, and no match yields 0. */
int chain_fall(int x)
{
  int r = 0;
  switch (x) {
  case 5: case 6: case 7: r = 1;
  case 20: r = r + 10;
  case 40: case 41: r = r + 100; break;
  case -3: r = 3;
  case 60: r = r + 1000;
  }
  return r;
}

/* Adding x keeps selectors apart that share a path: 1 to 4 return x + 4, all others return x. */
int empty_cases(int x)
{
  int r = 0;
  switch (x) { case 1: case 2: case 3: ; case 4: r = 4; case 5: case 6: break; case 8: ; }
  return r + x;
}

int value_table(int x)
{
  int r = 0;
  switch (x) {
  case -900: r = 1;
  case 0: r = r + 2; break;
  case 100: r = 3;
  case 200: r = r + 4;
  /* Reached from 100 and 200 as well as by unmatched values: 100 gives 3 + 4 + 5 + 6 = 18, 250
     gives 5 + 6 = 11. */
  default: r = r + 5;
  case 300: r = r + 6; break;
  case 400: r = 7; break;
  case 500: r = 8;
  case 600: r = r + 9;
  case 700: r = r + 10;
  case 800: r = r + 11;
  }
  return r;
}

int dense(int x)
{
  int r = 0;
  switch (x) {
  case 0: r = 1;
  case 1: r = r + 2;
  case 2: r = r + 3; break;
  case 3: r = 4; break;
  case 4: case 5: r = 5;
  case 6: r = r + 6;
  /* Sits inside the run from 4 to 7, so 4 gives 5 + 6 + 7 + 8 = 26, while values outside 0 to 16
     give 15. */
  default: r = r + 7;
  case 7: r = r + 8; break;
  /* No break from here to the end: 8 adds up 9 through 17 and gives 117. */
  case 8: r = 9; case 9: r = r + 10; case 10: r = r + 11; case 11: r = r + 12;
  case 12: r = r + 13; case 13: r = r + 14; case 14: r = r + 15;
  case 15: r = r + 16; case 16: r = r + 17;
  }
  return r;
}

int nested(int x, int z)
{
  int r = 0;
  switch (x) {
  case 1:
    /* The break leaves only this inner switch, so x = 1 always goes on into case 2 and the second
       switch on z. For x = 1, z = 5 the sum is 9 + 3 + 20 + 500 + 600 = 1132. */
    switch (z) { case 1: r = 1; case 2: r = r + 2; break; default: r = 9; case 3: r = r + 3; }
  case 2: r = r + 20;
  case 3:
    switch (z) { case 5: r = r + 500; case 6: r = r + 600; }
    break;
  default: r = r + 1000;
  }
  return r;
}

int chars(char c)
{
  int r = 0;
  switch (c) { case 'a': r = 1; case 'b': r = r + 2; break; case 0: r = 3; case 127: r = r + 4; }
  return r;
}

/* The labels 100000 and -70000 do not fit in 16 bits, so the whole long must be compared.
   Unmatched values give 5 + 3 = 8. */
long longs(long v)
{
  long r = 0;
  switch (v) {
  case 100000L: r = 1;
  case -70000L: r = r + 2; break;
  default: r = 5;
  case 2147483647L: r = r + 3;
  }
  return r;
}

/* The loops in main use literal counts for these arrays (16, 13, 6 and 5); change both together. */
int xs[] = {-3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 40, 41, 60, 99};
int vs[] = {-900, -1, 0, 100, 200, 250, 300, 400, 500, 600, 700, 800, 801};
char cs[] = {'a', 'b', 'c', 1, 127, 0};
/* The lowest 32-bit value is written as a subtraction because 2147483648 does not fit a 32-bit
   long. */
long ls[] = {100000L, -70000L, 0L, 2147483647L, -2147483647L - 1};

int main(void)
{
  int i, j;
  for (i = 0; i < 16; i++) {
    /* y has to be printed before the next call, which overwrites it. */
    last_fall(xs[i]); put_long(y); putchar(' ');
    after_default(xs[i]); put_long(y); putchar(' ');
    default_last_fall(xs[i]); put_long(y); putchar(' ');
    put_long(first_default(xs[i])); putchar(' ');
    put_long(chain_fall(xs[i])); putchar(' ');
    put_long(empty_cases(xs[i])); putchar('\n');
  }
  for (i = 0; i < 13; i++) { put_long(value_table(vs[i])); putchar(i == 12 ? '\n' : ' '); }
  /* Runs one step past each end of the labels 0 to 16, so -1 and 17 both take the default. */
  for (i = -1; i <= 17; i++) { put_long(dense(i)); putchar(i == 17 ? '\n' : ' '); }
  for (i = 0; i <= 4; i++)
    for (j = 0; j <= 6; j++) { put_long(nested(i, j)); putchar(j == 6 ? '\n' : ' '); }
  for (i = 0; i < 6; i++) { put_long(chars(cs[i])); putchar(i == 5 ? '\n' : ' '); }
  for (i = 0; i < 5; i++) { put_long(longs(ls[i])); putchar(i == 4 ? '\n' : ' '); }
  return 0;
}
