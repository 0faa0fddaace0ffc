#!/bin/bash
# The per-block rewrites of the optimizer through the real compiler: the
# code they save, read from the assembler text, and self-checking programs
# whose rewritten statements must print the same at -s0, -s9 and -z9.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
for p in tovik rimz80-run; do [ -x "$bin/$p" ] || { echo "FAIL: no $bin/$p"; exit 1; }; done

# code SOURCE OPTIONS...: the instruction lines of t.s01 for the source.
code() {
  printf '%s\n' "$1" > t.c
  shift
  rm -f t.s01 t.r01
  "$ucxz80" t.c -a t "$@" >/dev/null 2>&1 || { fail "ucxz80 $* exit $?"; return; }
  grep $'^\t' t.s01 | grep -v $'^\t\\(NAME\\|RSEG\\|PUBLIC\\|EXTERN\\|END\\|DEFS\\)'
}
count() { [ "$(grep -cF -- "$2" <<<"$1")" = "$3" ] || fail "$4: not $3 times '$2' in: $1"; }

# e + e doubles the value it has: one register added to itself.
count "$(code 'int d(int e){return e+e;}' -s9)" $'\tADD\tHL,HL' 1 "e+e at -s9"
# A product added to itself is computed once.
p='long p(long e){return (e*3)+(e*3);}'
count "$(code "$p" -s9)" $'\tCALL\t?L_MUL_L03' 1 "(e*3)+(e*3) at -s9"
count "$(code "$p" -s2)" $'\tCALL\t?L_MUL_L03' 2 "(e*3)+(e*3) at -s2"
# A jump on (i & 8) == 8 is a jump on i & 8: one bit test, no compare;
# != 8 jumps the other way; two bits keep their compare.
bt='int b(int i){if((i&8)==8)return 1;return 0;}'
[ "$(code "$bt" -z5)" = "$(code 'int b(int i){if(i&8)return 1;return 0;}' -z5)" ] || fail "(i&8)==8 is not i&8"
count "$(code 'int n(int i){if((i&8)!=8)return 1;return 0;}' -z5)" $'\tBIT\t3,E' 1 "(i&8)!=8"
count "$(code 'int w(int i){if((i&12)==12)return 1;return 0;}' -z5)" $'\tBIT\t' 0 "(i&12)==12"

# e - e is no subtraction at all.
out=$(code 'int z(int e){return e-e;}' -s9)
grep -qF $'\tLD\tHL,0' <<<"$out" || fail "e-e at -s9: no LD HL,0 in: $out"
grep -qF $'\tSBC' <<<"$out" && fail "e-e at -s9 subtracts: $out"

