#!/bin/bash
# Compiled operators run in the simulator: multiplication, division and
# remainder, the bitwise operators, shifts by constant and variable counts,
# the single-bit and shifted-value tests, increment and decrement, unary
# minus and complement, and the conversions among chars, ints, longs, floats
# and pointers, at each size and signedness; and the built-in functions. Each program prints its results
# in hex; the host's C compiler builds the same source with fixed-width types
# as the reference. The programs are compiled at several levels and for both
# processors, so that the in-line forms and the run-time routines are all met.
# Argument: the host C compiler.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
hostcc=${1:?host C compiler}
for tool in qelz80 tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done

types="i8 u8 i16 u16 i32 u32"
declare -A bits=([i8]=8 [u8]=8 [i16]=16 [u16]=16 [i32]=32 [u32]=32)
declare -A signed=([i8]=1 [u8]=0 [i16]=1 [u16]=0 [i32]=1 [u32]=0)
# The type an operand of each type is promoted to on the target.
declare -A promoted=([i8]=i16 [u8]=i16 [i16]=i16 [u16]=u16 [i32]=i32 [u32]=u32)
# Values that catch carries between bytes, the sign and the extremes.
declare -A values=(
  [u8]='0,1,2,3,7,0x7F,0x80,0x81,0xFE,0xFF'
  [i8]='0,1,-1,2,-2,7,127,-128,-127,100'
  [u16]='0,1,2,3,0xFF,0x100,0x7FFF,0x8000,0xFFFF,0x1234'
  [i16]='0,1,-1,7,255,256,-256,32767,-32767-1,-12345'
  [u32]='0,1,3,0xFF,0xFFFF,0x10000,0x7FFFFFFF,0x80000000,0xFFFFFFFF,0x12345678'
  [i32]='0,1,-1,5,65535,65536,-65536,0x7FFFFFFF,-0x7FFFFFFF-1,-123456789')
# Constant operands: the factors with in-line forms, divisors, and masks
# whose bytes are all zero, all ones or mixed.
declare -A masks=(
  [8]='0x0F 0x80 0xFE 0xFF 0x00'
  [16]='0xFF00 0x00FF 0x0400 0x7FFF 0xF0F0 0xFFFF 0x0001'
  [32]='0xFFFF0000 0x0000FFFF 0x00800000 0x7FFFFFFF 0x0F0F0F0F 0xFF0000FF 0x00000100')

prelude() {
  cat <<'C'
#ifdef HOST
#include <stdio.h>
#include <stdint.h>
typedef int8_t i8; typedef uint8_t u8; typedef int16_t i16; typedef uint16_t u16;
typedef int32_t i32; typedef uint32_t u32;
/* The host's int is wider: a value tested for truth is first cut to its type. */
#define W(T, e) ((T)(e))
/* A zero result of this target's float routines is always +0.0. */
#define CLEAR_MINUS_ZERO(u) ((u) == 0x80000000u ? (u) = 0 : 0)
#else
int putchar(int c);
typedef signed char i8; typedef unsigned char u8; typedef int i16; typedef unsigned u16;
typedef long i32; typedef unsigned long u32;
#define W(T, e) (e)
#define CLEAR_MINUS_ZERO(u) 0
#endif
typedef float f32;
void ps(const char *s) { while (*s) putchar(*s++); }
void nl(void) { putchar(10); }
void ph8(u8 v) { putchar("0123456789ABCDEF"[v >> 4]); putchar("0123456789ABCDEF"[v & 15]); }
void ph16(u16 v) { ph8(v >> 8); ph8(v); }
void ph32(u32 v) { ph16(v >> 16); ph16(v); }
void p_i8(i8 v) { ph8(v); putchar(' '); }
void p_u8(u8 v) { ph8(v); putchar(' '); }
void p_i16(i16 v) { ph16(v); putchar(' '); }
void p_u16(u16 v) { ph16(v); putchar(' '); }
void p_i32(i32 v) { ph32(v); putchar(' '); }
void p_u32(u32 v) { ph32(v); putchar(' '); }
void p_f32(f32 v) { union { f32 f; u32 u; } x; x.f = v; W(void, CLEAR_MINUS_ZERO(x.u)); ph32(x.u); putchar(' '); }
C
  for t in $types; do echo "$t v_$t[10] = {${values[$t]}};"; done
}

