# Shared by the linker's end-to-end scripts: the programs, a scratch
# directory left on exit, the failure count and the fixture and exact-output
# helpers. Sourced, not run.
set -u
tovik="${Z80_BUILD:?}/bin/tovik"
fixture="${Z80_BUILD}/tests/vorda-fixture"
[ -x "$tovik" ] || { echo "FAIL no $tovik"; exit 1; }
[ -x "$fixture" ] || { echo "FAIL no $fixture"; exit 1; }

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

# check <label> <expected status> <expected output> <arguments...>
# "@name" in the expected output stands for the resolved path of name.r01.
# Words in check_options go before the arguments of every check.
check_options=
check() {
  local label=$1 status=$2 expected=$3
  shift 3
  expected=$(printf '%s' "$expected" | sed "s|@\([A-Za-z0-9_]*\)|$work/\1.r01|g"; printf x)
  expected=${expected%x}
  local output got
  output=$("$tovik" $check_options "$@"; printf '%s' "|$?")
  got=${output##*|}
  output=${output%|*}
  if [ "$got" != "$status" ] || [ "$output" != "$expected" ]; then
    fail "$label: status $got (want $status)"
    diff <(printf '%s' "$expected") <(printf '%s' "$output") | head -20
  fi
}
