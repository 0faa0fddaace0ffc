#!/bin/bash
# A program of code generator cases (a difference of widened unsigned
# words, a shifted byte compare as a jump condition, a jump on a sum masked
# by zero, a long compare whose operand comes back from the stack while
# the register it held is asked for, a char constant shifted left, a ?: whose arms are both
# zero after a conditional jump, a signed char masked above 127, a sum of
# two char constants) compiled at every level for speed and for size, with and without
# the optimizer's narrowing, linked and run in the simulator. Each check
# prints the next letter from A when it holds and a dash when not.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
programs="${Z80_SOURCE:?}/tests/compiler_e2e/programs"
for tool in tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done
cp "$programs/levels.c" .
want=ABCDEFGHIJKLMNOPQRST
for narrowing in on off; do
  for options in -z0 -z3 -z6 -z8 -z9 -s0 -s3 -s6 -s8 -s9; do
    what="levels.c $options, narrowing $narrowing"
    rm -f levels.r01 levels.d01
    if [ $narrowing = off ]; then
      out=$(TURN_OFF_X31=1 "$ucxz80" -w $options levels.c 2>&1)
    else
      out=$("$ucxz80" -w $options levels.c 2>&1)
    fi || { fail "$what: $out"; continue; }
    "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" levels.r01 "$lib/clz80l.r01" -rt -o levels \
      > link.out || { fail "$what: link: $(cat link.out)"; continue; }
    run=$(timeout 60 "$bin/rimz80-run" levels.d01 -BATCH stdout 2>&1 </dev/null)
    [ "$run" = "$want" ] || fail "$what: printed $run, not $want"
  done
done
[ "$failures" = 0 ] && echo "all level runs passed"
exit $((failures > 0))
