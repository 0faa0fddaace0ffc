#!/bin/bash
# The demo as the README runs it: assembled with debug information, linked
# with each board's command file into the simulator's debug output, and run
# in a batch run that prints through ?C_PUTCHAR and ends at ?C_EXIT. The
# 64180 boards assemble and run with "-v1".
set -u
bin="${Z80_BUILD:?}/bin"
for p in qelz80 tovik rimz80-run; do [ -x "$bin/$p" ] || { echo "FAIL no $bin/$p"; exit 1; }; done
xcl="${Z80_SOURCE:?}/examples/ucxz80"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SOURCE_DATE_EPOCH=1700000000
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

for board in lnkz80 lnkz80b lnk64 lnk64b; do
  mkdir $board && cd $board || exit 1
  cp "$Z80_SOURCE/examples/hello/hello.s01" "$Z80_SOURCE/examples/hello/cstartup.s01" .
  v=()
  case $board in lnk64*) v=(-v1) ;; esac
  for s in cstartup hello; do "$bin/qelz80" -S -r "${v[@]}" $s.s01 || fail "$board: qelz80 $s"; done
  "$bin/tovik" -S -f "$xcl/$board" cstartup.r01 hello.r01 -rt -o hello -l hello -xmse ||
    fail "$board: tovik exit $?"
  if [ ! -e hello.d01 ]; then
    fail "$board: no hello.d01"
    cd .. && continue
  fi
  out=$("$bin/rimz80-run" hello.d01 -BATCH stdout "${v[@]}")
  status=$?
  # The 64180 files define the MMU set-up with -D: the simulator must see
  # CBAR_value and CBR_value before it sets the target up.
  if grep -qF 'CBAR_value undefined' <<<"$out" || grep -qF 'CBR_value undefined' <<<"$out"; then
    fail "$board: the debug output lacks the -D entries CBAR_value and CBR_value"
  fi
  [ $status = 0 ] || fail "$board: rimz80-run exit $status"
  [ "$out" = Hello ] || fail "$board: output \"$out\""
  for label in main '?C_PUTCHAR' '?C_GETCHAR' '?C_EXIT'; do
    grep -qF -- "$label" hello.lst || fail "$board: hello.lst does not list $label"
  done
  cd ..
done

[ $failures = 0 ] && echo "batch road passed"
exit $((failures > 0))