# A main that calls the listed test functions.
main_of() {
  echo "int main(void) {"
  for f in "$@"; do echo "  $f();"; done
  echo "  return 0;"
  echo "}"
}

# Binary operators on two variables, and the byte operands' products and
# quotients taken as ints.
arith() {
  prelude
  local tests=()
  for t in $types; do
    for op in mul:'*' div:/ mod:% and:'&' or:'|' xor:'^' add:+ sub:-; do
      local name=${op%%:*} o=${op#*:} guard='1'
      # Every list has 0 first; the host traps on the one 32-bit quotient
      # that overflows, the smallest long (8) by -1 (2).
      [ "$name" = div ] || [ "$name" = mod ] && guard='j != 0'
      [ "$t" = i32 ] && [ "$guard" != 1 ] && guard="$guard && !(i == 8 && j == 2)"
      cat <<C
$t ${name}_$t($t a, $t b) { return a $o b; }
void t_${name}_$t(void) { u8 i, j; ps("${name}_$t "); for (i = 0; i < 10; i++) for (j = 0; j < 10; j++) if ($guard) p_$t(${name}_$t(v_$t[i], v_$t[j])); nl(); }
C
      tests+=(t_${name}_$t)
    done
  done
  for t in i8 u8; do
    for op in mul:'*' div:/ mod:%; do
      local name=${op%%:*} o=${op#*:} guard='1'
      # -128 / -1 (7 by 2) is the int 128.
      [ "$name" != mul ] && guard='j != 0'
      cat <<C
i16 w${name}_$t($t a, $t b) { return a $o b; }
void t_w${name}_$t(void) { u8 i, j; ps("w${name}_$t "); for (i = 0; i < 10; i++) for (j = 0; j < 10; j++) if ($guard) p_i16(w${name}_$t(v_$t[i], v_$t[j])); nl(); }
C
      tests+=(t_w${name}_$t)
    done
  done
  # Quotients that overflow, folded at compile time.
  cat <<'C'
void t_fold(void) {
  ps("fold "); p_i16((-32767-1) / -1); p_i16((-32767-1) % -1);
  p_i32((-0x7FFFFFFFL-1) / -1L); p_i32((-0x7FFFFFFFL-1) % -1L); nl();
}
C
  tests+=(t_fold)
  main_of "${tests[@]}"
}

# One operator with a constant second operand, over the type's values.
constant_case() { # type name op constant
  local t=$1 f="c$2_$1_$5"
  echo "$t $f($t a) { return a $3 $4; }"
  echo "void t_$f(void) { u8 i; ps(\"$f \"); for (i = 0; i < 10; i++) p_$t($f(v_$t[i])); nl(); }"
  tests+=(t_$f)
}
constants() {
  prelude
  tests=()
  for t in $types; do
    local n=0
    for c in 2 3 4 5 6 7 9 10 12 256; do
      [ ${bits[$t]} = 8 ] && [ $c = 256 ] && continue
      constant_case $t mul '*' $c $((n++))
    done
    for c in 2 3 8 10 -2 128; do
      [ ${signed[$t]} = 0 ] && [ $c = -2 ] && continue
      constant_case $t div / $c $((n++))
      constant_case $t mod % $c $((n++))
    done
    for c in ${masks[${bits[$t]}]}; do
      constant_case $t and '&' $c $((n++))
      constant_case $t or '|' $c $((n++))
      constant_case $t xor '^' $c $((n++))
    done
  done
  # A byte times 12 in A.
  echo 'u8 m12(u8 c) { return c * 12; }'
  echo 'void t_m12(void) { u8 i; ps("m12 "); for (i = 0; i < 10; i++) p_u8(m12(v_u8[i])); nl(); }'
  tests+=(t_m12)
  main_of "${tests[@]}"
}

# Shifts by every constant count below the width and by a variable count,
# and the truth of a shifted or masked value.
shifts() { # the types, of one size: a program of all sizes is too long
  prelude
  local tests=()
  for t in "$@"; do
    # Bytes are shifted as ints; a 16-bit count of 16 or more must give 0 or
    # the sign, as the host's wider int does.
    local w=${bits[$t]} counts p=${promoted[$t]}
    case $w in
      8) counts=$(seq 0 15) ;;
      16) counts="$(seq 0 15) 16 17 31" ;;
      32) counts=$(seq 0 31) ;;
    esac
    for k in $counts; do
      cat <<C
