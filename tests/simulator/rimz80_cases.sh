# Shared by the simulator's end-to-end scripts (POSIX sh): the console host,
# a scratch directory left on exit as the working directory, and the failure
# flag. Sourced, not run.
#   make_d01 NAME         NAME.d01 from the shared fixture NAME.d01.txt
set -u
run="${Z80_BUILD:?}/bin/rimz80-run"
mkd01="$Z80_BUILD/tests/mkd01"
[ -x "$run" ] || { echo "FAIL: no $run"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0

make_d01() {
  [ -x "$mkd01" ] || { echo "FAIL: no $mkd01"; exit 1; }
  "$mkd01" "${Z80_SOURCE:?}/tests/simulator/fixtures/$1.d01.txt" "$work/$1.d01" || exit 1
}
