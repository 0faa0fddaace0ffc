#!/bin/bash
# "-D" and "-U" through the console program.
set -u
qelz80="$Z80_BUILD/bin/qelz80"
[ -x "$qelz80" ] || { echo "FAIL: not built"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
printf ' END\n' > t.s01
fail=0

expect_failure() {
  local text=$1
  shift
  out=$("$qelz80" "$@" 2>&1)
  status=$?
  if [ "$status" -ne 3 ] || [[ "$out" != *"$text"* ]]; then
    echo "qelz80 $*: status $status, output:"
    echo "$out"
    fail=1
  fi
}

expect_failure "Invalid argument to option '-U'" -S -UFOO t.s01
expect_failure "Invalid argument to option '-D'" -S -DA -DA t.s01
# Two names, both defined: a name left undefined would assemble a bad
# instruction and fail the run.
printf '#ifndef A\n BAD_A\n#endif\n#ifndef B\n BAD_B\n#endif\n NOP\n END\n' > ab.s01
out=$("$qelz80" -S -DA -DB ab.s01 2>&1)
status=$?
if [ "$status" -ne 0 ] || [[ "$out" == *"Error"* ]]; then
  echo "qelz80 -S -DA -DB: status $status, output:"
  echo "$out"
  fail=1
fi
exit $fail