$t shl${k}_$t($t a) { return a << $k; }
$t shr${k}_$t($t a) { return a >> $k; }
u8 tl${k}_$t($t a) { if (W($p, a << $k)) return 1; return 0; }
u8 tr${k}_$t($t a) { if (a >> $k) return 1; return 0; }
u8 tb${k}_$t($t a) { if (a & W($p, ($p)1 << $k)) return 1; return 0; }
C
      if [ ${p:0:1} = i ]; then
        echo "u8 tn${k}_$t($t a) { if (W($p, a << $k) < 0) return 1; return 0; }"
      else
        echo "u8 tn${k}_$t($t a) { return 0; }"
      fi
    done
    # One short test per count: long functions are kept out of the way.
    for k in $counts; do
      cat <<C
void t_shift${k}_$t(void) {
  u8 i;
  ps("shift${k}_$t ");
  for (i = 0; i < 10; i++) {
    p_$t(shl${k}_$t(v_$t[i])); p_$t(shr${k}_$t(v_$t[i]));
    putchar('0' + tl${k}_$t(v_$t[i])); putchar('0' + tr${k}_$t(v_$t[i]));
    putchar('0' + tn${k}_$t(v_$t[i])); putchar('0' + tb${k}_$t(v_$t[i])); putchar(' ');
  }
  nl();
}
C
      tests+=(t_shift${k}_$t)
    done
    [ $w = 8 ] && w=16
    cat <<C
$t shl_$t($t a, u8 n) { return a << n; }
$t shr_$t($t a, u8 n) { return a >> n; }
void t_var_$t(void) { u8 i, n; for (i = 0; i < 10; i++) { ps("shv_$t "); for (n = 0; n < $w; n++) { p_$t(shl_$t(v_$t[i], n)); p_$t(shr_$t(v_$t[i], n)); } nl(); } }
C
    tests+=(t_var_$t)
  done
  main_of "${tests[@]}"
}

