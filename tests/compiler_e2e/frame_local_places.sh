#!/bin/bash
# The debug records place each auto in the frame above the stack pointer
# the function has at its first statement, where the simulator's call stack
# takes the frame from. For every level (frame pointer at -s0, SP-relative
# frames at -s9 and -z9) the program runs to a statement, and the bytes at
# SP plus each recorded place must be the local's value there.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
for tool in tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done
export SOURCE_DATE_EPOCH=1700000000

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

# place NAME: the value of the auto record (kind 7) of NAME, in hex.
place() {
  local name
  name=$(printf '%s' "$1" | xxd -p)
  xxd -p loc.r01 | tr -d '\n' | grep -o "070002[0-9a-f]\{8\}01$name" | head -n 1 | cut -c7-14
}

# level LEVEL NAME=BYTES...: at line 9 of f the bytes at SP + NAME's place.
# A name that lives in a register (no auto record) is skipped.
level() {
  local lv=$1 sp entry name bytes at got
  shift
  "$ucxz80" -S -r "$lv" loc.c -o loc.r01 > cc.out 2>&1 || { fail "$lv: compile: $(cat cc.out)"; return; }
  rm -f loc.d01
  "$bin/tovik" -S -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" loc.r01 "$lib/clz80l.r01" -rt -o loc > link.out 2>&1 ||
    { fail "$lv: link: $(cat link.out)"; return; }
  sp=$("$bin/rimz80-run" --host --break '.loc.c\9' --go --reg SP loc.d01 2>/dev/null | sed -n 's/^SP=//p')
  [ -n "$sp" ] || { fail "$lv: no stop at line 9"; return; }
  for entry in "$@"; do
    name=${entry%%=*} bytes=${entry#*=}
    at=$(place "$name")
    [ -n "$at" ] || continue
    [ $((16#$at)) -lt 256 ] || { fail "$lv: $name recorded at $at, not a place in the frame"; continue; }
    got=$("$bin/rimz80-run" --host --break '.loc.c\9' --go --mem "$(printf '%X' $((16#$sp + 16#$at)))":$(( (${#bytes} + 1) / 3 )) \
      loc.d01 2>/dev/null | sed -n 's/^[0-9A-F]\{4\}: //p')
    [ "$got" = "$bytes" ] || fail "$lv: $name at SP+$at holds [$got], want [$bytes]"
  done
}

# a = 1007, b = 33, c = {1007, 33, 1040}; main's k stays in f's caller.
for lv in -s0 -s3 -s9 -z9; do
  level "$lv" "a=EF 03" "b=21 00" "c=EF 03 21 00 10 04"
done
# The frame-pointer level keeps all three in the frame.
"$ucxz80" -S -r -s0 loc.c -o loc.r01 > /dev/null 2>&1
for name in a b c; do [ -n "$(place $name)" ] || fail "-s0: no auto record of $name"; done

[ "$failures" = 0 ] && echo PASS
exit "$failures"
