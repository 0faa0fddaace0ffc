#!/bin/sh
# The profile of a compiled program at -s0 and -s9, figure by figure. A
# function's flat time runs from its first instruction to the return
# statement it leaves by (the closing brace for one that falls off its
# end); what follows the return statement, up to and with the RET, is its
# caller's. The figures were counted by hand from the listings' timings and
# checked with breakpoints on the entries and return statements.
BIN="$Z80_BUILD/bin"
LIB="$Z80_BUILD/ucxz80"
SOURCE="$Z80_SOURCE/tests/simulator_interrupts/fixtures/profiled.c"
for tool in ucxz80 tovik rimz80-run; do [ -x "$BIN/$tool" ] || { echo "no $BIN/$tool"; exit 1; }; done
WORK=$(mktemp -d) || exit 1
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# profile LEVEL EXPECTED: the program built at LEVEL gives EXPECTED on
# standard output, and main's total is the sum of every function's flat time.
profile() {
  level=$1
  "$BIN/ucxz80" -S -r "$level" "$SOURCE" -o "p$level.r01" &&
    "$BIN/tovik" -S -f "$LIB/lnkz80.xcl" "$LIB/cstartup.r01" "p$level.r01" "$LIB/clz80l.r01" -rt \
      -o "p$level" > link.txt 2>&1 || { fail "$level: build"; cat link.txt; return; }
  "$BIN/rimz80-run" --host --go --profile "p$level.d01" < /dev/null > out.txt 2> err.txt ||
    fail "$level: status $?"
  printf '%b' "$2" > want.txt
  cmp -s out.txt want.txt || { fail "$level: profile differs"; diff want.txt out.txt; }
  flats=$(sed -n 's/.* flat=\([0-9]*\) .*/\1/p' out.txt | awk '{ s += $1 } END { print s }')
  main=$(sed -n 's/^profiled\\main .* total=\([0-9]*\)$/\1/p' out.txt)
  [ "$flats" = "$main" ] || fail "$level: the flat times add up to $flats, main's total is $main"
}

profile -s0 'profiled\\leaf calls=3 flat=777 total=777
profiled\\f3 calls=6 flat=552 total=552
profiled\\tail calls=3 flat=336 total=612
profiled\\caller calls=3 flat=1323 total=2988
profiled\\main calls=1 flat=902 total=3890\n'
# At -s9 tail ends in JP f3: f3 takes tail's place and returns to caller.
profile -s9 'profiled\\leaf calls=3 flat=591 total=591
profiled\\f3 calls=6 flat=222 total=222
profiled\\tail calls=3 flat=72 total=72
profiled\\caller calls=3 flat=975 total=1860
profiled\\main calls=1 flat=533 total=2393\n'

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the compiled program's profiles are right"