# ++ and -- before and after, on a static, through a pointer and on a local;
# unary minus, complement and logical not; pointer steps.
incdec() {
  prelude
  local tests=()
  for t in $types f32; do
    local p=p_$t vals="v_$t[i]"
    [ $t = f32 ] && vals='v_f32[i]' && echo 'f32 v_f32[10] = {0.0, 1.0, -1.0, 0.5, -0.5, 2.5, 1024.0, -3.0, 100.25, 16777215.0};'
    # The host's minus makes -0.0 of 0.0; this compiler's never does.
    local negfix=
    [ $t = f32 ] && negfix=$'#ifdef HOST\n#define neg_f32(a) ((a) == 0 ? (f32)0 : -(a))\n#endif'
    cat <<C
$t g_$t;
$t ig_$t(void) { return ++g_$t; }
$t gi_$t(void) { return g_$t++; }
$t dg_$t(void) { return --g_$t; }
$t gd_$t(void) { return g_$t--; }
$t ip_$t($t *p) { return ++*p; }
$t pi_$t($t *p) { return (*p)++; }
$t dp_$t($t *p) { return --*p; }
$t pd_$t($t *p) { return (*p)--; }
void up_$t($t *p) { ++*p; ++*p; --*p; (*p)++; }
$t ul_$t($t a) { $t x = a; x++; ++x; x--; return x; }
$t neg_$t($t a) { return -a; }
$negfix
u8 lnot_$t($t a) { return !a; }
u8 lneg_$t($t a) { return !(-a); }
u8 ifneg_$t($t a) { if (-a) return 1; return 0; }
void t_static_$t(void) {
  u8 i;
  for (i = 0; i < 10; i++) {
    ps("static_$t ");
    g_$t = $vals; $p(ig_$t()); $p(g_$t); $p(gi_$t()); $p(g_$t); $p(dg_$t()); $p(g_$t); $p(gd_$t()); $p(g_$t);
    nl();
  }
}
void t_pointed_$t(void) {
  u8 i; $t x;
  for (i = 0; i < 10; i++) {
    ps("pointed_$t ");
    x = $vals; $p(ip_$t(&x)); $p(x); $p(pi_$t(&x)); $p(x); $p(dp_$t(&x)); $p(x); $p(pd_$t(&x)); $p(x);
    nl();
  }
}
void t_unary_$t(void) {
  u8 i; $t x;
  for (i = 0; i < 10; i++) {
    ps("unary_$t ");
    x = $vals; up_$t(&x); $p(x); $p(ul_$t($vals)); $p(neg_$t($vals)); p_u8(lnot_$t($vals)); p_u8(lneg_$t($vals)); p_u8(ifneg_$t($vals));
    nl();
  }
}
C
    tests+=(t_static_$t t_pointed_$t t_unary_$t)
    if [ $t != f32 ]; then
      echo "$t not_$t($t a) { return ~a; }"
      echo "u8 ifnot_$t($t a) { if (W(${promoted[$t]}, ~a)) return 1; return 0; }"
      echo "void t_not_$t(void) { u8 i; ps(\"not_$t \"); for (i = 0; i < 10; i++) { $p(not_$t($vals)); p_u8(ifnot_$t($vals)); } nl(); }"
      tests+=(t_not_$t)
    fi
  done
  cat <<'C'
struct big { char c[300]; };
i16 arr[4];
struct big bigs[3];
i16 *pinc(i16 *p) { return ++p; }
i16 *pdec(i16 *p) { return p--; }
u16 bigstep(struct big *p) { struct big *q = p; q++; ++q; q--; return (u16)((char *)q - (char *)p); }
u16 bigpost(struct big *p) { struct big *q = p, *r = q++; return (u16)((char *)r - (char *)p) + (u16)(q - p); }
void t_pointers(void) {
  ps("pointers "); p_u16(pinc(arr) - arr); p_u16(arr + 1 - pdec(arr + 1)); p_u16(bigstep(bigs)); p_u16(bigpost(bigs)); nl();
}
C
  tests+=(t_pointers)
  main_of "${tests[@]}"
}

