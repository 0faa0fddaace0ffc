#!/bin/bash
# Copies, nested stores, overwritten stores, reassociation, negations and
# conversions of constants through the real compiler: self-checking
# programs whose rewritten statements must print the same at -s0, -s9,
# -s9m (no statement motion) and -z9.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
for p in tovik rimz80-run; do [ -x "$bin/$p" ] || { echo "FAIL: no $bin/$p"; exit 1; }; done

# Each check prints its letter when the value is right, '-' when not.
cat > r.c <<'C'
int putchar(int c);
int x, y, z, a, b, calls, *p, arr[4];
long l, m;
unsigned u;
unsigned char c;
float f, h;
int next(void) { return ++calls; }
int peek(void) { return x; }
void check(int got, int want, int letter) { if (got != want) letter = '-'; putchar(letter); }
int copy(int e, int g) { int s, t; s = e + g; t = (e + g) * 2; return s + t; }
int copy_changed(int e, int g) { int s; s = e + g; e = 1; return s + (e + g); }
long copy_long(long e, long g) { long s; s = e * g; m = e * g; return s + m; }
int dead_static(int e) { x = e; x = e + 1; return x; }
int dead_call(int e) { x = e; y = peek(); x = e + 1; return x + y * 100; }
int dead_pointer(int e) { x = e; p = &x; y = *p; x = e + 1; return x + y * 100; }
int nested(int e) { y = (x = e + 1) + 1; return x * 100 + y; }
int nested_const(void) { y = (x = 5) + 1; return x * 100 + y; }
int nested_char(void) { int i; i = (c = 300) + 1; return i; }
int assoc(int e) { return ((e * 3) * 5) + ((e + 3) - 5) + (3 + (e + 4)); }
int assoc_bits(int e) { return ((e & 12) & 10) | ((e | 1) | 2) ^ ((e ^ 5) ^ 3); }
int neg(int e, int g) { return (e - -g) * 1000 + -(e - g) * 10 + (-e + g); }
unsigned to_unsigned(void) { float v = 2.5f; u = v; return u; }
int to_int(void) { float v = -7.75f; y = v; return y; }
int floats(void) { float v = 1.5f; f = v * 2.0f; h = f / 4.0f; return (int)(f * 100.0f) + (int)(h * 1000.0f); }
int through(int e) { int *q; q = &z; *q = e; y = *q + 1; q = &arr[1]; *q = 7; return z * 100 + y + arr[1] * 1000; }
int *sp;
void retarget(void) { sp = &z; }
int via_call(void) { x = 1; z = 2; sp = &x; retarget(); return *sp; }
int via_store(int e) { int *q; q = &y; y = 0; *q = e; return y; }
int incs(int e) { int w, v; x = 5; x++; y = x; z = 3; z += e; x = 2; y = (x += 4); w = 7; v = w++; return x * 1000 + y * 100 + z * 10 + w + v; }
int alias_read(void) { int l0; p = &x; x = 0; l0 = -(*p); x = 2; f = -(*p); return (int)f * 10 + l0; }
int alias_sum(void) { int s; p = &b; a = 1; b = 2; s = a + b; *p = 5; return (a + b) * 10 + s; }
long to_float(void) { long k = 100000L; f = k; return (long)(f + 0.5f); }
int twice(int e) { return e * 2; }
int arg_dead(int e) { int l0; y = twice(l0 = e + 1); l0 = 3; return y * 10 + l0; }
int arg_static(int e) { y = twice(x = e); x = y + peek(); return x; }
int qmark_dead(int e) { int l0; y = e ? (l0 = 4) : 5; l0 = 6; return y * 10 + l0; }
int sweep(int e) { a = 5; x = e + a; z = e + 5; return x * 100 + z; }
void main(void) {
  check(copy(3, 4), 21, 'A');
  check(copy_changed(3, 4), 12, 'B');
  l = copy_long(300L, 200L); x = 0; if (l != 120000L) x = 1; check(x, 0, 'C');
  check(dead_static(4), 5, 'D');
  check(dead_call(4), 405, 'E');
  check(dead_pointer(4), 405, 'F');
  check(nested(4), 506, 'G');
  check(nested_const(), 506, 'H');
  check(nested_char(), 45, 'I');
  check(assoc(2), 30 + 0 + 9, 'J');
  check(assoc_bits(7), (7 & 8) | (7 | 3) ^ (7 ^ 6), 'K');
  check(neg(7, 3), 10000 - 40 - 4, 'L');
  check(to_unsigned(), 2, 'M');
  check(to_int(), -7, 'N');
  check(floats(), 300 + 750, 'O');
  l = to_float(); x = 0; if (l != 100000L) x = 1; check(x, 0, 'P');
  check(through(4), 7405, 'Q');
  check(via_call(), 2, 'R');
  check(via_store(9), 9, 'S');
  check(incs(4), 6000 + 600 + 70 + 15, 'T');
  check(alias_read(), -20, 'U');
  check(alias_sum(), 63, 'V');
  check(arg_dead(4), 103, 'W');
  check(arg_static(3), 9, 'X');
  check(qmark_dead(1) + qmark_dead(0) * 1000, 46 + 56000, 'Y');
  check(sweep(2), 707, 'Z');
  putchar(10);
}
C
for options in -s0 -s9 -s9m -z9; do
  rm -f r.r01 r.d01
  out=$("$ucxz80" $options r.c 2>&1) || { fail "r.c $options: $out"; continue; }
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" r.r01 "$lib/clz80l.r01" -rt -o r >link.out ||
    { fail "r.c $options: link: $(cat link.out)"; continue; }
  run=$(timeout 60 "$bin/rimz80-run" r.d01 -BATCH stdout 2>&1 </dev/null)
  [ "$run" = "ABCDEFGHIJKLMNOPQRSTUVWXYZ" ] || fail "r.c $options: the program printed: $run"
