/* Faults of the rarely run options and memory models, one small function
   each. */
#include "print.h"

/* In the banked models a function pointer is 24 bits, the bank byte in C
   beside the address in HL. */
int plus_one(int x) { return x + 1; }
int plus_two(int x) { return x + 2; }
int (*chosen)(int);

/* A function designator as an arm of ?: is the function's address with
   its bank: the arms left the bank byte unloaded, and an assignment or
   call of the result stopped the compiler ("size mismatch"). */
int (*pick(int k))(int) { return k ? plus_one : plus_two; }
void choose(int k) { chosen = k ? plus_one : plus_two; }
void choose_kept(int k) { chosen = k ? chosen : plus_two; }
int call_chosen(int k, int v) { return (k ? plus_one : plus_two)(v); }

/* A function pointer that a call returns, kept in registers: its bank
   byte came from C after C had taken the address's low byte. */
int (*give(void))(int) { return plus_two; }
int call_given(int v)
{
  int (*f)(int) = give();
  int r = f(v);
  return r + f(v + 1);
}

/* A function pointer read from memory and tested against null: in the
   banked models the test stopped the compiler ("group_of_size - p19 /
   bad size"). */
int (*hooks[2])(int);
struct callback { int (*f)(int); };
int run_hooks(int v)
{
  int i, s = 0;
  for (i = 0; i < 2; ++i)
    if (hooks[i]) s += hooks[i](v);
    else s -= 1;
  return s;
}
int maybe(struct callback *p, int v) { return p->f != 0 ? p->f(v) : -v; }
int none_chosen(void) { return !chosen; }

/* A function pointer taken through a long and back: in the banked models
   the conversion into a 24-bit pointer stopped the compiler
   ("make_reg_voper_P20 / size mismatch"). */
long as_long(int (*f)(int)) { return (long)f; }
int (*from_long(long l))(int) { return (int (*)(int))l; }
int call_through_long(int v) { return from_long(as_long(plus_two))(v); }

/* A null constant on the left of a pointer comparison: the pointer was
   compared with itself (0 != p always false, 0 == p always true). */
int *some_pointer;
int some_value;
int null_on_left(void) { return (0 != some_pointer) * 10 + (0 == some_pointer); }

/* Function designators compared: with null the compiler stopped
   ("type_filter_M24 / illegal parst") on every board, with another
   designator in the banked models ("move_to_data - p19 / bad vop size"). */
int designators(void)
{
  return (plus_one == 0) * 100 + (plus_one != plus_two) * 10 + (0 != plus_two) + (plus_one == chosen) * 1000;
}

int main(void)
{
  struct callback c;
  show("pick1", pick(1)(10));
  show("pick0", pick(0)(10));
  choose(1);
  show("choose1", chosen(20));
  choose(0);
  show("choose0", chosen(20));
  chosen = plus_one;
  choose_kept(1);
  show("kept1", chosen(30));
  choose_kept(0);
  show("kept0", chosen(30));
  show("call1", call_chosen(1, 40));
  show("call0", call_chosen(0, 40));
  show("given", call_given(50));
  hooks[0] = plus_one;
  show("hooks", run_hooks(5));
  c.f = plus_two;
  show("maybe", maybe(&c, 3));
  c.f = 0;
  show("maybe0", maybe(&c, 3));
  show("none", none_chosen());
  chosen = 0;
  show("none0", none_chosen());
  show("through_long", call_through_long(7));
  chosen = plus_one;
  show("designators", designators());
  show("null_left0", null_on_left());
  some_pointer = &some_value;
  show("null_left1", null_on_left());
  return 0;
}
