#!/bin/bash
# The start-up module's data set-up on both processors: the initial values
# copied, the uninitialised data and the ZVECT ranges cleared, main reached
# and its return ending at ?C_EXIT.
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
  "$bin/qelz80" -S -r "${v[@]}" "$Z80_SOURCE/tests/c_runtime/startup_check.s01" -o check.r01 ||
    { fail "$board: qelz80"; continue; }
  rm -f check.d01
  "$bin/tovik" -S -f "$lib/$board.xcl" "$lib/$startup" check.r01 "$lib/$library" -rt -o check -l check -xmse ||
    { fail "$board: tovik exit $?"; continue; }
  out=$(timeout 60 "$bin/rimz80-run" check.d01 -BATCH stdout "${v[@]}" </dev/null)
  status=$?
  [ $status = 0 ] || fail "$board: rimz80-run exit $status"
  [ "$out" = INIT00 ] || fail "$board: output \"$out\""
done <<'BOARDS'
lnkz80 cstartup.r01 clz80l.r01 -
lnk64 cstartup64.r01 cl64180l.r01 -v1
BOARDS

[ $failures = 0 ] && echo "start-up passed"
exit $((failures > 0))
