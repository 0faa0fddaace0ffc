/* Calls: arguments of every size in registers and on the stack, results of
   every size, function pointers, recursion, a global changed by the callee
   between two reads, frames beyond the reach of (IX+d), and the string and
   memory functions called and expanded in line. */
#include "print.h"

void *memcpy(void *d, const void *s, unsigned n);
void *memset(void *d, int c, unsigned n);
char *strcpy(char *d, const char *s);
int strcmp(const char *a, const char *b);
unsigned strlen(const char *s);

int g = 10;
int calls;

void bump(void) { g = g + 5; calls++; }

int read_around(void)
{
  int before = g;
  bump();
  return before * 100 + g;
}

int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

int ack(int m, int n)
{
  if (m == 0)
    return n + 1;
  if (n == 0)
    return ack(m - 1, 1);
  return ack(m - 1, ack(m, n - 1));
}

long mixed(char c, int i, long l, unsigned char u, int j, long k)
{
  return c + i * 10L + l * 100 + u * 1000L + j * 10000L + k;
}

float fmix(float a, int b, float c) { return a * b + c; }

char pick(char a, char b, char c, char d) { return a + b * 2 + c * 3 + d * 4; }

int add(int a, int b) { return a + b; }
int sub(int a, int b) { return a - b; }
int mul(int a, int b) { return a * b; }
int (*ops[3])(int, int) = {add, sub, mul};

int apply(int (*f)(int, int), int a, int b) { return f(a, b); }

int deep(int n)
{
  unsigned char pad[300];
  int i, s = 0;
  for (i = 0; i < 300; i++)
    pad[i] = (unsigned char)(i + n);
  for (i = 0; i < 300; i = i + 7)
    s = s + pad[i];
  return s + pad[299];
}

char buf[16], other[16];

int main(void)
{
  int i;
  show("read_around", read_around());
  show("g", g);
  show("fib(15)", fib(15));
  show("ack(2,3)", ack(2, 3));
  show("mixed", mixed(1, 2, 3L, 4, 5, 600000L));
  show("(int)fmix", (int)fmix(1.5f, 3, 0.25f));
  show("pick", pick(1, 2, 3, 4));
  for (i = 0; i < 3; i++)
    show("ops", ops[i](7, 3));
  show("apply", apply(sub, 1, 9));
  show("deep", deep(3));
  strcpy(buf, "hello");
  show("strlen", strlen(buf));
  memcpy(other, buf, 6);
  show("strcmp=", strcmp(buf, other));
  other[4] = 'p';
  show("strcmp<", strcmp(buf, other) < 0);
  memset(other, 'x', 3);
  put_str(other);
  putchar('\n');
  show("calls", calls);
  return fib(10);
}
