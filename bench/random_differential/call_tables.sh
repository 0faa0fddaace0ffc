#!/bin/bash
# Differential run of the call tables, for a developer to run by hand: the
# programs tests/compiler_e2e/call_tables.py writes for seeds FIRST,
# FIRST+1, ... (functions of 0 to 6 parameters of every kind, called
# every way), their values computed by the host's C compiler, each
# compiled by ucxz80 at every level named, linked with the run-time
# library and run in the simulator, and the output compared. Prints one
# line for each program and level that fails to compile, link or agree
# (with the first line that differs), and a closing count; exits 1 when
# one failed.
#
# call_tables.sh BUILD [COUNT [FIRST [LEVELS]]]
#   BUILD   the build directory (with bin/ucxz80, bin/tovik, bin/rimz80-run)
#   COUNT   programs (default 20), FIRST the first seed (default 1)
#   LEVELS  the levels to compile at (default "-s0 -s3 -s6 -s9 -z9"); a
#           level carries further options joined by _ ("-s9_-uu -z9_-d");
#           with -uu the simulator runs the undocumented registers too
# Environment: BOARD (lnkz80, the default, lnkz80b, lnk64 or lnk64b), JOBS
# (programs at once, default 3), FUNCS and CALLS (functions and calls a
# program, default 8 and 14), OLD=0 (no old-style definitions), HOSTCC
# (default cc), KEEP (a directory that keeps the failing programs and both
# outputs).
set -u
build=$(cd "${1:?build directory}" && pwd) || exit 1
count=${2:-20}
first=${3:-1}
levels=${4:--s0 -s3 -s6 -s9 -z9}
here=$(cd "$(dirname "$0")/../.." && pwd)
generator="$here/tests/compiler_e2e/call_tables.py"
for tool in ucxz80 tovik rimz80-run; do [ -x "$build/bin/$tool" ] || { echo "no $build/bin/$tool"; exit 2; }; done
source "$here/bench/random_differential/levels.sh"
board=$(board_words "${BOARD:=lnkz80}")
[ -n "$board" ] || { echo "unknown board $BOARD"; exit 2; }
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
export build levels generator work board HOSTCC=${HOSTCC:-cc} FUNCS=${FUNCS:-8} CALLS=${CALLS:-14} KEEP=${KEEP:-}

one() {
  local seed=$1 dir="$work/$1" options failed=0 name="seed $1"
  mkdir -p "$dir" && cd "$dir" || return
  # With -d the autos are static, so that a function calling itself
  # overwrites its caller's: those levels take the program without
  # recursion (the same seed otherwise).
  for variant in 1 0; do
    RECURSION=$variant python3 "$generator" "$seed" "$FUNCS" "$CALLS" > r$variant.c || { echo "$name: no program"; return; }
    "$HOSTCC" -DHOST -funsigned-char -fwrapv -w -o host r$variant.c || { echo "$name: host build failed"; return; }
    ./host > want$variant 2> /dev/null || { echo "$name: the host program failed"; return; }
  done
  # The levels with -d and the others, each with its program.
  local plain="" static=""
  for options in $levels; do
    if [[ "_${options}_" == *_-d_* ]]; then static+=" $options"; else plain+=" $options"; fi
  done
  for variant in 1 0; do
    local these=$plain
    [ $variant = 0 ] && these=$static
    [ -n "$these" ] || continue
    cp r$variant.c r.c && cp want$variant want
    levels=$these run_levels "$name" "$seed" || failed=1
  done
  [ $failed = 1 ] && [ -n "$KEEP" ] && mkdir -p "$KEEP" && cp r1.c "$KEEP/$seed.c" && cp want1 "$KEEP/$seed.want" &&
    cp r0.c "$KEEP/$seed.norec.c" && cp want0 "$KEEP/$seed.norec.want"
  cd "$work" && rm -rf "$dir"
}
export -f one board_words run_levels

seq "$first" $((first + count - 1)) > "$work/units"
xargs -P "${JOBS:-3}" -L1 bash -c 'one "$0"' < "$work/units" > "$work/report"
sort -V "$work/report"
bad=$(cut -d' ' -f1,2 "$work/report" | sort -u | grep -c . || true)
echo "$((count - bad)) passed, $bad failed of $count programs"
[ "$bad" = 0 ]
