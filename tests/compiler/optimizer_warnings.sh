#!/bin/bash
# End-to-end runs of the console compiler's optimizer warnings: dummy
# statements, unreachable code and returns, and an if with an empty body,
# each at its line, gated by its letter; rings of gotos that the jump
# clean-up must leave in finite time; and objects that do not depend on the
# environment's size.
. "$(dirname "$0")/compiler_cases.sh"

# opt STATUS 'SOURCE' LINE TEXT [OPTIONS...]: the exit status and, with
# TEXT '-', no warning at all; otherwise TEXT exactly once, at LINE.
opt() {
  local status=$1 source=$2 at=$3 text=$4
  shift 4
  printf '%b' "$source" > w.c
  local out
  out=$(timeout 10 "$ucxz80" "$@" w.c 2>&1)
  local got=$?
  [ "$got" = "$status" ] || fail "exit status $got for '$source' $*, not $status: $out"
  if [ "$text" = "-" ]; then
    [[ "$out" != *"Warning["* ]] || fail "a warning for '$source' $*: $out"
    return
  fi
  local seen
  seen=$(grep -cF -- "$text" <<<"$out")
  [ "$seen" = 1 ] || fail "'$text' $seen times for '$source' $*: $out"
  [[ "$out" == *"\"w.c\",$at  $text"* ]] || fail "'$text' not at line $at for '$source' $*: $out"
}

dummy='void g(void); void f(int x){\n  x;\n  g();\n}\n'
w39='Warning[39]: Dummy statement. Optimized away!'
opt 1 "$dummy" 2 "$w39" -s3
opt 0 'void g(void); void f(int x){\n  0;\n  g();\n}\n' 2 - -s3
opt 0 "$dummy" 2 - -s2
opt 0 "$dummy" 2 - -s3I
opt 1 "$dummy" 2 "$w39" -z3
opt 0 "$dummy" 2 - -s3 -w

dead='int f(int a){\n  return a;\n  a++;\n  a++;\n}\n'
w47='Warning[47]: Unreachable code deleted by the global optimiser.'
opt 1 "$dead" 3 "$w47" -s3E
opt 0 "$dead" 3 - -s3
never='int f(void){\n  for(;;);\n  return 1;\n}\n'
w48='Warning[48]: Unreachable returns. The function will never return.'
opt 1 "$never" 3 "$w48" -s3E
opt 0 "$never" 3 - -s3
# Two runs of dead code after two returns: one warning each.
printf 'int f(int a){\n  if (a) {\n    return 1;\n    a++;\n  }\n  return 2;\n  a--;\n}\n' > w.c
out=$("$ucxz80" -s3E w.c 2>&1)
[ "$(grep -cF -- "$w47" <<<"$out")" = 2 ] || fail "not two warnings 47 for two dead runs: $out"
[[ "$out" == *"\"w.c\",4  $w47"* && "$out" == *"\"w.c\",7  $w47"* ]] || fail "warnings 47 not at lines 4 and 7: $out"

w40='Warning[40]: Possible bug! "If" statement terminated with ";".'
opt 1 'void f(int x){\n  if (x);\n}\n' 2 "$w40" -s3J
opt 0 'void f(int x){\n  if (x);\n}\n' 2 - -s3
opt 0 'void f(int x){\n  if (x) x++;\n}\n' 2 - -s3J

# A switch by table reaches each of its cases and its exit: no code is
# unreachable, with or without breaks, and the function returns.
table='int b;\nint f(int op){\n  switch (op) {\n  case 0: b = 1; break;\n  case 1: b = 2; break;\n  case 2: b = 3;\n  }\n  return b;\n}\n'
falls='int b;\nint f(int op){\n  switch (op) {\n  case 0: b = 1;\n  case 1: b = 2;\n  case 2: b = 3;\n  }\n  return b;\n}\n'
for letters in -s9E -s9J -s9EJ -z3E -z9EJ; do
  opt 0 "$table" 2 - $letters
  opt 0 "$falls" 2 - $letters
done

# Rings of gotos: the threading keeps them and the compile ends.
opt 0 'void f(void){\n  L1: goto L2;\n  L2: goto L1;\n}\n' 2 - -s3J
opt 0 'void f(void){\n  L1: goto L2;\n  L2: goto L3;\n  L3: goto L1;\n}\n' 2 - -s3J
opt 0 'void f(void){\n  L1: goto L2;\n  L2: goto L3;\n  L3: goto L1;\n}\n' 2 - -s9EJ

# The same source gives the same object, whatever the environment's size
# (which moves the heap and the stack).
cat > r.c <<'C'
struct P { int x, y; } points[4];
int total; char *p; double d;
static int plus(int a, int b) { return a + b; }
int sum(int n, int *q) {
  int i, s = 0;
  for (i = 0; i < n && i < 4; i++) s = plus(s, points[i].x ? points[i].x : points[i].y);
  switch (n) { case 1: s++; break; case 2: s--; break; default: s = !s; }
  while (s > 100) { s = s / 2; *q = s + n; p[s] = *q + n; }
  do { s = s + total + n; } while (s < 0 && total);
  d = d * d;
  return s + n + total;
}
void main(void) { total = sum(3, &total); }
C
for run in 1 2; do
  padding=$(head -c $((run * 40000)) /dev/zero | tr '\0' x)
  env -i PATH="$PATH" SOURCE_DATE_EPOCH=1700000000 PADDING="$padding" "$ucxz80" -s9 -o r$run.r01 r.c > r$run.out 2>&1 ||
    fail "r.c run $run: $(cat r$run.out)"
done
cmp -s r1.r01 r2.r01 || fail "two compiles of r.c at -s9 give different objects"

[ "$failures" = 0 ]
