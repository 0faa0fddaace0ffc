#!/bin/bash
# A module of functions with control flow and calls, compiled with its
# assembler text at a low and a high level: the text defines every label
# once and switches to the code segment once, qelz80 assembles it, and the
# compiler's object and the assembled one link with the same command file
# to the same bytes; the program runs in the simulator. A function that
# keeps more values alive than there are registers computes the known
# answer, and its pushes and pops balance.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
harness="$Z80_BUILD/tests/codegen-harness"
for tool in "$bin/qelz80" "$bin/tovik" "$bin/rimz80-run" "$harness" "$Z80_BUILD/tests/r01dump"; do
  [ -x "$tool" ] || { echo "FAIL: no $tool"; exit 1; }
done
export SOURCE_DATE_EPOCH=1709596800 TZ=UTC

# link OBJECT OUTPUT OPTIONS...: the object with the start-up and the library.
link() {
  local object=$1 output=$2
  shift 2
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" "$object" "$lib/clz80l.r01" "$@" -o "$output" > link.out ||
    { fail "link of $object: $(cat link.out)"; return 1; }
}

# run NAME: what the linked program NAME.d01 prints.
run() { timeout 60 "$bin/rimz80-run" "$1.d01" -BATCH stdout 2>&1 < /dev/null; }

# both_roads SOURCE LEVEL EXPECTED: SOURCE.c through the compiler's object
# and through its text; the same image, and the program prints EXPECTED.
both_roads() {
  local name=$1 level=$2 expected=$3
  rm -rf asm "$name.r01" "$name.s01" && mkdir asm
  local out
  out=$("$ucxz80" "$level" -r "$name.c" -a "$name" 2>&1) || { fail "$name.c $level: $out"; return; }
  local labels duplicates
  labels=$(grep -E '^[?A-Za-z_][A-Za-z0-9_?]*:$' "$name.s01")
  duplicates=$(sort <<<"$labels" | uniq -d)
  [ -z "$duplicates" ] || fail "$name.c $level: labels defined twice: $duplicates"
  [ "$(grep -cx $'\tRSEG\tCODE' "$name.s01")" = 1 ] || fail "$name.c $level: not one RSEG CODE: $(cat "$name.s01")"
  # The debug records define each local label once too.
  local symbols
  symbols=$("$Z80_BUILD/tests/r01dump" "$name.r01" | grep '^  4C 04 ' | cut -d' ' -f13- | sort)
  [ -z "$(uniq -d <<<"$symbols")" ] || fail "$name.c $level: a label's debug symbol twice: $(uniq -d <<<"$symbols")"
  [ "$(grep -c . <<<"$symbols")" = "$(grep -c '^?' <<<"$labels")" ] ||
    fail "$name.c $level: $(grep -c . <<<"$symbols") label symbols for the labels $labels"
  cp "$name.s01" asm/
  (cd asm && "$bin/qelz80" "$name.s01" > asm.out) || { fail "$name.c $level: qelz80: $(cat asm/asm.out)"; return; }
  link "$name.r01" c.bin -Fraw-binary || return
  link "asm/$name.r01" a.bin -Fraw-binary || return
  cmp -s a.bin c.bin || fail "$name.c $level: the compiler's object and its assembled text differ"
  link "$name.r01" "$name" -rt || return
  local got
  got=$(run "$name")
  [ "$got" = "$expected" ] || fail "$name.c $level: the program printed '$got', not '$expected'"
}

cat > m.c <<'C'
int putchar(int c);
struct P { int x, y; } points[4];
int total;
char buf[8];
static int plus(int a, int b) { return a + b; }
int pick(int i) { return points[i].x ? points[i].x : points[i].y; }
int sum(int n) {
  int i, s = 0;
  for (i = 0; i < n && i < 4; i++) s = plus(s, pick(i));
  switch (n) { case 1: s = s + 1; break; case 2: s = s - 1; break; case 3: s = s + 1; break; default: s = !s; }
  while (s > 100) s = s >> 1;
  return s;
}
char digit(int v) { if (v < 10) return '0' + v; else return 'A' + v - 10; }
void fill(int v) {
  int i = 0;
  do { buf[i] = digit(v & 15); v = v >> 4; i++; } while (v != 0 || i < 2);
  buf[i] = 0;
}
int halve(int s) { while (s > 100) s = s >> 1; return s; }
void main(void) {
  int i;
  points[0].x = 5; points[1].y = 7; points[2].x = 9; points[3].y = 11;
  total = sum(3);
  fill(total);
  for (i = 7; i >= 0; i--) { int c = buf[i]; if (c) putchar(c); }
  putchar(' ');
  fill(halve(400) + sum(9));
  for (i = 7; i >= 0; i--) { int c = buf[i]; if (c) putchar(c); }
  putchar(10);
}
C
# 5 + 7 + 9 + 1 is 16H; 400 halved to 100, and sum(9) is 0: 64H.
for level in -z1 -s3 -s9 -z9; do both_roads m "$level" "16 64"; done

