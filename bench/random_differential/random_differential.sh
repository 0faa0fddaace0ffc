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
case ${BOARD:=lnkz80} in
  lnkz80) board="lnkz80 cstartup clz80l" ;;
  lnkz80b) board="lnkz80b cstartup clz80b -mb" ;;
  lnk64) board="lnk64 cstartup64 cl64180l -v1" ;;
  lnk64b) board="lnk64b cstartup64 cl64180b -v1 -mb" ;;
  *) echo "unknown board $BOARD"; exit 2 ;;
esac
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
export build levels generator work board
export TYPES=${TYPES-integers} HOSTCC=${HOSTCC:-cc} EXPRESSIONS=${EXPRESSIONS:-40} KEEP=${KEEP:-}

one() {
  local seed=$1 lib="$build/ucxz80" dir="$work/$1" options out failed=0
  local xcl startup library cc processor undocumented
  read -r xcl startup library cc <<< "$board"
  processor=${cc%% *}
  [ "$processor" = -v1 ] || processor=
  mkdir -p "$dir" && cd "$dir" || return
  python3 "$generator" "$seed" "$EXPRESSIONS" $TYPES > r.c || { echo "seed $seed: no program"; return; }
  # The host's compiler may rewrite a - a / d as a + a / -d, which traps for
  # the smallest value and d = 1: such a program is skipped.
  "$HOSTCC" -DHOST -fwrapv -w -o host r.c || { echo "seed $seed: host build failed"; return; }
  (./host > want) 2> /dev/null || { echo "seed $seed: skipped, the host program trapped"; return; }
  for options in $levels; do
    rm -f r.r01 r.d01
    if ! out=$("$build/bin/ucxz80" -w $cc ${options//_/ } r.c -o r.r01 2>&1); then
      echo "seed $seed $options: $(echo "$out" | head -3 | tr '\n' ' ')"; failed=1; continue
    fi
    if ! "$build/bin/tovik" -f "$lib/$xcl.xcl" "$lib/$startup.r01" r.r01 "$lib/$library.r01" -rt -o r > link.out 2>&1; then
      echo "seed $seed $options: link: $(grep -i error link.out | head -2 | tr '\n' ' ')"; failed=1; continue
    fi
    # Code using the undocumented registers runs only where the simulator
    # is told of them.
    undocumented=
    [[ "_${options}_" =~ _-u[a-z]*u[a-z]*_ ]] && undocumented=-uu
    timeout 120 "$build/bin/rimz80-run" r.d01 -BATCH stdout $processor $undocumented > got 2>&1 < /dev/null
    if ! cmp -s want got; then
      echo "seed $seed $options: differs: $(diff want got | grep '^[<>]' | head -2 | cut -c1-120 | tr '\n' ' ')"; failed=1
    fi
  done
  [ $failed = 1 ] && [ -n "$KEEP" ] && mkdir -p "$KEEP" && cp r.c "$KEEP/r$seed.c"
  cd "$work" && rm -rf "$dir"
}
export -f one

seq "$first" $((first + count - 1)) | xargs -P "${JOBS:-4}" -I{} bash -c 'one {}' > "$work/report"
sort -t' ' -k2,2n "$work/report"
skipped=$(grep -c ': skipped' "$work/report" || true)
bad=$(grep -v ': skipped' "$work/report" | cut -d' ' -f2 | sort -u | grep -c . || true)
echo "$((count - bad - skipped)) passed, $bad failed, $skipped skipped"
[ "$bad" = 0 ]
