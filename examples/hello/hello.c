/* The demo in C: a greeting and a small sum, printed through putchar. */
int putchar(int c);

static const char greeting[] = "Hello from C: 1+2+...+100 = ";

static void print_number(unsigned n)
{
  if (n >= 10)
    print_number(n / 10);
  putchar('0' + n % 10);
}

int main(void)
{
  const char *p;
  unsigned i, sum = 0;
  for (p = greeting; *p; p++)
    putchar(*p);
  for (i = 1; i <= 100; i++)
    sum = sum + i;
  print_number(sum);
  putchar('\n');
  return 0;
}
