#!/bin/bash
# Differential run of the type-pair tables, for a developer to run by hand
# (no part of the tests): each program tests/compiler_e2e/type_pairs.py
# writes for the destinations named (every conversion and compound form
# from every source type, at every kind of place), its values computed by
# the host's C compiler, compiled by ucxz80 at every level named, linked
# with the run-time library and run in the simulator, and the output
# compared. Prints one line for each program and level that fails to
# compile, link or agree (with the first test that differs), and a closing
# count; exits 1 when one failed.
#
# type_pairs.sh BUILD [DESTS [LEVELS]]
#   BUILD   the build directory (with bin/ucxz80, bin/tovik, bin/rimz80-run)
#   DESTS   destination names (default all: type_pairs.py --dests)
#   LEVELS  the levels to compile at (default "-s0 -s3 -s6 -s9 -z9"); a
#           level carries further options joined by _ ("-s9_-uu -z9_-d");
#           with -uu the simulator runs the undocumented registers too
# Environment: BOARD (lnkz80, the default, lnkz80b, lnk64 or lnk64b), JOBS
# (programs at once, default 3), PER (tests a program, default 24; fewer
# where a banked board's bank overflows), PARTS (only these part numbers,
# as "0 3"), SOURCES (only these source types, as "c i l"), HOSTCC
# (default cc), KEEP (a directory that keeps the failing programs and both
# outputs).
set -u
build=$(cd "${1:?build directory}" && pwd) || exit 1
here=$(cd "$(dirname "$0")/../.." && pwd)
generator="$here/tests/compiler_e2e/type_pairs.py"
dests=${2:-$(python3 "$generator" --dests)}
levels=${3:--s0 -s3 -s6 -s9 -z9}
for tool in ucxz80 tovik rimz80-run; do [ -x "$build/bin/$tool" ] || { echo "no $build/bin/$tool"; exit 2; }; done
source "$here/bench/random_differential/levels.sh"
board=$(board_words "${BOARD:=lnkz80}")
[ -n "$board" ] || { echo "unknown board $BOARD"; exit 2; }
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
export build levels generator work board HOSTCC=${HOSTCC:-cc} PER=${PER:-24} KEEP=${KEEP:-}

one() {
  local dest=$1 part=$2 dir="$work/$1.$2" failed=0 name="$1 part $2"
  mkdir -p "$dir" && cd "$dir" || return
  python3 "$generator" "$dest" "$part" 0 "$PER" > r.c || { echo "$name: no program"; return; }
  "$HOSTCC" -DHOST -funsigned-char -fwrapv -w -o host r.c || { echo "$name: host build failed"; return; }
  ./host > want 2> /dev/null || { echo "$name: the host program failed"; return; }
  run_levels "$name" "$dest.$part" || failed=1
  [ $failed = 1 ] && [ -n "$KEEP" ] && mkdir -p "$KEEP" && cp r.c "$KEEP/$dest.$part.c" && cp want "$KEEP/$dest.$part.want"
  cd "$work" && rm -rf "$dir"
}
export -f one board_words run_levels

for dest in $dests; do
  parts=${PARTS:-$(seq 0 $(($(python3 "$generator" --count "$dest" "$PER") - 1)))}
  for part in $parts; do echo "$dest $part"; done
done > "$work/units"
total=$(wc -l < "$work/units")
xargs -P "${JOBS:-3}" -L1 bash -c 'one "$0" "$1"' < "$work/units" > "$work/report"
sort "$work/report"
bad=$(cut -d' ' -f1,3 "$work/report" | sort -u | grep -c . || true)
echo "$((total - bad)) passed, $bad failed of $total programs"
[ "$bad" = 0 ]
