#!/bin/bash
# Outputs never destroy inputs: every way a user can name an input as an
# output (another spelling, a link, an include file, the simulator's
# program), unreadable inputs, a failed list file, lost standard output and
# over-long user input, through the real programs. Each case checks the
# exit status, the tool's own message, that the inputs kept their bytes and
# that no temporary file is left behind.
set -u
bin="${Z80_BUILD:?}/bin"
lib="$Z80_BUILD/lib/libqelz80.so"
for p in qelz80 tovik rimz80-run toolhost; do [ -x "$bin/$p" ] || { echo "no $bin/$p"; exit 77; }; done
xcl="${Z80_SOURCE:?}/examples/ucxz80/lnkz80"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/d" && cd "$work/d" || exit 1
export SOURCE_DATE_EPOCH=1700000000
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

sums() { [ $# = 0 ] || md5sum "$@" 2>&1; }

# check NAME STATUS TEXT "PROTECTED FILES" COMMAND...
# TEXT must appear in the run's standard output or error.
check() {
  local name=$1 want=$2 text=$3 protected=$4
  shift 4
  local before out status
  before=$(sums $protected)
  out=$("$@" 2>&1 </dev/null)
  status=$?
  [ "$status" = "$want" ] || fail "$name: exit $status, expected $want: $out"
  grep -qF -- "$text" <<<"$out" || fail "$name: no \"$text\" in: $out"
  [ "$(sums $protected)" = "$before" ] || fail "$name: $protected changed"
  local hidden
  hidden=$(ls -A | grep '^\.')
  [ -z "$hidden" ] || { fail "$name: left $hidden"; rm -f ./.[!.]*; }
}

printf ' NOP\n END\n' > a.s01
printf ' NOP\n#include "ii.inc"\n END\n' > ii.s01
printf ' NOP\n' > ii.inc
cp "$Z80_SOURCE/examples/hello/hello.s01" "$Z80_SOURCE/examples/hello/cstartup.s01" .
"$bin/qelz80" -S -r cstartup.s01 && "$bin/qelz80" -S -r -o h2.r01 hello.s01 &&
  "$bin/tovik" -S -f "$xcl" cstartup.r01 h2.r01 -rt -o h2 -xmse || { echo "no fixture program"; exit 1; }
ln -s a.s01 link.s01
ln -s h2.r01 link.bin
ln -s h2.d01 link.log
ln -s /dev/full full.lst

overwrite="Try to overwrite file:"
# The assembler's source or include file named as an output, as the console
# program and as the library see it.
for run in console library; do
  if [ $run = console ]; then q=("$bin/qelz80" -S); else q=("$bin/toolhost" "$lib" -- -S); fi
  check "$run -o ./a.s01" 3 "$overwrite './a.s01'" a.s01 "${q[@]}" a.s01 -o ./a.s01
  check "$run -o before the source" 3 "$overwrite" a.s01 "${q[@]}" -o "$PWD/a.s01" a.s01
  check "$run -o ../d/a.s01" 3 "$overwrite '../d/a.s01'" a.s01 "${q[@]}" a.s01 -o ../d/a.s01
  check "$run -o link" 3 "$overwrite 'link.s01'" a.s01 "${q[@]}" a.s01 -o link.s01
  check "$run -l ./a.s01" 3 "$overwrite './a.s01'" a.s01 "${q[@]}" a.s01 -l ./a.s01
  check "$run -l before the source" 3 "$overwrite" a.s01 "${q[@]}" -l ./a.s01 a.s01
  check "$run include as object" 3 "$overwrite 'ii.inc'" "ii.inc ii.s01" "${q[@]}" ii.s01 -o ii.inc
  check "$run include as list" 3 "$overwrite 'ii.inc'" "ii.inc ii.s01" "${q[@]}" ii.s01 -l ii.inc
done
mkdir d.s01
check "qelz80 directory source" 3 "Could not open file: 'd.s01'" "" "$bin/qelz80" -S d.s01
check "library directory source" 3 "Could not open file: 'd.s01'" "" "$bin/toolhost" "$lib" -- -S d.s01
# A final dot: the name as written, without the default extension.
check "qelz80 unreadable source" 3 "Could not open file: '/proc/self/mem'" "" "$bin/qelz80" -S /proc/self/mem.
check "library unreadable source" 3 "Could not open file: '/proc/self/mem'" "" \
  "$bin/toolhost" "$lib" -- -S /proc/self/mem.

# The simulator's program named as its batch log.
check "rimz80-run -BATCH program" 1 'Fatal error[11]: File "h2.d01" already open' h2.d01 \
  "$bin/rimz80-run" h2.d01 -BATCH h2.d01
check "rimz80-run -BATCH link" 1 'Fatal error[11]: File "link.log" already open' h2.d01 \
  "$bin/rimz80-run" h2.d01 -BATCH link.log

# The linker's input written through a link; unreadable inputs.
link=(-f "$xcl" cstartup.r01 h2.r01)
check "tovik -o link" 3 "Error[e62]: File name \"$PWD/link.bin\" used for multiple files" h2.r01 \
  "$bin/tovik" -S "${link[@]}" -o link.bin -Fraw-binary
mkdir dir.r01
check "tovik directory input" 3 "Error[e12]: Unable to open file '$PWD/dir.r01'" "" \
  "$bin/tovik" -S -f "$xcl" cstartup.r01 dir.r01 -o x.bin -Fraw-binary
check "tovik unreadable input" 3 "Error[e12]: Unable to open file '/proc/self/mem'" "" \
  "$bin/tovik" -S -f "$xcl" cstartup.r01 /proc/self/mem -o x.bin -Fraw-binary

# A list file that cannot be written fails the run: the run's image goes,
# and so does the good image of an earlier run.
"$bin/tovik" -S "${link[@]}" -o x.bin -Fraw-binary || fail "tovik x.bin"
check "tovik list on a full disk" 3 "Error[e74]: There was an error when writing to file full.lst" h2.r01 \
  "$bin/tovik" -S "${link[@]}" -o x.bin -Fraw-binary -l full
[ -e x.bin ] && fail "tovik list on a full disk: x.bin survived"
[ -L full.lst ] || fail "tovik list on a full disk: the link to /dev/full was removed"

# Standard output that cannot be written is a failed run.
printf ' BAD\n END\n' > bad.s01
check "qelz80 > /dev/full" 3 "qelz80: error writing standard output" bad.s01 \
  sh -c '"$0" bad.s01 2>&1 >/dev/full' "$bin/qelz80"
check "tovik > /dev/full" 3 "tovik: error writing standard output" h2.r01 \
  sh -c '"$0" "$@" 2>&1 >/dev/full' "$bin/tovik" "${link[@]}" -o y.bin -Fraw-binary
check "rimz80-run -BATCH stdout > /dev/full" 1 "rimz80-run: error writing standard output" h2.d01 \
  sh -c '"$0" h2.d01 -BATCH stdout 2>&1 >/dev/full' "$bin/rimz80-run"

# User input never reaches an internal error; an internal error ends the
# library's run like the console's.
awk 'BEGIN { printf " DB 1"; for (i = 0; i < 1050; i++) printf ",1"; printf "\n END\n" }' > long.s01
long="Error[5]: Too long source line (max is 2048 characters); truncated"
check "qelz80 long first line" 2 "$long" long.s01 "$bin/qelz80" -S long.s01
check "library long first line" 2 "$long" long.s01 "$bin/toolhost" "$lib" -- -S long.s01
# With a list file the diagnostic goes with the line's own statement.
check "qelz80 long first line listed" 2 "$long" long.s01 "$bin/qelz80" -S -l long.lst long.s01
grep -q "Error\[5\]" long.lst || fail "the list file lacks the long line's error"
word=-D$(awk 'BEGIN { for (i = 0; i < 1100; i++) printf "A" }')
check "qelz80 long -D word" 3 "Parameter exceeded 1024 characters" a.s01 "$bin/qelz80" -S "$word" a.s01
check "library long -I word" 3 "Parameter exceeded 1024 characters" a.s01 \
  "$bin/toolhost" "$lib" -- -S "-I${word#-D}" a.s01
printf 'HLEX\nRSEG HLEX\nENDMOD\nRSEG HLEX\n' > seg.s01
check "library internal error" 3 "Diagnostic: No segment" seg.s01 "$bin/toolhost" "$lib" -- seg.s01
check "library internal error status" 3 "STATUS 3" seg.s01 "$bin/toolhost" "$lib" -- seg.s01

# rimz80-run's usage and its counts.
check "rimz80-run without arguments" 0 "-BATCH FILE|stdout" "" "$bin/rimz80-run"
check "rimz80-run names --disasm" 0 "[--disasm A:N]" "" "$bin/rimz80-run"
check "rimz80-run --mem beyond 64 KB" 64 "within the address space" "" \
  "$bin/rimz80-run" --mem 0:65537 h2.d01
check "rimz80-run --disasm beyond 1 MB" 64 "within the address space" "" \
  "$bin/rimz80-run" --disasm 0:1048577 h2.d01 -v1

[ $failures = 0 ] && echo "all output safety cases passed"
exit $((failures > 0))
