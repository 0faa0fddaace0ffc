/* Conditions made of && and ||: in if, while, do and for, nested, negated,
   with operands that have effects, and as values. Each operand that runs
   leaves its mark in a trace, so an operand evaluated when it should not
   be (or skipped when it should run) shows. */
#include "print.h"

/* Runs conditions built from && and || and folds their outcomes into numbers that main shows. The
   functions testing evaluation order clear the shared trace, pass their operands through mark, and
   return a base for the branch taken plus the trace. One number thus tells both which way the
   condition went and which operands ran. */
int trace;
char ch;

/* Appends m as a base-4 digit, so order shows as well as presence: marks 1 then 2 leave 1 * 4 + 2
   = 6, and 1, 2, 3 leave 27. Callers must reset trace first, and m must be 1 to 3. */
static int mark(int v, int m)
{
  trace = trace * 4 + m;
  return v;
}

int in_range(char c)
{
  int r = 1;
  if (c >= 'W' && c < 'Z')
    r = 7;
  return r;
}

int outside(int x)
{
  if (x < 10 || x > 20)
    return 1;
  return 0;
}

int both(int a, int b)
{
  trace = 0;
  /* both(0, 1) stops after the first mark and returns 21; both(1, 0) runs the two and returns 26. */
  if (mark(a, 1) && mark(b, 2))
    return 10 + trace;
  return 20 + trace;
}

int either(int a, int b)
{
  trace = 0;
  if (mark(a, 1) || mark(b, 2))
    return 10 + trace;
  else
    return 20 + trace;
}

int mixed(int a, int b, int c)
{
  trace = 0;
  /* A false a skips b but still runs c, leaving the trace 1 * 4 + 3 = 7. */
  if ((mark(a, 1) && mark(b, 2)) || mark(c, 3))
    return 100 + trace;
  return 200 + trace;
}

int mixed2(int a, int b, int c)
{
  trace = 0;
  if (mark(a, 1) && (mark(b, 2) || mark(c, 3)))
    return 100 + trace;
  return 200 + trace;
}

int negated(int a, int b)
{
  trace = 0;
  if (!(mark(a, 1) && mark(b, 2)))
    return 10 + trace;
  return 20 + trace;
}

int counting(int n, int limit)
{
  int i = 0, s = 0;
  /* counting(10, 20) stops on the sum: s reaches 21 with i at 7, which returns 2107. */
  while (i < n && s < limit) {
    s = s + i;
    ++i;
  }
  return s * 100 + i;
}

int counting_or(int n)
{
  int i = 0;
  /* The first operand alone carries i to 3, even for n = 0; with n = 10 the loop ends at 7. */
  while (i < 3 || (i < n && i != 7))
    ++i;
  return i;
}

int do_loop(int n)
{
  int i = 0;
  do
    ++i;
  while (i < n && i != 5);
  return i;
}

int do_loop_or(int n)
{
  int i = 0;
  do
    i = i + 2;
  while (i < 4 || i < n);
  return i;
}

int for_loop(const char *s)
{
  int i;
  for (i = 0; s[i] != 0 && s[i] != ' '; ++i)
    ;
  return i;
}

int as_value(int a, int b)
{
  int v = a && b;
  int w = a || b;
  return v * 10 + w;
}

int main(void)
{
  int i, s = 0;
  for (ch = 'T'; ch <= 'Z'; ++ch)
    s = s * 2 + in_range(ch);
  show("in_range", s);
  show("outside", outside(5) * 100 + outside(15) * 10 + outside(25));
  show("both", both(0, 0) * 10000L + both(0, 1) * 1000 + both(1, 0) * 100 + both(1, 1));
  show("either", either(0, 0) * 10000L + either(0, 1) * 1000 + either(1, 0) * 100 + either(1, 1));
  s = 0;
  /* The operands are 0, 1, 2 or 4, since a nonzero value of whatever size counts as true. Eight
     base-3 steps adding at most 6 stay within 19680, which fits a 16-bit int. */
  for (i = 0; i < 8; ++i)
    s = s * 3 + mixed(i & 1, i & 2, i & 4) % 7;
  show("mixed", s);
  s = 0;
  for (i = 0; i < 8; ++i)
    s = s * 3 + mixed2(i & 1, i & 2, i & 4) % 7;
  show("mixed2", s);
  show("negated", negated(0, 1) * 10000L + negated(1, 0) * 100 + negated(1, 1));
  show("counting", counting(10, 20) * 1000L + counting(3, 100));
  show("counting_or", counting_or(0) * 100 + counting_or(10) * 10 + counting_or(5));
  show("do_loop", do_loop(0) * 100 + do_loop(3) * 10 + do_loop(9));
  show("do_loop_or", do_loop_or(0) * 100 + do_loop_or(9));
  show("for_loop", for_loop("abc def") * 10 + for_loop("xy"));
  show("as_value", as_value(0, 0) * 1000 + as_value(0, 3) * 100 + as_value(2, 0) * 10 + as_value(2, 3));
  return s & 7;
}
