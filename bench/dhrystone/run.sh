#!/bin/bash
# Dhrystone 2.1 on the simulated Z80: for each level (-z3, -z9, -s9) the
# code bytes of the two Dhrystone modules, and the T-states of 20,000 runs:
# the run of 20,000 less the run of 0, each read at ?C_EXIT with
# rimz80-run --host --go --reg CYCLES. A third build of each level prints
# Dhrystone's check values after its 20,000 runs, which must be the
# published ones (expected_checks.txt).
#
# run.sh [--checks] [BUILD]: BUILD is the build directory (default build);
# --checks makes only the check builds, a correctness run for CTest.
set -u
only_checks=0
[ "${1:-}" = --checks ] && { only_checks=1; shift; }
build=$(cd "${1:-build}" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/bin"
lib="$build/ucxz80"
for tool in ucxz80 tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "no $bin/$tool" >&2; exit 1; }; done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
runs=20000
# A peer C compiler's figures for the same program and runs.
anchor_states=233342584 anchor_bytes=1646

# build LEVEL NAME DEFINES...: NAME.d01 from the two modules; the code
# bytes of both in $bytes.
build() {
  local level=$1 name=$2
  shift 2
  "$bin/ucxz80" -S "$level" "$@" "$here/dhry_1.c" -o "${name}_1.r01" -l "${name}_1.lst" &&
    "$bin/ucxz80" -S "$level" "$here/dhry_2.c" -o "${name}_2.r01" -l "${name}_2.lst" &&
    "$bin/tovik" -S -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" "${name}_1.r01" "${name}_2.r01" \
      "$lib/clz80l.r01" -rt -o "$name" > "$name.link" 2>&1 || { cat "$name.link" >&2; return 1; }
  bytes=$(($(sed -n 's/^Code size: //p' "${name}_1.lst") + $(sed -n 's/^Code size: //p' "${name}_2.lst")))
}

# cycles NAME: the T-states of the run to ?C_EXIT.
cycles() {
  local out
  out=$("$bin/rimz80-run" --host --timeout 600 --go --reg CYCLES "$1.d01" 2>/dev/null </dev/null) || return 1
  echo "${out##*CYCLES=}"
}

# measure LEVEL: the line of the table.
measure() {
  local level=$1 none many states
  build "$level" none "-DDHRY_RUNS=0" || return 1
  build "$level" many "-DDHRY_RUNS=$runs" || return 1
  none=$(cycles none) && many=$(cycles many) || { echo "$level: the run did not reach ?C_EXIT" >&2; return 1; }
  states=$((many - none))
  printf '%-6s %10d %14d %12d\n' "$level" "$bytes" "$states" $((states / runs))
}

status=0
[ "$only_checks" = 0 ] && printf '%-6s %10s %14s %12s\n' level "code bytes" "T-states" "per run"
for level in -z3 -z9 -s9; do
  if [ "$only_checks" = 0 ]; then
    measure "$level" || status=1
  fi
  build "$level" checks "-DDHRY_RUNS=$runs" -DDHRY_CHECKS || { status=1; continue; }
  "$bin/rimz80-run" --host --timeout 600 --go checks.d01 2>/dev/null </dev/null > checks.out
  if ! cmp -s checks.out "$here/expected_checks.txt"; then
    echo "$level: the check values differ:" >&2
    diff checks.out "$here/expected_checks.txt" >&2
    status=1
  fi
done
[ "$only_checks" = 0 ] && echo "anchor (a peer C compiler): $anchor_bytes code bytes, $anchor_states T-states"
[ "$status" = 0 ] && { echo "check values of every level:"; cat checks.out; }
exit $status
