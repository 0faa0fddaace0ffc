#!/bin/bash
# End-to-end runs of libqelz80.so under the IDE host stand-in: the exact
# message lines the host layer makes of the assembler's console text.
set -u
toolhost="$Z80_BUILD/bin/toolhost"
library="$Z80_BUILD/lib/libqelz80.so"
[ -x "$toolhost" ] && [ -f "$library" ] || { echo "FAIL: no toolhost or library"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf ' NOP\n END\n' > t.s01
failures=0

# expect EXPECTED-OUTPUT ARGS...
expect() {
  local want=$1
  shift
  local out
  out=$("$toolhost" "$library" -- "$@" </dev/null)
  if [ "$out" != "$want" ]; then
    echo "FAIL: toolhost libqelz80.so -- $*"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$out") | head -20
    failures=$((failures + 1))
  fi
  rm -f ./*.r01 ./*.lst
}

expect "MSG kind=12 tag=0 file= pos=0,0,0,0 text=Error in command line option '-b': Option multiply defined
STATUS 3" -b -b t.s01
expect "MSG kind=12 tag=0 file= pos=0,0,0,0 text=Could not open file: 'nosuch.s01'
STATUS 3" nosuch
expect "MSG kind=12 tag=0 file= pos=0,0,0,0 text=Try to overwrite file: 't.s01'
STATUS 3" -l t.s01 t.s01
expect "MSG kind=12 tag=0 file= pos=0,0,0,0 text=Error in command line: Invalid argument to option '-v'
STATUS 3" -v2 t.s01
expect "MSG kind=2 tag=0 file= pos=0,0,0,0 text=Error in command line: Option '-x' also requires the '-l' or the '-L' option
STATUS 3" -x t.s01
expect "MSG kind=12 tag=0 file= pos=0,0,0,0 text=Error in command line option '-G': No such option
STATUS 3" -G t.s01
# A one-byte module: the phase notices poll the host, then the summary.
summary="POLL 1
POLL 2
MSG kind=2 tag=0 file= pos=0,0,0,0 text=Errors:   0
MSG kind=2 tag=0 file= pos=0,0,0,0 text=Warnings: 0
MSG kind=2 tag=0 file= pos=0,0,0,0 text=Bytes: 1
STATUS 0"
expect "MSG kind=2 tag=0 file= pos=0,0,0,0 text=Illegal argument to -E option '0' ignored
$summary" -E0 t.s01
expect "$summary" t.s01

# Usage: the prompt is shown, nothing is read, the run ends with 0.
out=$(timeout 10 "$toolhost" "$library" -- </dev/null)
case "$out" in
  *"text=Press <ENTER> for more"*"STATUS 0") ;;
  *) echo "FAIL: usage under the host"; failures=$((failures + 1)) ;;
esac

# Two runs in one process start from scratch.
out=$("$toolhost" --repeat 2 "$library" -- -S -b t.s01)
[ "$out" = $'POLL 1\nPOLL 2\nSTATUS 0\nPOLL 3\nPOLL 4\nSTATUS 0' ] || { echo "FAIL: repeated runs: $out"; failures=$((failures + 1)); }

[ $failures = 0 ] && echo "all library runs passed"
exit $((failures > 0))
