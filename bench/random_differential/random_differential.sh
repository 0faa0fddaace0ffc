#!/bin/bash
# Differential run of random programs, for a developer to run by hand
# (no part of the tests): COUNT programs written by
# tests/compiler_e2e/random_expressions.py (or random_statements.py, see
# GENERATOR) from seeds FIRST, FIRST+1, ...,
# their values computed by the host's C compiler, each compiled by ucxz80
# at every level named, linked with the run-time library and run in the
# simulator, and the output compared. Prints one line for each program and
# level that fails to compile, link or agree, and a closing count; exits 1
# when one failed.
#
# random_differential.sh BUILD [COUNT [FIRST [LEVELS]]]
#   BUILD   the build directory (with bin/ucxz80, bin/tovik, bin/rimz80-run)
#   COUNT   programs (default 50), FIRST the first seed (default 1000)
#   LEVELS  the levels to compile at (default "-s3 -s8 -s9 -z8 -z9"); a
#           level carries further options joined by _ ("-s9_-uu -z9_-d"),
#           as the C suite's levels do; with -uu the simulator runs the
#           undocumented registers too (also with -uau, -uur)
# Environment: GENERATOR (expressions, the default, or statements: the
# programs of compound assignments, increments and loops written by
# random_statements.py; SHAPES=more adds its bit-fields, arrays of
# structs, nested calls and switch statements; SHAPES=members its
# nested structs, unions and bit-fields reached through pointers;
# SHAPES=control its loops, goto, static locals, recursion, function
# pointers and pointer walks; SHAPES=floats its float and double
# statements, SHAPES=strings its string and memory functions; shapes join
# with commas, as in
# SHAPES=more,members), TYPES (integers, the
# default, or empty for float operands too; expressions only), HOSTCC (default cc), EXPRESSIONS
# (functions in a program, default 40), JOBS (programs at once, default
# 4), KEEP (a directory that keeps the failing programs), BOARD (lnkz80,
# the default, lnkz80b, lnk64 or lnk64b: the board linked for, with its
# start-up, library variant and
# processor). TURN_OFF_X31 is passed on to the compiler.
set -u
build=$(cd "${1:?build directory}" && pwd) || exit 1
count=${2:-50}
first=${3:-1000}
levels=${4:--s3 -s8 -s9 -z8 -z9}
here=$(cd "$(dirname "$0")/../.." && pwd)
case ${GENERATOR:=expressions} in
  expressions|statements) generator="$here/tests/compiler_e2e/random_$GENERATOR.py" ;;
  *) echo "unknown generator $GENERATOR"; exit 2 ;;
esac
for tool in ucxz80 tovik rimz80-run; do [ -x "$build/bin/$tool" ] || { echo "no $build/bin/$tool"; exit 2; }; done
source "$here/bench/random_differential/levels.sh"
board=$(board_words "${BOARD:=lnkz80}")
[ -n "$board" ] || { echo "unknown board $BOARD"; exit 2; }
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
export build levels generator work board
export TYPES=${TYPES-integers} HOSTCC=${HOSTCC:-cc} EXPRESSIONS=${EXPRESSIONS:-40} KEEP=${KEEP:-}

one() {
  local seed=$1 dir="$work/$1" failed=0
  mkdir -p "$dir" && cd "$dir" || return
  python3 "$generator" "$seed" "$EXPRESSIONS" $TYPES > r.c || { echo "seed $seed: no program"; return; }
  # The host's compiler may rewrite a - a / d as a + a / -d, which traps for
  # the smallest value and d = 1: such a program is skipped.
  "$HOSTCC" -DHOST -fwrapv -w -o host r.c || { echo "seed $seed: host build failed"; return; }
  (./host > want) 2> /dev/null || { echo "seed $seed: skipped, the host program trapped"; return; }
  run_levels "seed $seed" || failed=1
  [ $failed = 1 ] && [ -n "$KEEP" ] && mkdir -p "$KEEP" && cp r.c "$KEEP/r$seed.c"
  cd "$work" && rm -rf "$dir"
}
export -f one board_words run_levels

seq "$first" $((first + count - 1)) | xargs -P "${JOBS:-4}" -I{} bash -c 'one {}' > "$work/report"
sort -t' ' -k2,2n "$work/report"
skipped=$(grep -c ': skipped' "$work/report" || true)
bad=$(grep -v ': skipped' "$work/report" | cut -d' ' -f2 | sort -u | grep -c . || true)
echo "$((count - bad - skipped)) passed, $bad failed, $skipped skipped"
[ "$bad" = 0 ]
