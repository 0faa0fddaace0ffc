/* A value read twice in one expression: the two reads share the register
   the value lives in, so moving one of them must leave the other intact.
   Each operator is applied to a parameter, a local computed from it, a
   local loaded from a static and a copy of the parameter, for char, int and
   long. */
#include "print.h"

/* The macro writes out one set of functions for a type T, with the prefix N pasted into their
   names, and N##_all runs the whole set on one argument and prints each result under the prefix.
   N##_all stores the argument in N##_static first, because N##_from_static takes no parameter and
   reads it from there. The argument must not be 0, since N##_div and N##_mod divide by it. Static
   and copied evaluate the same sum on the same value, so their two lines must agree; local works
   on a + 1 and differs. */
#define TWICE(T, N)                                                        \
  T N##_add(T a) { return a + a; }                                         \
  T N##_sub(T a) { return a - a; }                                         \
  T N##_mul(T a) { return a * a; }                                         \
  T N##_div(T a) { return a / a; }                                         \
  T N##_mod(T a) { return a % a; }                                         \
  T N##_and(T a) { return a & a; }                                         \
  T N##_or(T a) { return a | a; }                                          \
  T N##_xor(T a) { return a ^ a; }                                         \
  T N##_shl(T a) { return a << (a & 7); }                                  \
  T N##_shr(T a) { return a >> (a & 7); }                                  \
  int N##_eq(T a) { return a == a; }                                       \
  int N##_ne(T a) { return a != a; }                                       \
  int N##_lt(T a) { return a < a; }                                        \
  int N##_ge(T a) { return a >= a; }                                       \
  int N##_andand(T a) { return a && a; }                                   \
  int N##_oror(T a) { return a || a; }                                     \
  T N##_bit(T a) { return a + (a & 1); }                                   \
  T N##_scaled(T a) { return (a * 3 - a) * 3; }                            \
  T N##_nested(T a) { return (a ^ (a | 1)) - (a - (a & a)); }              \
  T N##_local(T a)                                                         \
  {                                                                        \
    T b = a + 1;                                                           \
    return (b - b) + (b | b) + (b ^ b) + (b + (b & 1)) + (b * 3 - b) * 3;  \
  }                                                                        \
  T N##_copied(T a)                                                        \
  {                                                                        \
    T x;                                                                   \
    x = a;                                                                 \
    return (x - a) + (x | a) + (x ^ a) + (a + (x & 1)) + (x * 3 - a) * 3;  \
  }                                                                        \
  int N##_copied_test(T a)                                                 \
  {                                                                        \
    T x;                                                                   \
    x = a;                                                                 \
    return (x == a) + (x != a) * 2 + (x < a) * 4 + (x - a ? 8 : 16);       \
  }                                                                        \
  T N##_static;                                                            \
  T N##_from_static(void)                                                  \
  {                                                                        \
    T b = N##_static;                                                      \
    return (b - b) + (b | b) + (b ^ b) + (b + (b & 1)) + (b * 3 - b) * 3;  \
  }                                                                        \
  void N##_all(T a)                                                        \
  {                                                                        \
    N##_static = a;                                                        \
    show(#N " +", N##_add(a));                                             \
    show(#N " -", N##_sub(a));                                             \
    show(#N " *", N##_mul(a));                                             \
    show(#N " /", N##_div(a));                                             \
    show(#N " %", N##_mod(a));                                             \
    show(#N " &", N##_and(a));                                             \
    show(#N " |", N##_or(a));                                              \
    show(#N " ^", N##_xor(a));                                             \
    show(#N " <<", N##_shl(a));                                            \
    show(#N " >>", N##_shr(a));                                            \
    show(#N " ==", N##_eq(a));                                             \
    show(#N " !=", N##_ne(a));                                             \
    show(#N " <", N##_lt(a));                                              \
    show(#N " >=", N##_ge(a));                                             \
    show(#N " &&", N##_andand(a));                                         \
    show(#N " ||", N##_oror(a));                                           \
    show(#N " bit", N##_bit(a));                                           \
    show(#N " scaled", N##_scaled(a));                                     \
    show(#N " nested", N##_nested(a));                                     \
    show(#N " local", N##_local(a));                                       \
    show(#N " static", N##_from_static());                                 \
    show(#N " copied", N##_copied(a));                                     \
    show(#N " copied test", N##_copied_test(a));                           \
  }

/* Each use defines functions with external names, so every prefix has to be different. For signed
   char the operands are promoted to int and the result is narrowed again on return, so
   intermediate values may be larger than the type while the returned one has to fit it. Naming the
   char signed keeps -7 negative whatever the sign of plain char is. */
TWICE(signed char, c)
TWICE(int, i)
TWICE(long, l)

int main(void)
{
  /* The square, 121, still fits a signed char. The shift count is 11 & 7 = 3, so << gives 88 and
     >> gives 1. Local works on b = 12: 12 + 12 + (36 - 12) * 3 = 96; static and copied give 11 +
     12 + 66 = 89. */
  c_all(11);
  /* A negative value has low bits too: -7 & 7 is 1, so << gives -14. Local has b = -6 and makes -6
     - 6 - 36 = -48, while static and copied make -7 - 6 - 42 = -55. */
  c_all(-7);
  /* 181 is the largest int whose square, 32761, fits 16 bits; 182 would overflow there. The shift
     count is 5, which makes 5792 and 5. */
  i_all(181);
  /* The count is -93 & 7 = 3, so << gives -744. An odd argument makes nested 0, as a | 1 changes
     nothing. */
  i_all(-93);
  /* The value does not fit a signed 16-bit word, yet its square, 1600240009, stays below the limit
     of a 32-bit long. The count is 3: 320024 and 5000. */
  l_all(40003L);
  /* Here the count is 7, the highest the mask allows, and << gives -3840128. The square is
     900060001. */
  l_all(-30001L);
  return 0;
}
