# Shared by the linker's end-to-end scripts: the programs (skip when one is
# missing), a scratch directory left on exit, the failure count and the
# fixture helper. Sourced, not run.
set -u
tovik="${Z80_BUILD:?}/bin/tovik"
fixture="${Z80_BUILD}/tests/vorda-fixture"
[ -x "$tovik" ] || { echo "no $tovik"; exit 77; }
[ -x "$fixture" ] || { echo "no $fixture"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
# A message line, then the stop.
fatal_line=$'\n\nFatal!\a Execution terminated...\n'

fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# make <name> <fixture script>: writes <name>.r01
make() {
  printf '%s\n' "$2" > "$1.txt"
  "$fixture" "$1.txt" "$1.r01" || { fail "fixture $1"; return 1; }
}
