#!/bin/bash
# End-to-end runs of the console compiler on modules with functions: the
# object and assembler output of a function, their assembly and link, the
# back end's compare warnings and the runs that leave no output.
. "$(dirname "$0")/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
xcl="$(cd "$(dirname "$0")/../.." && pwd)/examples/ucxz80/lnkz80.xcl"
for tool in qelz80 tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done

printf '\tNAME\trt\n\tPUBLIC\t?CLZ80L_4_06_L00\n\tRSEG\tRCODE\n?CLZ80L_4_06_L00:\n\tDEFB\t0C3H\n\tDEFW\t0\n\tEND\n' > rt.s01
"$bin/qelz80" rt.s01 > rt.out || fail "rt.s01 does not assemble: $(cat rt.out)"

# The object's bytes as one line of hex pairs.
hex_of() { od -An -tx1 -v "$1" | tr -s ' \n' ' '; }
name_hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

printf 'int f(void){return 0;}\n' > f.c
for level in -s0 -s9 -z9; do
  rm -f f.r01 f.s01
  out=$("$ucxz80" "$level" -a f.s01 f.c 2>&1) || fail "$level: exit $?: $out"
  # Symbol definitions: the function (kind 2) and the run-time model (kind 5).
  hex=$(hex_of f.r01)
  [[ "$hex" =~ " 4c 02"(" "[0-9a-f]{2}){6}" 01 $(name_hex f)" ]] || fail "$level: no definition of f: $hex"
  [[ "$hex" =~ " 4c 05"(" "[0-9a-f]{2}){6}" 10 $(name_hex '?CLZ80L_4_06_L00')" ]] ||
    fail "$level: no run-time symbol: $hex"
  grep -qx $'\tPUBLIC\tf' f.s01 || fail "$level: no PUBLIC f in: $(cat f.s01)"
  grep -qx 'f:' f.s01 || fail "$level: no label f in: $(cat f.s01)"
  mkdir -p asm && cp f.s01 asm/
  (cd asm && "$bin/qelz80" f.s01 > asm.out) || fail "$level: qelz80 f.s01: $(cat asm/asm.out)"
  "$bin/tovik" -f "$xcl" asm/f.r01 rt.r01 -Fraw-binary -o a.bin > link.out || fail "$level: link: $(cat link.out)"
  "$bin/tovik" -f "$xcl" f.r01 rt.r01 -Fraw-binary -o c.bin > link.out || fail "$level: link: $(cat link.out)"
  cmp -s a.bin c.bin || fail "$level: the compiler's object and its assembled output differ"
done

# A module with control flow, calls and data, at the lowest and the
# highest level: it links with the start-up code and the library, and its
# assembler output assembles to the same image.
cat > m.c <<'C'
struct P { int x, y; } points[4];
int total;
static int plus(int a, int b) { return a + b; }
int sum(int n) {
  int i, s = 0;
  for (i = 0; i < n && i < 4; i++) s = plus(s, points[i].y ? points[i].y : 1);
  switch (s) { case 1: s = 7; break; case 2: s = 9; break; default: s = !s; }
  if (s > 100) s = s / 2;
  return s;
}
void main(void) { total = sum(3); }
C
rm -rf asm && mkdir asm
"$ucxz80" -s9 -a m.s01 m.c > m.out 2>&1 || fail "m.c: $(cat m.out)"
cp m.s01 asm/
(cd asm && "$bin/qelz80" m.s01 > asm.out) || fail "qelz80 m.s01: $(cat asm/asm.out)"
# The module calls run-time routines: the library comes after the stub.
library="$Z80_BUILD/ucxz80/clz80l.r01"
"$bin/tovik" -f "$xcl" m.r01 rt.r01 "$library" -Fraw-binary -o c.bin > link.out || fail "link m.r01: $(cat link.out)"
"$bin/tovik" -f "$xcl" asm/m.r01 rt.r01 "$library" -Fraw-binary -o a.bin > link.out ||
  fail "link asm/m.r01: $(cat link.out)"
cmp -s a.bin c.bin || fail "m.c: the compiler's object and its assembled output differ"

for level in -s0 -s9; do
  rm -rf asm && mkdir asm
  "$ucxz80" $level -a m.s01 m.c > m.out 2>&1 || { fail "m.c $level: $(cat m.out)"; continue; }
  cp m.s01 asm/
  (cd asm && "$bin/qelz80" m.s01 > asm.out) || fail "qelz80 m.s01 $level: $(cat asm/asm.out)"
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" m.r01 "$lib/clz80l.r01" -Fraw-binary -o c.bin > link.out ||
    fail "link m.r01 $level: $(cat link.out)"
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" asm/m.r01 "$lib/clz80l.r01" -Fraw-binary -o a.bin > link.out ||
    fail "link asm/m.r01 $level: $(cat link.out)"
  cmp -s a.bin c.bin || fail "m.c $level: the compiler's object and its assembled output differ"
done