# Every conversion among the integer types and float, and pointer casts.
conversions() {
  prelude
  local tests=()
  echo 'f32 v_fs[10] = {0.0, 1.0, 2.5, 100.75, 127.9, -1.0, -2.5, -128.0, -0.75, 99.0};'
  echo 'f32 v_fu[10] = {0.0, 1.0, 2.5, 100.75, 127.9, 255.0, 128.5, 200.0, 0.75, 99.0};'
  echo 'f32 v_fs16[10] = {0.0, 1.0, -1.0, 32767.0, -32768.0, 255.5, 256.0, -12345.5, 1000.0, -0.5};'
  echo 'f32 v_fu16[10] = {0.0, 1.0, 65535.0, 32768.0, 255.5, 256.0, 12345.5, 1000.0, 0.5, 40000.0};'
  echo 'f32 v_fs32[10] = {0.0, 1.0, -1.0, 2147483520.0, -2147483648.0, 65536.5, -65535.0, 16777215.0, -8388607.5, 1e9};'
  echo 'f32 v_fu32[10] = {0.0, 1.0, 65535.0, 2147483520.0, 65536.5, 16777215.0, 8388607.5, 1e9, 0.5, 123456.0};'
  for from in $types; do
    for to in $types f32; do
      [ $from = $to ] && continue
      echo "$to cv_${from}_$to($from a) { return a; }"
      echo "void t_cv_${from}_$to(void) { u8 i; ps(\"cv_${from}_$to \"); for (i = 0; i < 10; i++) p_$to(cv_${from}_$to(v_$from[i])); nl(); }"
      tests+=(t_cv_${from}_$to)
    done
  done
  declare -A floats=([i8]=fs [u8]=fu [i16]=fs16 [u16]=fu16 [i32]=fs32 [u32]=fu32)
  for to in $types; do
    echo "$to cv_f32_$to(f32 a) { return a; }"
    echo "void t_cv_f32_$to(void) { u8 i; ps(\"cv_f32_$to \"); for (i = 0; i < 10; i++) p_$to(cv_f32_$to(v_${floats[$to]}[i])); nl(); }"
    tests+=(t_cv_f32_$to)
  done
  cat <<'C'
i16 words[3] = {0x1234, -2, 0x7F80};
u8 *pc(i16 *p) { return (u8 *)p; }
i16 *pw(void *p) { return p; }
u16 pdiff(i16 *p) { i16 *q = p + 2; return (u16)q - (u16)p; }
i8 sc(i16 *p) { return *(i8 *)p; }
void t_pointers(void) {
  u8 *c = pc(words);
  ps("pointers "); p_u8(c[0]); p_u8(c[1]); p_u8(c[2]); p_i16(*pw(c + 4)); p_u16(pdiff(words)); p_i8(sc(words + 1)); nl();
}
C
  tests+=(t_pointers)
  main_of "${tests[@]}"
}

# The usual arithmetic conversions: every operator on two operands of
# different types, read from memory (array elements, a global, a member)
# and from a constant on the left. The host computes in the common type of
# the target, whose int is 16 bits wide.
common() { # the two types: the common type on the target
  local a=$1 b=$2
  for t in u32 i32 u16; do [ $a = $t ] || [ $b = $t ] && { echo $t; return; }; done
  echo i16
}
mixed() {
  prelude
  cat <<'C'
#ifdef HOST
#define M(T, a, o, b) ((T)((T)(a) o (T)(b)))
#else
#define M(T, a, o, b) ((a) o (b))
#endif
struct pair { u8 pad; i16 w; i32 l; } rec = {7, -300, -70000L};
u16 g_u16 = 40000u;
C
  local tests=()
  for a in $types; do
    for b in $types; do
      [ $a = $b ] && continue
      local c ca cb cl cg
      c=$(common $a $b) ca=$(common $a i16) cb=$(common i16 $b) cl=$(common i32 $a) cg=$(common u16 $b)
      local guard=1
      # The host traps on the smallest long divided by -1.
      [ $c = i32 ] && guard='!((i32)x == -0x7FFFFFFFL-1 && (i32)y == -1L)'
      cat <<C
void t_mix_${a}_$b(void) {
  u8 i, j; $a x; $b y;
  for (i = 0; i < 10; i++) {
    ps("mix_${a}_$b ");
    for (j = 0; j < 10; j++) {
      x = v_$a[i]; y = v_$b[j];
      p_$c(M($c, v_$a[i], *, v_$b[j])); p_$c(M($c, x, +, y)); p_$c(M($c, x, -, y));
      p_$c(M($c, x, &, y)); p_$c(M($c, x, |, y)); p_$c(M($c, x, ^, y));
      if (y != 0 && $guard) { p_$c(M($c, x, /, y)); p_$c(M($c, v_$a[i], %, v_$b[j])); }
      putchar('0' + M($c, x, <, y)); putchar('0' + M($c, x, >=, y)); putchar('0' + M($c, x, ==, y));
      p_$cb(M($cb, 100, -, y)); p_$ca(M($ca, x, *, rec.w)); p_$cl(M($cl, rec.l, -, x)); p_$cg(M($cg, g_u16, /, (y | 1)));
    }
    nl();
  }
}
C
      tests+=(t_mix_${a}_$b)
    done
  done
  main_of "${tests[@]}"
}

