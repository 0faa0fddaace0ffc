#!/bin/sh
# End-to-end runs of rimz80-run with simulated interrupts, profiling and
# code coverage, each with its exact output and exit status.
RUN="$Z80_BUILD/bin/rimz80-run"
MKD01="$Z80_BUILD/tests/mkd01"
FIXTURES="$Z80_SOURCE/tests/simulator/fixtures"
[ -x "$RUN" ] || { echo "no $RUN"; exit 1; }
[ -x "$MKD01" ] || { echo "no $MKD01"; exit 1; }
WORK=$(mktemp -d) || exit 1
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
failures=0
SOURCE_DATE_EPOCH=1700000000
export SOURCE_DATE_EPOCH

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect NAME STATUS EXPECTED-STDOUT ARGS...
expect() {
  name=$1 status=$2 expected=$3
  shift 3
  "$RUN" "$@" < /dev/null > out.txt 2> err.txt
  got=$?
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, expected $status"
  printf '%b' "$expected" > want.txt
  cmp -s out.txt want.txt || { fail "$name: standard output differs"; cat out.txt; }
}

holds() {
  grep -qF -- "$3" "$2" || { fail "$1: $2 lacks \"$3\""; head -20 "$2"; }
}

"$MKD01" "$FIXTURES/cmain.d01.txt" cmain.d01 || fail "cmain: mkd01 failed"
# irq.d01: clears the counter at 8000h, IM 1, EI, counts BC down from 1880
# (26 cycles a round) and jumps to ?C_EXIT at 0050h. The ISR at 0038h
# increments the counter and ends with EI; RETI. The exit comes at cycle
# 53,333, well away from a multiple of 1000.
cat > irq.txt <<'DESC'
header 17 5 124
t_end
module irq proc=0x00
t_aux w:1
t_symbol_def b:1 w:1 l:0x0050 s1:?C_EXIT w:0 b:0
t_symbol_def b:1 w:1 l:0x0051 s1:?C_PUTCHAR w:0 b:0
t_org b:1 l:0
bytes 31 00 F0 AF 32 00 80 ED 56 FB 01 58 07 0B 78 B1 20 FB C3 50 00
t_org b:1 l:0x38
bytes F5 3A 00 80 3C 32 00 80 F1 FB ED 4D
t_org b:1 l:0x50
bytes C9 C9
end
eof
DESC
"$MKD01" irq.txt irq.d01 || fail "irq: mkd01 failed"

# 53 multiples of 1000 up to cycle 53,333: 35h interrupts.
expect repeating 0 "[R] 3\n8000: 35\nCYCLES=53333\n" \
  --host --interrupt 3,1000,1000,0,100 --list-interrupts --go --mem 8000:1 --reg CYCLES irq.d01
holds repeating err.txt "program EXIT reached"
expect switched-off 0 "[R] 3\n8000: 00\n" \
  --host --interrupt 3,1000,1000,0,100 --interrupts off --list-interrupts --go --mem 8000:1 irq.d01
expect once 0 "[S] 3\n8000: 01\n" \
  --host --interrupt 3,5000,0,0,100 --list-interrupts --go --mem 8000:1 irq.d01
expect two-orders 0 "[S] 1\n[R] 3\n" \
  --host --interrupt 3,2000,1000,10,100 --interrupt 1,1000,0,0,100 --list-interrupts irq.d01

expect bad-probability 0 "" --host --interrupt 3,1000,1000,0,0 --list-interrupts irq.d01
holds bad-probability err.txt "Error[174]: Probability must be greater than 0 and less or equal 100"
expect bad-vector 0 "" --host --interrupt 5,1000,1000,0,100 --list-interrupts irq.d01
holds bad-vector err.txt "Error[171]: \"5\" is not a legal interrupt vector"
expect usage-form 64 "" --host --interrupt 3,1000 irq.d01
expect usage-switch 64 "" --host --interrupts maybe irq.d01
expect usage-host 64 "" --profile cmain.d01

expect coverage 0 "0 cmain 1 1 5 5\n1 cmain 2 2 5 5\n2 main 3 3 3 3\n2 f 2 2 2 2\n" \
  --host --go --coverage cmain.d01
expect coverage-unrun 0 "0 cmain 1 0 5 0\n1 cmain 2 0 5 0\n2 main 3 0 3 0\n2 f 2 0 2 0\n" \
  --host --coverage cmain.d01
expect coverage-assembler 0 "" --host --go --coverage irq.d01

"$RUN" --host --profile --go cmain.d01 < /dev/null > out.txt 2> err.txt || fail "profile: status $?"
f_line=$(grep '^cmain\\f ' out.txt)
main_line=$(grep '^cmain\\main ' out.txt)
[ "$(wc -l < out.txt)" -eq 2 ] || fail "profile: $(cat out.txt)"
field() { echo "$1" | sed -n "s/.* $2=\([0-9]*\).*/\1/p"; }
[ "$(field "$f_line" calls)" = 1 ] || fail "profile: f calls in \"$f_line\""
[ "$(field "$f_line" flat)" = "$(field "$f_line" total)" ] || fail "profile: f flat and total differ"
[ "$(field "$f_line" flat)" -gt 0 ] || fail "profile: f ran no cycles"
[ "$(field "$main_line" total)" -eq $(( $(field "$main_line" flat) + $(field "$f_line" total) )) ] ||
  fail "profile: main total is not main flat + f total: $main_line / $f_line"
expect profile-unrun 0 "cmain\\\\main calls=0 flat=0 total=0\ncmain\\\\f calls=0 flat=0 total=0\n" \
  --host --profile cmain.d01

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all rimz80-run interrupt, profiling and coverage runs passed"