# (a+b)*(c-a)+(b^c) in 32 bits, with the three longs in BC:DE and on the
# stack.
cat > l.c <<'C'
int putchar(int c);
long f(long a, long b, long c) { return (a + b) * (c - a) + (b ^ c); }
union { long l; unsigned char b[4]; } u;
void hex(int v) { v = v & 15; if (v < 10) putchar('0' + v); else putchar('A' + v - 10); }
void main(void) {
  int i;
  u.l = f(0x12345L, 0x6789AL, 0x1000003L);
  for (i = 3; i >= 0; i--) { int x = u.b[i]; hex(x >> 4); hex(x); }
  putchar(10);
}
C
answer=$(printf '%08X' $(( ((0x12345 + 0x6789A) * (0x1000003 - 0x12345) + (0x6789A ^ 0x1000003)) & 0xFFFFFFFF )))
# The stack words each library routine takes off.
declare -A takes
while read -r _ name _ _ stack; do takes[$name]=$(( -${stack#stack=} / 2 )); done < <("$harness" library | tail -n +2)
for level in -z3 -s9; do
  both_roads l "$level" "$answer"
  # f from its label to its return, in bytes on the stack: PUSH and POP,
  # DEC SP and INC SP, the words a library routine takes, a frame made or
  # freed by LD HL,n; ADD HL,SP; LD SP,HL, and LD SP,IX back to where IX
  # was set. It never takes a byte it did not push and returns with none;
  # an entry routine's frame is left by its leave routine with none either.
  depth=0 least=0 at_ix=0 n=0 previous= ended=
  while read -r op operand; do
    case "$op $operand" in
      'PUSH '*) depth=$((depth + 2)) ;;
      'POP '*) depth=$((depth - 2)) ;;
      'DEC SP') depth=$((depth + 1)) ;;
      'INC SP') depth=$((depth - 1)) ;;
      'ADD IX,SP') at_ix=$depth ;;
      'LD SP,IX') depth=$at_ix ;;
      'LD HL,'*) n=${operand#HL,} ;;
      'LD SP,HL') [ "$previous" = 'ADD HL,SP' ] && [[ "$n" =~ ^-?[0-9]+$ ]] && depth=$((depth - n)) ;;
      'CALL '*) [ -n "${takes[$operand]:-}" ] && depth=$((depth - 2 * takes[$operand])) ;;
    esac
    [ "$depth" -lt "$least" ] && least=$depth
    previous="$op $operand"
    if [ "$op" = RET ] || [[ "$op $operand" == 'JP ?LEAVE_'* ]]; then ended=1; break; fi
  done < <(sed -n '/^f:$/,/^[a-z]*:$/p' l.s01 | grep -P '^\t' | tr '\t' ' ' | sed 's/^ //')
  [ -n "$ended" ] || fail "f $level: no return in: $(cat l.s01)"
  [ "$least" -ge 0 ] || fail "f $level: a POP below the stack's pushes ($least)"
  [ "$depth" = 0 ] || fail "f $level: $depth bytes left on the stack: $(sed -n '/^f:$/,/^hex:$/p' l.s01)"
done

# Float constants are loaded as their single-precision patterns.
cat > fl.c <<'C'
int putchar(int c);
float fv = 1.5;
union { float f; unsigned char b[4]; } u;
void hex(int v) { v = v & 15; if (v < 10) putchar('0' + v); else putchar('A' + v - 10); }
void main(void) {
  int i;
  u.f = 2.5;
  for (i = 3; i >= 0; i--) { int x = u.b[i]; hex(x >> 4); hex(x); }
  putchar(' ');
  fv = fv * 2.0 + -0.0;
  u.f = fv;
  for (i = 3; i >= 0; i--) { int x = u.b[i]; hex(x >> 4); hex(x); }
  putchar(10);
}
C
for level in -z3 -s9; do both_roads fl "$level" "40200000 40400000"; done

