#!/bin/bash
# End-to-end runs of libucxz80.so under the IDE host stand-in: the message
# lines the host layer makes of the compiler's console text.
set -u
toolhost="$Z80_BUILD/bin/toolhost"
library="$Z80_BUILD/lib/libucxz80.so"
[ -x "$toolhost" ] && [ -f "$library" ] || { echo "no toolhost or library"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'int x;\n' > x.c
failures=0

# expect EXPECTED-OUTPUT TOOLHOST-ARGS... -- ARGS...
expect() {
  local want=$1
  shift
  local out
  out=$("$toolhost" "$@" </dev/null)
  if [ "$out" != "$want" ]; then
    echo "FAIL: toolhost $*"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$out") | head -20
    failures=$((failures + 1))
  fi
  rm -f ./*.r01 ./*.lst
}

multiply="MSG kind=12 tag=0 file= pos=0,0,0,0 text=Error in command line option '-b': Option multiply defined
STATUS 3"
expect "$multiply" "$library" -- -b -b x.c
expect "$multiply
$multiply" --repeat 2 "$library" -- -b -b x.c
expect "MSG kind=12 tag=0 file= pos=0,0,0,0 text=Error in command line option '-G': No such option
STATUS 3" "$library" -- -G x.c
# The compile polls the host at each of its phases: the source, the back
# end and the output.
expect "POLL 1
POLL 2
POLL 3
STATUS 0" "$library" -- -S x.c
expect "STATUS 0" --own-table "$library" -- -S x.c
# Source diagnostics carry file, line and column; the statistics follow.
printf '#foo\n' > bad.c
expect "POLL 1
MSG kind=11 tag=20 file=bad.c pos=0,0,1,2 text=Error[20]: No such pre-processor command: 'foo'
MSG kind=2 tag=0 file= pos=0,0,0,0 text=Errors: 1
MSG kind=2 tag=0 file= pos=0,0,0,0 text=Warnings: none
STATUS 2" "$library" -- bad.c

# Usage: the prompt is shown, nothing is read, the run ends with 0.
out=$(timeout 10 "$toolhost" "$library" -- </dev/null)
case "$out" in
  *"text=Press <ENTER> for more"*"STATUS 0") ;;
  *) echo "FAIL: usage under the host"; failures=$((failures + 1)) ;;
esac

[ $failures = 0 ] && echo "all library runs passed"
exit $((failures > 0))
