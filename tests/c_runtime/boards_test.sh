#!/bin/bash
# A program linked with each board's command file, its start-up and its
# library variant runs to ?C_EXIT and prints what its banked calls return;
# on the banked 64180 board one of the functions lies in bank 1.
set -u
bin="${Z80_BUILD:?}/bin"
lib="$Z80_BUILD/ucxz80"
for p in qelz80 tovik rimz80-run; do [ -x "$bin/$p" ] || { echo "no $bin/$p"; exit 77; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

while read -r board startup library options; do
  v=()
  [ "$options" = "-v1" ] && v=(-v1)
  gap=()
  [ "$board" = lnkz80b ] && gap=(-DGAP=10)
  "$bin/qelz80" -S -r "${v[@]}" "${gap[@]}" "$Z80_SOURCE/tests/c_runtime/banked_call.s01" -o prog.r01 ||
    { fail "$board: qelz80"; continue; }
  rm -f prog.d01
  "$bin/tovik" -S -f "$lib/$board.xcl" "$lib/$startup" prog.r01 "$lib/$library" -rt -o prog -l prog -xmse ||
    { fail "$board: tovik exit $?"; continue; }
  out=$(timeout 60 "$bin/rimz80-run" prog.d01 -BATCH stdout "${v[@]}" </dev/null)
  status=$?
  [ $status = 0 ] || fail "$board: rimz80-run exit $status"
  [ "$out" = 10 ] || fail "$board: output \"$out\""
  if [ "$board" = lnk64b ]; then
    grep -qE '^  f1 +0x104000 ' prog.lst || fail "$board: f1 is not in bank 1"
  fi
done <<'BOARDS'
lnkz80 cstartup.r01 clz80l.r01 -
lnkz80b cstartup.r01 clz80b.r01 -
lnk64 cstartup64.r01 cl64180l.r01 -v1
lnk64b cstartup64.r01 cl64180b.r01 -v1
BOARDS

[ $failures = 0 ] && echo "boards passed"
exit $((failures > 0))