# && and || with constant operands on either side, for their value and as
# conditions, beside a variable of each type.
logical() {
  prelude
  local tests=()
  for t in $types; do
    local n=0 body=
    for e in 'a && 1' 'a && 2' '1 && a' 'a && 0' '0 && a' 'a || 0' 'a || 1' '0 || a' '1 || a' \
        'a != 0 && 1' 'a != 1 || 0' '(a && 1) + (a || 0) * 2' '!(a && 1)' 'a && 1 && a != 5' '(a || 0) ? a : 7'; do
      echo "i16 lv${n}_$t($t a) { return W(i16, $e); }"
      echo "u8 lc${n}_$t($t a) { if ($e) return 1; return 0; }"
      body+="p_i16(lv${n}_$t(v_$t[i])); putchar('0' + lc${n}_$t(v_$t[i])); "
      n=$((n + 1))
    done
    echo "void t_logical_$t(void) { u8 i; for (i = 0; i < 10; i++) { ps(\"logical_$t \"); $body nl(); } }"
    tests+=(t_logical_$t)
  done
  main_of "${tests[@]}"
}

# Float arithmetic and compares, on two floats and on a float and an
# integer of each type (converted to float first), and with constants.
floats() {
  prelude
  echo 'f32 v_f32[10] = {0.0, 1.0, -1.0, 0.1, -2.5, 3.0e10, 1.0e-10, 16777215.0, 0.333333343, -1024.5};'
  local tests=()
  for t in f32 $types; do
    cat <<C
void t_float_$t(void) {
  u8 i, j; f32 x; $t y;
  for (i = 0; i < 10; i++) {
    ps("float_$t ");
    for (j = 0; j < 10; j++) {
      x = v_f32[i]; y = v_$t[j];
      p_f32(x + y); p_f32(x - y); p_f32(y - x); p_f32(x * y);
      if (y != 0) p_f32(x / y);
      if (x != 0) p_f32(y / x);
      putchar('0' + (x < y)); putchar('0' + (y <= x)); putchar('0' + (x == y)); putchar('0' + (x != y));
      p_f32(x * 0.5f); p_f32(x + 1.0f); p_f32(3.0f - x); p_f32(x / 10.0f); putchar(' ');
    }
    nl();
  }
}
C
    tests+=(t_float_$t)
  done
  main_of "${tests[@]}"
}

