#!/bin/bash
# End-to-end runs of the narrowing pass: warning 55 for comparisons whose
# result is known in advance, gated by the level, by letter I and by the
# environment; and a program of such comparisons that prints the same at
# every level, compiled, linked and run in the simulator.
. "$(dirname "$0")/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
w55='Warning[55]: Conditional expression always true/false.'

# warned STATUS YES|NO 'SOURCE' OPTIONS...: the exit status, and whether
# warning 55 comes (once, at line 3).
warned() {
  local status=$1 want=$2 source=$3
  shift 3
  printf '%b' "$source" > w.c
  local out got
  out=$("$ucxz80" "$@" w.c 2>&1)
  got=$?
  [ "$got" = "$status" ] || fail "exit status $got for '$source' $*, not $status: $out"
  if [ "$want" = YES ]; then
    [ "$(grep -cF -- "$w55" <<<"$out")" = 1 ] && [[ "$out" == *"\"w.c\",3  $w55"* ]] ||
      fail "no warning 55 at line 3 for '$source' $*: $out"
  else
    [[ "$out" != *"Warning[55]"* ]] || fail "warning 55 for '$source' $*: $out"
  fi
}

never='unsigned x;\nint f(void){\n  if (x >= 0) return 1;\n  return 0;\n}\n'
warned 1 YES "$never" -s9
warned 1 YES "$never" -z9
warned 1 NO "$never" -s7
warned 1 NO "$never" -s9I
warned 0 NO "$never" -s9 -w
TURN_OFF_X31=1 warned 1 NO "$never" -s9
field='struct { unsigned f:3; } s;\nint t(void){\n  return s.f == 9;\n}\n'
warned 1 YES "$field" -s9
warned 0 NO "${field/9/7}" -s9

# The comparisons the pass folds, and their neighbours that it must not,
# over every value of a 3-bit field of each signedness.
cat > folds.c <<'C'
int putchar(int c);
struct { unsigned f : 3; int g : 3; } s;
unsigned x;
unsigned char c;
void out(int v) { putchar('0' + v); }
int main(void)
{
  int i;
  for (i = 0; i < 8; i++) {
    s.f = i;
    s.g = i;
    x = i * 4000u;
    c = i * 40;
    out(s.f == 9);
    out(s.f != 9);
    out(s.g > 3);
    out(s.g >= -4);
    out(s.g < -2);
    out(s.f == 7);
    if (x >= 0) out(1); else out(0);
    if ((c & 0x80) == 0x100) out(1); else out(0);
    out((x << 4) >> 4 == (x & 0x0FFF));
    putchar('\n');
  }
  return 0;
}
C
want=$(printf '%s\n' 010100101 010100101 010100101 010100101 010110101 010110101 010100101 010101101)
for options in "-s3 -w" "-s9 -w" "-z9 -w" "-s8 -w"; do
  rm -f folds.r01 folds.d01
  out=$("$ucxz80" $options folds.c 2>&1) || { fail "folds.c $options: $out"; continue; }
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" folds.r01 "$lib/clz80l.r01" -rt -o folds > link.out ||
    { fail "folds.c $options: link: $(cat link.out)"; continue; }
  run=$(timeout 60 "$bin/rimz80-run" folds.d01 -BATCH stdout 2>&1 </dev/null)
  [ "$run" = "$want" ] || fail "folds.c $options: printed $run, not $want"
done

[ "$failures" = 0 ]
