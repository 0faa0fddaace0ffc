#!/bin/bash
# Two qelz80 runs started together on one object: each writes a temporary
# file of its own and puts it in place whole, so the object is always the
# complete object of one of them, never a mix. Ten rounds.
set -u
bin="${Z80_BUILD:?}/bin"
[ -x "$bin/qelz80" ] || { echo "no $bin/qelz80"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SOURCE_DATE_EPOCH=1700000000
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

for k in 1 2; do
  awk -v k=$k 'BEGIN { print " NAME one"; print " RSEG CODE"
                       for (i = 0; i < 50000; i++) printf " LD A,%d\n", (i * k) % 256
                       print " END" }' > s$k.s01
  "$bin/qelz80" -S s$k.s01 -o one$k.r01 || { echo "no fixture object"; exit 1; }
done
cmp -s one1.r01 one2.r01 && { echo "the two objects must differ"; exit 1; }

for round in $(seq 10); do
  "$bin/qelz80" -S s1.s01 -o one.r01 &
  first=$!
  "$bin/qelz80" -S s2.s01 -o one.r01 &
  second=$!
  wait $first || fail "round $round: first run exit $?"
  wait $second || fail "round $round: second run exit $?"
  cmp -s one.r01 one1.r01 || cmp -s one.r01 one2.r01 || fail "round $round: a mixed object"
  [ -z "$(ls -A | grep '^\.')" ] || fail "round $round: temporary files left"
done

[ $failures = 0 ] && echo "all concurrent runs left one whole object"
exit $((failures > 0))
