#!/bin/bash
# The debugger reads the locals of a compiled function where the debug
# records place them: a frame auto counted from the stack pointer at the
# function's first byte (where the call stack takes the frame from), a
# register variable in its register. For every kind of frame (a frame
# pointer below the saved registers at -s0 and -s3, the entry routines at
# -z3 and -z6, SP-relative frames at -s9 and -z9, where a and b live in
# IY and IX) the program stops at a statement and rimz80-run's --eval must
# print each local's value there. A parameter is placed where the entry
# routine or the prologue pushed it, or above the return address; one
# whose push was dropped, and a local whose register the code uses for
# other things, have no place: an error, never a value.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
for tool in tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done
export SOURCE_DATE_EPOCH=1700000000
tab=$(printf '\t')

cat > loc.c <<'C'
int sink;
int f(int p, int q)
{
  int a = p + 1000;
  int b = q * 3;
  int c[3];
  c[0] = a; c[1] = b; c[2] = a + b;
  sink = c[0] + c[1];
  return c[2] + a - b;
}
int main(void)
{
  int k = 7;
  k = f(k, 11);
  return k;
}
C

# An interrupt function saves its registers above its frame in both
# variants; a monitor function pushes the interrupt state below it.
cat > isr.c <<'C'
volatile int sink;
int t0 = 5;
interrupt void isr(void)
{
  int a[2];
  a[0] = t0 + 1; a[1] = t0 + 2;
  sink = a[0] * a[1];
}
monitor int mon(int p)
{
  int m[2];
  m[0] = p + 3; m[1] = t0;
  sink = m[0] + m[1];
  return m[0] * m[1] + sink;
}
int main(void)
{
  void (*h)(void) = (void (*)(void))isr;
  h();
  return mon(4);
}
C

# z is given IY at -s9, which the code never writes.
cat > nb.c <<'C'
int sink;
int h(int n)
{
  int a = n + 1;
  if (n > 0) {
    int z = a * 4;
    sink = z + a;
  }
  return a;
}
int main(void) { int k = 9; k += h(k); return k; }
C

cat > par.c <<'C'
int sink;
long lsink;
int f(int p, int q, int r)
{
  int a = p + q * 2 + r * 3;
  sink = a;
  return a + r;
}
long g(long w, char ch, int t)
{
  long x = w + ch + t;
  lsink = x;
  return x;
}
char h(char c1, char c2)
{
  int y = c1 * c2;
  sink = y;
  return (char)y;
}
int main(void) { lsink = g(70000, 5, 9); h(6, 7); return f(3, 4, 5); }
C

# Parameters of a variadic function, a struct parameter, K&R parameters.
# At -s9 kr's u is kept in DE, which an exchange gives to HL: no place.
cat > va.c <<'C'
int sink;
struct pt { int x, y; };
int sum(int n, ...)
{
  int *ap = &n + 1;
  int s = n;
  s += ap[0] + ap[1];
  sink = s;
  return s;
}
int area(struct pt a, int k)
{
  int r = a.x * a.y + k;
  sink = r;
  return r;
}
int kr(u, v) int u; int v;
{
  int w = u - v;
  sink = w;
  return w;
}
int main(void) { struct pt q; q.x = 3; q.y = 4; sum(2, 10, 20); area(q, 1); return kr(9, 4); }
C

# A frame of more than 8 bytes is allocated through HL; a long and a char
# array in it.
cat > big.c <<'C'
int sink;
int g(int n)
{
  int i, s = 0;
  char buf[40];
  long w = 70000;
  for (i = 0; i < 40; i++) buf[i] = (char)(i + n);
  for (i = 0; i < 39; i += 3) s += buf[i] * buf[i + 1];
  w += s;
  sink = (int)(w >> 4);
  return s + buf[39];
}
int main(void) { return g(2); }
C

# An array reached only through computed addresses (digits[n++],
# digits[--n]): no instruction names it, but it is in its slot.
cat > dg.c <<'C'
int sink;
int d(unsigned v)
{
  char digits[6];
  int n = 0;
  do { digits[n++] = '0' + v % 10; v /= 10; } while (v);
  sink = n;
  while (n > 0) sink += digits[--n];
  return sink;
}
int main(void) { return d(427); }
C

# build LEVEL [PROGRAM]: PROGRAM.d01 (loc) compiled at LEVEL.
build() {
  local lv=$1 program=${2:-loc}
  "$ucxz80" -S -r -e "$lv" "$program.c" -o "$program.r01" > cc.out 2>&1 || { fail "$lv: compile: $(cat cc.out)"; return 1; }
  rm -f "$program.d01"
  "$bin/tovik" -S -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" "$program.r01" "$lib/clz80l.r01" -rt -o "$program" \
    > link.out 2>&1 || { fail "$lv: link: $(cat link.out)"; return 1; }
}

