#!/usr/bin/env bash
# Scratch directories of unit tests: a passing test's directory is gone when
# it ends and the working directory is back, a failing test's directory is
# kept and its path printed.
set -u
check=${Z80_BUILD:?}/tests/scratch-check
[ -x "$check" ] || { echo "no $check"; exit 1; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work SCRATCH_RECORD=$work/record SCRATCH_HOME=$work
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

cd "$work" || exit 1
"$check" > out.txt 2>&1
grep -q '^\[  PASSED  \] 2 tests' out.txt && grep -q '^\[  FAILED  \] Scratch.Fails$' out.txt ||
  fail "expected Passes and WorkingDirectoryIsBack to pass, Fails to fail: $(cat out.txt)"
passed=$(sed -n 1p record) failed=$(sed -n 2p record)
[ -n "$passed" ] && [ ! -e "$passed" ] || fail "the passing test left $passed"
[ -f "$failed/kept.txt" ] || fail "the failing test's directory $failed is gone"
grep -qxF "scratch directory kept: $failed" out.txt || fail "no path printed: $(cat out.txt)"

[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