# C names that are words of the assembler, in any case: every name the
# assembler registers (its internal table) and the conditions, as globals,
# functions and externs (all but the C keywords and the built-in halt), and
# names with a '$'. The text back-quotes them, so qelz80 reads each as a
# symbol, and both roads give one image; the defining module, named after
# rl.c, keeps its name.
printf '\tNAME\twords\n\tEND\n' > words.s01
"$bin/qelz80" -v1 -xI -L words.s01 > /dev/null 2>&1
words=$( { awk 'NF >= 2 && $2 ~ /^(DIRECTIVE|MNEMONIC|OPERATOR|REGISTER|SEGMENT)$/ { print tolower($1) }' words.lst
           printf '%s\n' nz z nc po pe p m; } | grep -E '^[a-z_][a-z0-9_]*$' | sort -u |
         grep -vxE 'auto|break|case|char|const|continue|default|do|double|else|enum|extern|float|for|goto|if|int|long' |
         grep -vxE 'register|return|short|signed|sizeof|static|struct|switch|typedef|union|unsigned|void|volatile|while' |
         grep -vx halt)
words+=$'\nInc\nhL\nlD\n$ab\na$b'
[ "$(wc -l <<<"$words")" -gt 200 ] || fail "only these assembler words: $words"
{
  i=0
  while read -r w; do
    if ((i % 2)); then echo "int $w(int x) { return x + $i; }"; else echo "int $w = $i;"; fi
    i=$((i + 1))
  done <<<"$words"
  echo "int *pointers[] = { &$(sed -n 1p <<<"$words"), &$(sed -n 3p <<<"$words") };"
} > rl.c
{
  echo 'int putchar(int c);'
  i=0
  while read -r w; do
    if ((i % 2)); then echo "int $w(int x);"; else echo "extern int $w;"; fi
    i=$((i + 1))
  done <<<"$words"
  echo 'void hex(int v) { v = v & 15; if (v < 10) putchar(48 + v); else putchar(55 + v); }'
  echo 'void main(void) {'
  echo '  int s = 0;'
  i=0
  while read -r w; do
    if ((i % 2)); then echo "  s = $w(s);"; else echo "  s += $w;"; fi
    i=$((i + 1))
  done <<<"$words"
  echo '  hex(s >> 12); hex(s >> 8); hex(s >> 4); hex(s); putchar(10);'
  echo '}'
} > wm.c
n=$(wc -l <<<"$words")
total=$(printf '%04X' $(( n * (n - 1) / 2 & 0xFFFF )))
for level in -z3 -s9; do
  rm -rf asm && mkdir asm
  for name in rl wm; do
    out=$("$ucxz80" "$level" $name.c -a asm/$name.s01 2>&1) || { fail "$name.c $level: $out"; continue 2; }
    out=$("$ucxz80" "$level" $name.c 2>&1) || { fail "$name.c $level: $out"; continue 2; }
    (cd asm && "$bin/qelz80" $name.s01 > asm.out) ||
      { fail "$name.c $level: qelz80: $(grep -A1 -B2 Error asm/asm.out | head -12)"; continue 2; }
  done
  "$Z80_BUILD/tests/r01dump" asm/rl.r01 | grep -qx 'module rl' || fail "the assembled rl.s01 $level is not module rl"
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" wm.r01 rl.r01 "$lib/clz80l.r01" -Fraw-binary -o c.bin \
    > link.out || { fail "words $level: link: $(cat link.out)"; continue; }
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" asm/wm.r01 asm/rl.r01 "$lib/clz80l.r01" -Fraw-binary \
    -o a.bin > link.out || { fail "words $level: link of the text: $(cat link.out)"; continue; }
  cmp -s a.bin c.bin || fail "words $level: the compiler's objects and their assembled text differ"
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" wm.r01 rl.r01 "$lib/clz80l.r01" -rt -o wm > link.out ||
    { fail "words $level: link: $(cat link.out)"; continue; }
  got=$(run wm)
  [ "$got" = "$total" ] || fail "words $level: the program printed '$got', not '$total'"
done

# A statement of 100,000 operators compiles in the console compiler and in
# the library on its host's stack of 8 MB: the run has a stack of its own.
{
  printf 'int a, v; void t(void) { v = a'
  for _ in $(seq 100000); do printf '+a'; done
  printf '; }\n'
} > deep.c
out=$("$ucxz80" -a deep.s01 deep.c 2>&1) || fail "a chain of 100,000 operators: $out"
if [ -x "$bin/toolhost" ]; then
  out=$(ulimit -s 8192 && "$bin/toolhost" "$Z80_BUILD/lib/libucxz80.so" -- deep.c 2>&1)
  [[ "$out" == *"STATUS 0"* ]] ||
    fail "the library on a small stack: $(tail -3 <<<"$out")"
fi

[ "$failures" = 0 ] && echo "all assembled-code checks passed"
exit $((failures > 0))
