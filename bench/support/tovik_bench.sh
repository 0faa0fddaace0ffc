# Shared by the linker's external benchmark scripts: the programs of the
# build directory named by the first argument (or Z80_BUILD), a scratch
# directory left on exit, and measure. Sourced, not run.
set -u
build=${1:-${Z80_BUILD:-}}
[ -n "$build" ] || { echo "usage: $0 <build directory>"; exit 2; }
tovik="$build/bin/tovik"
fixture="$build/tests/vorda-fixture"
[ -x "$tovik" ] && [ -x "$fixture" ] || { echo "no $tovik or $fixture"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# measure <label> <tovik arguments...>: one line of wall time and peak
# memory; the status and the first lines of output when the run fails.
measure() {
  local label=$1
  shift
  /usr/bin/time -f "$label: %e s, %M KB peak" "$tovik" "$@" > out.txt 2> time.txt
  local status=$?
  grep -v '^Command exited' time.txt | tail -1
  [ "$status" -le 1 ] || { echo "  (status $status)"; head -3 out.txt; }
}