# The built-in string, memory and float functions against the host's C
# library: __dgetexp and __dnormexp are frexp's exponent and fraction,
# __daddexp is ldexp; memcmp and strcmp compare unsigned bytes, and
# strchr finds the terminator.
library() {
  cat <<'C'
#ifdef HOST
#include <stdio.h>
#include <string.h>
#include <math.h>
#include <stdint.h>
typedef uint8_t u8; typedef uint32_t u32; typedef int16_t i16; typedef uint16_t u16;
static int getexp(float x) { int e; frexpf(x, &e); return e; }
static float normexp(float x) { int e; return frexpf(x, &e); }
#define __dgetexp(x) ((signed char)getexp(x))
#define __dnormexp(x) normexp(x)
#define __daddexp(x, n) ldexpf(x, n)
#define fabs(x) fabsf(x)
#else
typedef unsigned char u8; typedef unsigned long u32; typedef int i16; typedef unsigned u16;
int putchar(int c);
char *strcpy(char *d, const char *s);
char *strcat(char *d, const char *s);
unsigned strlen(const char *s);
void *memset(void *d, int c, unsigned n);
void *memcpy(void *d, const void *s, unsigned n);
int memcmp(const void *a, const void *b, unsigned n);
int strcmp(const char *a, const char *b);
char *strchr(const char *s, int c);
float __dnormexp(float x);
float __daddexp(float x, signed char n);
float fabs(float x);
#endif
void ph8(u8 v) { putchar("0123456789ABCDEF"[v >> 4]); putchar("0123456789ABCDEF"[v & 15]); }
void ph16(u16 v) { ph8(v >> 8); ph8(v); putchar(' '); }
void pf(float f) { union { float f; u32 u; } x; x.f = f; ph8(x.u >> 24); ph8(x.u >> 16); ph8(x.u >> 8); ph8(x.u); putchar(' '); }
void ps(const char *s) { putchar('['); while (*s) ph8(*s++); putchar(']'); putchar(' '); }
void pb(const char *s, u8 n) { while (n--) ph8(*s++); putchar(' '); }
int sign(int v) { return v < 0 ? -1 : v > 0; }
float fv[8] = {1.0f, 8.0f, -2.5f, 0.75f, 3.0e10f, 1.0e-10f, 100.0f, -0.125f};
signed char ev[4] = {0, 3, -5, 20};
const char *words[6] = {"", "a", "abc", "abd", "ab\x80", "hello world"};
char buf[40], other[40];
u8 n3 = 3, n0 = 0;
int main(void) {
  u8 i, j;
  for (i = 0; i < 8; i++) {
    ph8(__dgetexp(fv[i])); putchar(' '); pf(__dnormexp(fv[i])); pf(fabs(fv[i]));
    for (j = 0; j < 4; j++) pf(__daddexp(fv[i], ev[j]));
    putchar(10);
  }
  for (i = 0; i < 6; i++) {
    ph16(strlen(words[i]));
    strcpy(buf, words[i]); ps(buf);
    strcat(buf, words[(i + 1) % 6]); ps(buf);
    ph16(strcat(strcpy(other, "x"), words[i]) - other); ps(other);
    for (j = 0; j < 6; j++) {
      putchar('1' + sign(strcmp(words[i], words[j])));
      putchar('1' + sign(memcmp(words[i], words[j], n3)));
    }
    putchar(' ');
    for (j = 0; j < 4; j++) {
      const char *c = strchr(words[i], "bx\0\x80"[j]);
      ph16(c ? (u16)(c - words[i]) : 0xFFFF);
    }
    putchar(10);
  }
  memset(buf, 0x55, 10); memset(buf + 2, 0x80, n3); memset(buf + 6, -1, n0); memset(buf + 7, 300, 1);
  pb(buf, 11); ph16((char *)memset(buf, 0, 4) - buf);
  pb((char *)memcpy(other, "ABCDEFGH", 8), 8); pb(buf, 4);
  putchar(10);
  return 0;
}
C
}

programs="arith constants shifts8 shifts16 shifts32 incdec conversions mixed logical library floats"
shifts8() { shifts i8 u8; }
shifts16() { shifts i16 u16; }
shifts32() { shifts i32 u32; }
for program in $programs; do
  $program > $program.c
  "$hostcc" -DHOST -fwrapv -w -o $program.host $program.c -lm || { fail "host build of $program.c"; continue; }
  ./$program.host > $program.want || fail "host run of $program.c"
done

