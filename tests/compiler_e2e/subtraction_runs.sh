#!/bin/bash
# Compiled subtractions run in the simulator: differences of computed
# operands, a ?: of a sum and a difference, narrow arguments of a
# prototyped function and struct results, at three optimisation settings;
# the program prints each result in hex.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
for tool in tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done

cat > s.c <<'C'
int putchar(int c);
int g1(int x) { return x + 1; }
int s1(int a, int b) { return (a+b)-(a+b); }
int s2(int a, int b) { return (a+b)-(a-b); }
int s3(int a, int b) { return (a-b)-(b-a); }
int s4(int a, int b) { return (a*b)-(a+b); }
int s5(int a, int b) { return g1(a)-g1(b); }
int s6(int a, int b) { return a-(a+b); }
unsigned s7(unsigned a, unsigned b) { return (a+b)-(a-b); }
char s8(char a, char b) { return (char)(a+b)-(char)(a-b); }
int s9(int *p, int i) { return (p[i]+1)-(p[i+1]-1); }
int s10(int a, int b) { return (a^b)-(a&b); }
int s11(int a, int b) { return (a|b)*(a&b); }
int q(int x, int e) { return x ? e+e : e-e; }
int w(int v) { return v; }
struct s { int a; char b; };
struct s mk(int a) { struct s r; r.a = a - 1; r.b = 'Z'; return r; }
struct s mk0(void) { struct s r; r.a = 0x4321; r.b = 7; return r; }
int use_mk(void) { return mk(0x1235).a; }
int use_mk0(void) { return mk0().b; }
struct s gs;
int copy_mk(void) { struct s t; t = mk(0x100); gs = mk0(); return t.a + t.b + gs.b; }
unsigned char uc = 200;
int arr[3] = {10, 20, 30};
void hex(int v) {
  putchar("0123456789ABCDEF"[(v >> 12) & 15]);
  putchar("0123456789ABCDEF"[(v >> 8) & 15]);
  putchar("0123456789ABCDEF"[(v >> 4) & 15]);
  putchar("0123456789ABCDEF"[v & 15]);
  putchar(' ');
}
void main(void) {
  hex(s1(5, 3)); hex(s2(5, 3)); hex(s3(5, 3)); hex(s4(5, 3)); hex(s5(5, 3));
  hex(s6(5, 3)); hex(s7(5, 3)); hex(s8(5, 3)); hex(s9(arr, 1)); hex(s10(5, 3)); hex(s11(5, 3));
  hex(q(1, 7)); hex(q(0, 7)); hex(w(uc) + w(uc < 3));
  hex(use_mk()); hex(use_mk0()); hex(mk0().a); hex(copy_mk());
  putchar(10);
}
C
want='0000 0006 0004 0007 0002 FFFD 0006 0006 FFF8 0005 0007 000E 0000 00C8 1234 0007 4321 0160 '
for options in -s0 -z3 -s9; do
  rm -f s.r01 s.d01
  out=$("$ucxz80" $options s.c 2>&1) || { fail "s.c $options: $out"; continue; }
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" s.r01 "$lib/clz80l.r01" -rt -o s > link.out ||
    { fail "s.c $options: link: $(cat link.out)"; continue; }
  run=$(timeout 60 "$bin/rimz80-run" s.d01 -BATCH stdout 2>&1 </dev/null)
  [ "$run" = "$want" ] || fail "s.c $options: the program printed: $run"
done

[ "$failures" = 0 ] && echo "all subtraction runs passed"
exit $((failures > 0))
