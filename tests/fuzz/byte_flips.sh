#!/bin/bash
# Inputs whose every byte a checksum covers: a copy with one byte flipped,
# at every position of the file, must be refused with the reader's
# corrupt-file or checksum diagnostic every time: never accepted, never a
# crash, never the internal-error banner. Objects go through tovik's Loader;
# the debug output, Intel hex and S-records through the simulator's program
# loader.
set -u
bin="${Z80_BUILD:?}/bin"
mkd01="$Z80_BUILD/tests/mkd01"
for p in "$bin/qelz80" "$bin/tovik" "$bin/rimz80-run" "$mkd01"; do
  [ -x "$p" ] || { echo "FAIL: no $p"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# flip FILE POSITION: the file with the byte at POSITION inverted.
flip() {
  local byte
  byte=$(od -An -tu1 -j"$2" -N1 "$1" | tr -d ' ')
  head -c "$2" "$1"
  printf "\\x$(printf %02x $((byte ^ 0xFF)))"
  tail -c +$(($2 + 2)) "$1"
}

# The internal-error reports of the linker (its banner) and of the
# simulator (its message names the failing function).
internal='I N T E R N A L   E R R O R|In function: |^func .*, diag '

# each_flip NAME FILE PATTERN COMMAND...: COMMAND runs on flipped.<ext> for
# every position of FILE; each run must fail (status 1 to 127) and print
# PATTERN, and no internal error.
each_flip() {
  local name=$1 file=$2 pattern=$3
  shift 3
  local size position status copy="flipped.${file##*.}"
  size=$(stat -c %s "$file")
  for ((position = 0; position < size; position++)); do
    flip "$file" "$position" > "$copy"
    "$@" > out.txt 2>&1
    status=$?
    if [ "$status" = 0 ] || [ "$status" -ge 128 ]; then
      fail "$name: byte $position flipped: status $status"
    elif grep -qE "$internal" out.txt; then
      fail "$name: byte $position flipped: internal error"
      grep -E -A2 "$internal" out.txt | head -4
    elif ! grep -qE "$pattern" out.txt; then
      fail "$name: byte $position flipped: no diagnostic"
      head -5 out.txt
    fi
  done
}

# An object of the assembler; its flips go through the Loader with the
# start-up module beside it.
cp "$Z80_SOURCE/examples/hello/hello.s01" "$Z80_SOURCE/examples/hello/cstartup.s01" .
"$bin/qelz80" -S hello.s01 && "$bin/qelz80" -S cstartup.s01 || { echo "qelz80 failed"; exit 1; }
xcl="$Z80_SOURCE/examples/ucxz80/lnkz80.xcl"
"$bin/tovik" -S -f "$xcl" cstartup.r01 hello.r01 -Fintel-standard -o ok.hex ||
  fail "the unchanged objects do not link"
each_flip object hello.r01 'Error\[e[0-9]+\]: ' \
  "$bin/tovik" -S -f "$xcl" cstartup.r01 flipped.r01 -Fintel-standard -o f.hex

# The linked program as Intel hex and as S-records.
"$bin/tovik" -S -f "$xcl" cstartup.r01 hello.r01 -Fmotorola -o ok.s19 || fail "no S-records"
for f in ok.hex ok.s19; do
  "$bin/rimz80-run" --host "$f" > /dev/null || fail "the unchanged $f does not load"
done
# The line end after the end record belongs to no record: it is left out.
for f in ok.hex ok.s19; do head -c -1 "$f" > "covered.${f##*.}"; done
each_flip intel-hex covered.hex 'Fatal error\[[0-9]+\]: ' "$bin/rimz80-run" --host flipped.hex
each_flip s-records covered.s19 'Fatal error\[[0-9]+\]: ' "$bin/rimz80-run" --host flipped.s19

# The debug output of the simulator's fixture program.
"$mkd01" "$Z80_SOURCE/tests/simulator/fixtures/hello.d01.txt" hello.d01 || { echo "mkd01 failed"; exit 1; }
"$bin/rimz80-run" hello.d01 -BATCH stdout > /dev/null || fail "the unchanged debug output does not run"
each_flip debug-output hello.d01 'Fatal error\[[0-9]+\]: ' \
  "$bin/rimz80-run" flipped.d01 -BATCH stdout

[ "$failures" = 0 ] && echo "byte flips refused"
exit $((failures > 0))