done

# A store inside an expression compiles with and without statement
# motion, and neither run stops.
printf 'int x, y;\nvoid f(void){ y = (x = 5) + 1; }\n' > n.c
for options in -s9 -s9m -z9; do
  out=$("$ucxz80" $options n.c 2>&1)
  [ $? = 0 ] || fail "n.c $options: exit not 0: $out"
  grep -q 'Not able to move statement\|nternal error' <<<"$out" && fail "n.c $options: $out"
done

# A copy is not read where its statement reads the original: the code
# generator cannot compile a register parameter read twice beside a copy
# of it.
printf 'int g;\nint f(int e){ int l = 3; l = (e = (l - g)); return l * 7 + e; }\n' > d.c
for options in -s9 -z9; do
  out=$("$ucxz80" $options d.c 2>&1)
  [ $? -le 1 ] || fail "d.c $options: $out"
done

# A negative float constant converted to an unsigned type is warning 36.
printf 'unsigned u;\nvoid f(void){ float v = -1.0f; u = v; }\n' > w.c
out=$("$ucxz80" -s9 w.c 2>&1)
grep -qF 'Warning[36]: Floating point constant out of range' <<<"$out" || fail "-1.0f to unsigned at -s9: $out"

# The copy saves the second sum: one ADD fewer at -s9 than at -s2.
printf 'int x, z, a, b;\nvoid f(void){ x = a + b; z = a + b; }\n' > c.c
adds() { rm -f c.s01; "$ucxz80" "$1" c.c -a c >/dev/null 2>&1; grep -c $'\tADD\t' c.s01; }
[ "$(adds -s9)" -lt "$(adds -s2)" ] || fail "x=a+b; z=a+b: no ADD saved: $(adds -s9) at -s9, $(adds -s2) at -s2"

echo "$failures failed"
[ "$failures" = 0 ]