# run PROGRAM PROCESSOR MODEL BOARD STARTUP LIBRARY OPTIONS...: compiles the
# program to the compiler's own object, links it with the start-up and
# library of the board, runs it and compares what it prints with the host's.
# The built-in functions: their values are this target's own, so the
# expected output is written out. __dgetexp of 1.0 is 1, __dnormexp of 8.0
# is 0.5, fabs clears the sign, memcpy copies 10, 3 and no bytes.
cat > intrinsics.c <<'C'
int putchar(int c);
float __dnormexp(float x);
float fabs(float x);
typedef unsigned char u8; typedef unsigned long u32;
void ph8(u8 v) { putchar("0123456789ABCDEF"[v >> 4]); putchar("0123456789ABCDEF"[v & 15]); putchar(' '); }
void pf(float f) { union { float f; u32 u; } x; u8 i; x.f = f; for (i = 0; i < 4; i++) ph8(x.u >> (24 - 8 * i)); }
float one = 1.0, eight = 8.0, minus = -2.5;
char src[10] = "ABCDEFGHI", dst[12];
int main(void) {
  u8 n = 3;
  ph8(__dgetexp(one)); pf(__dnormexp(eight)); pf(fabs(minus));
  memcpy(dst, src, 10); putchar(dst[0]); putchar(dst[8]);
  memcpy(dst, src + 5, n); putchar(dst[0]); putchar(dst[3]);
  memcpy(dst, src, n - 3); putchar(dst[0]);
  putchar(10);
  return 0;
}
C
echo '01 3F 00 00 00 40 20 00 00 AIFDF' > intrinsics.want

run() {
  local program=$1 processor=$2 model=$3 board=$4 startup=$5 library=$6 what
  shift 6
  [ $processor = - ] && processor=
  [ $model = - ] && model=
  what="$program.c $processor $model $*"
  rm -f $program.r01 $program.d01
  out=$("$ucxz80" -w $processor $model "$@" $program.c 2>&1) || { fail "$what: $out"; return; }
  "$bin/tovik" -f "$lib/$board.xcl" "$lib/$startup.r01" $program.r01 "$lib/$library.r01" -rt -o $program \
    > link.out || { fail "$what: link: $(grep rror link.out | head -3)"; return; }
  timeout 120 "$bin/rimz80-run" $program.d01 -BATCH stdout $processor > $program.got 2>&1 </dev/null
  if ! cmp -s $program.want $program.got; then
    fail "$what: results differ from the host's"
    diff $program.want $program.got | head -6 | cut -c1-200
  fi
}

# Levels 0, 4, 6 and 7 on the Z80, and 9, where the code is made a second
# time without a frame pointer; the HD64180 and the banked model.
for program in $programs; do
  for options in -z0 -z4 -z6 -s7 -z9 -s9 "-z9 -ur"; do run $program - - lnkz80 cstartup clz80l $options; done
  for options in -z6 -s9; do run $program -v1 - lnk64 cstartup64 cl64180l $options; done
done
for options in -z4 -z6 -s9; do run intrinsics - - lnkz80 cstartup clz80l $options; done
run intrinsics -v1 - lnk64 cstartup64 cl64180l -z6
# A bank holds the smaller programs.
for program in arith shifts8 shifts16 incdec conversions; do
  for options in -z4 -z9; do run $program - -mb lnkz80b cstartup clz80b $options; done
done

# At -z9 the code generator makes a second form of each function and keeps
# the smaller one: the object declares only the run-time routines the kept
# code uses, as the assembled text does, so both link to one image.
mkdir -p asm
for program in $programs; do
  rm -f $program.r01 asm/$program.r01 c.bin a.bin
  out=$("$ucxz80" -w -z9 $program.c -a asm/$program.s01 2>&1) && out=$("$ucxz80" -w -z9 $program.c 2>&1) ||
    { fail "$program.c -z9: $out"; continue; }
  (cd asm && "$bin/qelz80" $program.s01 > asm.out) || { fail "$program.c -z9: qelz80: $(grep rror asm/asm.out | head -3)"; continue; }
  for road in c:$program.r01 a:asm/$program.r01; do
    "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" ${road#*:} "$lib/clz80l.r01" -Fraw-binary -o ${road%%:*}.bin \
      > link.out || fail "$program.c -z9: link ${road#*:}: $(grep rror link.out | head -3)"
  done
  cmp -s c.bin a.bin || fail "$program.c -z9: the object's image differs from the assembled text's"
done

[ "$failures" = 0 ] && echo "all operator values agree"
exit $((failures > 0))