# evals LEVEL FILE:LINE NAME=VALUE...: stopped at LINE of FILE.c, --eval
# NAME prints VALUE; a VALUE of "error" wants a numbered error, never a
# value.
evals() {
  local lv=$1 at=$2 entry name want got n=0 args=()
  shift 2
  for entry in "$@"; do args+=(--eval "${entry%%=*}"); done
  "$bin/rimz80-run" --host --break ".${at%%:*}.c\\${at#*:}" --go "${args[@]}" "${at%%:*}.d01" > eval.out 2>/dev/null
  for entry in "$@"; do
    n=$((n + 1)) name=${entry%%=*} want=${entry#*=}
    got=$(sed -n "${n}p" eval.out)
    if [ "$want" = error ]; then
      case "$got" in 0"$tab"*|"") fail "$lv: --eval $name gives [$got], want an error" ;; esac
    else
      [ "$got" = "0${tab}$want" ] || fail "$lv: --eval $name gives [$got], want $want"
    fi
  done
}

# a = 1007, b = 33, c = {1007, 33, 1040}; f gives main 2014.
for lv in -s0 -s3 -s9 -z3 -z6 -z9; do
  build "$lv" || continue
  evals "$lv" loc:9 a=1007 b=33 "c[0]=1007" "c[1]=33" "c[2]=1040" p=7 q=11
done
# Parameters in registers and on the stack, of one, two and four bytes.
# At -s9 and -z9 a and y live only in registers the code names for other
# things, and x lives in registers while its frame slot is never written:
# no place for any of them. From -s6 and -z6 on c1 and c2 are given E and
# D, which the product's operands take over: no place either.
for lv in -s0 -s3 -s6 -s9 -z3 -z6 -z9; do
  build "$lv" par || continue
  case $lv in
    -s9|-z9) evals "$lv" par:6 p=3 q=4 r=5 a=error; evals "$lv" par:18 c1=error c2=error y=error; x=error ;;
    -s6|-z6) evals "$lv" par:6 p=3 q=4 r=5 a=26; evals "$lv" par:18 c1=error c2=error y=42; x=70014 ;;
    *) evals "$lv" par:6 p=3 q=4 r=5 a=26; evals "$lv" par:18 c1=6 c2=7 y=42; x=70014 ;;
  esac
  evals "$lv" par:12 w=70000 ch=5 t=9 x=$x
done
# main saves BC and DE above its frame pointer at -s0 and -s3. At -s9 and
# -z9 k is given IX, but the code keeps its value in HL: no value is
# better than IX's.
for lv in -s0 -s3 -z3 -z6; do
  build "$lv" && evals "$lv" loc:15 k=2014
done
for lv in -s9 -z9; do
  build "$lv" && evals "$lv" loc:15 k=error
done
for lv in -s0 -s9 -z3 -z9; do
  build "$lv" isr || continue
  evals "$lv" isr:7 "a[0]=6" "a[1]=7"
  evals "$lv" isr:14 "m[0]=7" "m[1]=5"
done
build -s0 nb && evals -s0 nb:7 z=40 a=10 '\main\k=9'
build -s9 nb && evals -s9 nb:7 z=error a=10
for lv in -s0 -z3; do
  build "$lv" va || continue
  evals "$lv" va:8 n=2 s=32
  evals "$lv" va:14 a.x=3 a.y=4 k=1 r=13
  evals "$lv" va:20 u=9 v=4 w=5
done
build -s9 va && evals -s9 va:14 a.x=3 a.y=4 k=1 && evals -s9 va:20 u=error v=4
for lv in -s0 -s9 -z6 -z9; do
  build "$lv" big && evals "$lv" big:10 s=7098 i=39 "buf[5]=7" "buf[39]=41" w=77098
done
for lv in -s0 -s9 -z9; do
  build "$lv" dg && evals "$lv" dg:7 "digits[0]=55" "digits[2]=52" n=3
done

# A function's plain name is no value (only data symbols answer a plain
# name); its code symbol, #g, is its address, and a break there stops.
build -s0 par && evals -s0 par:12 g=error
"$bin/rimz80-run" --host --eval '#g' --break '#g' --go par.d01 > eval.out 2> eval.err
case "$(sed -n 1p eval.out)" in 0"$tab"0x*) ;; *) fail "-s0: --eval #g gives [$(sed -n 1p eval.out)]" ;; esac
grep -q '^Break at g$' eval.err || fail "-s0: --break #g did not stop at g: $(cat eval.err)"

# The autos are counted from the first byte's stack pointer, below it.
place() {
  local name
  name=$(printf '%s' "$1" | xxd -p)
  xxd -p loc.r01 | tr -d '\n' | grep -o "070002[0-9a-f]\{8\}01$name" | head -n 1 | cut -c7-14
}
"$ucxz80" -S -r -s0 loc.c -o loc.r01 > /dev/null 2>&1
for entry in a=fffffff0 b=fffffff2 c=fffffff4; do
  [ "$(place "${entry%%=*}")" = "${entry#*=}" ] || fail "-s0: ${entry%%=*} recorded at [$(place "${entry%%=*}")], want ${entry#*=}"
done

[ "$failures" = 0 ] && echo PASS
exit "$failures"