# The same kind of module linked with the start-up code and the library
# runs in the simulator: a loop over a table under && with a ?: argument,
# a switch on the sum, a division, a truth value, and arguments of another
# width than their parameter.
cat > run.c <<'C'
int putchar(int c);
struct P { int x, y; } points[4] = {{0, 9}, {0, 0}, {0, 2}, {0, 5}};
int total;
static int plus(int a, int b) { return a + b; }
int sum(int n) {
  int i, s = 0;
  for (i = 0; i < n && i < 4; i++) s = plus(s, points[i].y ? points[i].y : 1);
  switch (s) { case 12: s = 'A'; break; case 17: s = 'B'; break; default: s = !s; }
  return s;
}
int half(int n) { int h = n / 2; if (h > 60) h = h - 1; return h; }
char letter = 'E';
long wide = 0x10046L;
void main(void) {
  total = sum(3);
  putchar(total);
  putchar(sum(4));
  putchar(sum(0) + 'B');
  putchar(half('D' * 2 + 2));
  putchar(letter);
  putchar(wide);
  putchar(10);
}
C
for level in "" -s3 -s9 -z6 -z9; do
  rm -f run.r01 run.d01
  "$ucxz80" $level run.c > run.out 2>&1 || { fail "run.c $level: $(cat run.out)"; continue; }
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" run.r01 "$lib/clz80l.r01" -rt -o run > link.out ||
    { fail "run.c $level: link: $(cat link.out)"; continue; }
  printed=$(timeout 60 "$bin/rimz80-run" run.d01 -BATCH stdout 2>&1 </dev/null)
  [ "$printed" = "ABCDEF" ] || fail "run.c $level: the program printed: $printed"
done

# warns STATUS 'SOURCE' TEXT [OPTIONS...]: the status and the warning at
# the compare's line (line 2); with TEXT '-' no warning at all.
warns() {
  local status=$1 source=$2 text=$3
  shift 3
  printf '%b' "$source" > w.c
  local out
  out=$("$ucxz80" "$@" w.c 2>&1)
  local got=$?
  [ "$got" = "$status" ] || fail "exit status $got for '$source' $*, not $status: $out"
  if [ "$text" = "-" ]; then
    [[ "$out" != *"Warning["* ]] || fail "a warning for '$source' $*: $out"
  else
    [[ "$out" == *"\"w.c\",2  $text"* ]] || fail "no '$text' at line 2 for '$source': $out"
  fi
}
warns 1 'void g(signed char c){\n if (c >= -128) g(c); }' 'Warning[51]: Signed compare always true/false.'
warns 1 'void h(unsigned char u){\n if (u > 255) h(u); }' 'Warning[49]: Unsigned compare always true/false.'
warns 1 'int x; void k(void){\n if (x = 0) k(); }' \
  'Warning[44]: Possible bug! Single '"'='"' instead of '"'=='"' used in "if" statement.'
warns 0 'void g(signed char c){\n if (c >= -128) g(c); }' - -w
warns 0 'void h(unsigned char u){\n if (u > 255) h(u); }' - -w
warns 0 'int x; void k(void){\n if (x = 0) k(); }' - -w
warns 0 'void g(signed char c){\n if (c > -128) g(c); }' -
warns 0 'void h(unsigned u){\n if ((int)u < 0) h(u); }' -
warns 1 'void h(int i){\n if ((unsigned)i < 0) h(i); }' 'Warning[49]: Unsigned compare always true/false.'

# nothing STATUS 'SOURCE' TEXT: the run ends with the status and the text,
# and leaves neither an object nor assembler output.
nothing() {
  local status=$1 source=$2 text=$3
  rm -f n.r01 n.s01
  printf '%b' "$source" > n.c
  local out
  out=$("$ucxz80" -a n.s01 n.c 2>&1)
  local got=$?
  [ "$got" = "$status" ] || fail "exit status $got for '$source', not $status: $out"
  [[ "$out" == *"$text"* ]] || fail "no '$text' for '$source': $out"
  [ ! -e n.r01 ] && [ ! -e n.s01 ] || fail "output left by '$source'"
}
nothing 3 "int x, v; void f(void){ v = $(printf 'x ? %.0s' $(seq 41))1$(printf ' : 2%.0s' $(seq 41)); }" \
  "Error[105]: Language feature not implemented: '?: nesting deeper than 40'"
nothing 2 'int f(void){ return 1; }\nint g(void){ return y; }\n' 'Error['

# A statement of 100,000 operators compiles at every level: the walks over
# its trees keep their own stacks.
{
  printf 'int a, v; char *p; void t(void) { v = a'
  for _ in $(seq 100000); do printf '+a'; done
  printf '; p = p'
  for _ in $(seq 100000); do printf '+a'; done
  printf '; }\n'
} > deep.c
for level in -s0 -s9; do
  out=$("$ucxz80" "$level" -a deep.s01 deep.c 2>&1) || fail "$level: a long chain of operators: $out"
done

[ "$failures" = 0 ]