# Each check prints one letter: its own when the value is right, '-' when
# not. Sums and differences of one value, of values changed between them,
# of calls with effects and of volatile objects; stores of operations on
# their own target, chains of them, and stores that must stay stores.
cat > r.c <<'C'
int putchar(int c);
int x, y, a, b, calls, *p;
long l;
unsigned char c, d;
volatile int vx;
int next(void) { return ++calls; }
int twice(int e) { return e + e; }
int none(void) { return y - y; }
long prod(long e, long f) { return (e * f) + (e * f); }
void check(int got, int want, int letter) { if (got != want) letter = '-'; putchar(letter); }
void set(int *q, int v) { *q = v; }
int local(void) { int l, m; l = 3; set(&l, 30); m = 4; return l + m; }
int dead(int a) { int l; l = a; l = a + 1; return l; }
int read(int a) { int l, m; l = a; m = l; l = 2; return l + m; }
int viap(int a) { int l; int *q = &l; l = a; *q = 9; l = l + 1; return l; }
int set8(int i) { if ((i & 8) == 8) return 1; return 0; }
int clear8(int i) { if ((i & 8) != 8) return 1; return 0; }
int set12(int i) { if ((i & 12) == 12) return 1; return 0; }
void main(void) {
  check(twice(-21), -42, 'A');
  y = 1234; check(none(), 0, 'B');
  l = prod(1000L, 3000L); x = 0; if (l != 6000000L) x = 1; check(x, 0, 'C');
  calls = 0; x = next() + next(); check(x + calls * 100, 203, 'D');
  vx = 5; x = vx + vx; check(x, 10, 'E');
  x = 100; y = 7; x = x + y; check(x, 107, 'F');
  x = 100; a = 30; b = 20; x = (x - a) - b; check(x, 50, 'G');
  x = 100; x = (x + a) - b; check(x, 110, 'H');
  x = 100; x = (x - a) + b; check(x, 90, 'I');
  x = 100; y = 1; x = ((x - a) - b) + y; check(x, 51, 'J');
  x = 100; y = 300; x = y - x; check(x, 200, 'K');
  x = 1000; a = 10; b = 5; x = (x / a) / b; check(x, 20, 'L');
  x = -1000; x = x / a; check(x, -100, 'M');
  l = 100000L; a = 3; l = l * a; x = 0; if (l != 300000L) x = 1; check(x, 0, 'N');
  c = 200; d = 100; c = c + d; x = c; check(x, 44, 'O');
  x = 6; a = 3; x = (x & a) | 8; check(x, 10, 'P');
  calls = 0; x = 5; x = x + next(); check(x + calls * 100, 106, 'Q');
  x = 3; y = (x = x + 4) + 1; check(x * 100 + y, 708, 'R');
  x = 5; y = x + 1; check(y, 6, 'S');
  x = 5; calls = 0; y = next(); y = x + calls; check(y, 6, 'T');
  x = 5; p = &x; *p = 7; y = x + 1; check(y, 8, 'U');
  check(local(), 34, 'V');
  x = 5; y = x; x = 9; check(x + y, 14, 'W');
  check(dead(4), 5, 'X');
  check(read(4), 6, 'Y');
  check(viap(4), 10, 'Z');
  check(set8(8) + set8(12) * 2 + set8(4) * 4 + clear8(4) * 8 + clear8(9) * 16 + set12(12) * 32 + set12(8) * 64, 43, 'a');
  putchar(10);
}
C
for options in -s0 -s9 -z9; do
  rm -f r.r01 r.d01
  out=$("$ucxz80" $options r.c 2>&1) || { fail "r.c $options: $out"; continue; }
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" r.r01 "$lib/clz80l.r01" -rt -o r >link.out ||
    { fail "r.c $options: link: $(cat link.out)"; continue; }
  run=$(timeout 60 "$bin/rimz80-run" r.d01 -BATCH stdout 2>&1 </dev/null)
  [ "$run" = "ABCDEFGHIJKLMNOPQRSTUVWXYZa" ] || fail "r.c $options: the program printed: $run"
done

# Assignments of 0 and 1 take forms the code generator compiles from -s4
# on: the program runs at -s9 and -z9.
cat > z.c <<'C'
int putchar(int c);
int x, y;
void check(int got, int want, int letter) { if (got != want) letter = '-'; putchar(letter); }
void main(void) {
  x = 41; x += 1; check(x, 42, 'S');
  x = 41; x -= 1; check(x, 40, 'T');
  x = 41; x %= 1; check(x, 0, 'U');
  x = 41; x *= 0; check(x, 0, 'V');
  x = 41; y = (x += 0); check(x + y, 82, 'W');
  putchar(10);
}
C
for options in -s9 -z9; do
  rm -f z.r01 z.d01
  out=$("$ucxz80" $options z.c 2>&1)
  [ $? = 1 ] || { fail "z.c $options: $out"; continue; }
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" z.r01 "$lib/clz80l.r01" -rt -o z >link.out ||
    { fail "z.c $options: link: $(cat link.out)"; continue; }
  run=$(timeout 60 "$bin/rimz80-run" z.d01 -BATCH stdout 2>&1 </dev/null)
  [ "$run" = "STUVW" ] || fail "z.c $options: the program printed: $run"
done

# x %= 1 is strange: warning 46 once for its line, and again in a second
# run of the same loaded library.
printf 'int g(void);\nint f(void){ int x = g(); x %%= 1; return x; }\n' > w.c
out=$("$ucxz80" -s9 w.c 2>&1)
[ $? = 1 ] || fail "x %= 1 at -s9: exit not 1: $out"
[ "$(grep -c 'Warning\[46\]: Possible bug! Strange or faulty expression. Example: Division by zero.' <<<"$out")" = 1 ] ||
  fail "x %= 1 at -s9: not one warning 46: $out"
if [ -x "$bin/toolhost" ] && [ -e "$Z80_BUILD/lib/libucxz80.so" ]; then
  out=$("$bin/toolhost" --repeat 2 "$Z80_BUILD/lib/libucxz80.so" -- -s9 w.c 2>&1)
  [ "$(grep -c 'Warning\[46\]' <<<"$out")" = 2 ] || fail "two runs in one library: not two warnings 46: $out"
else
  fail "no toolhost or libucxz80.so"
fi

echo "$failures failed"
[ "$failures" = 0 ]
