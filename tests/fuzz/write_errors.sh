#!/bin/bash
# Outputs on a full device: each program that writes files must report its
# write error, end with its error status, leave no partial file and never
# remove the device. The output names carry their default extensions, so
# each run writes through a link to /dev/full in a scratch directory.
set -u
[ -c /dev/full ] || { echo "no /dev/full"; exit 77; }
tovik="${Z80_BUILD:?}/bin/tovik"
[ -x "$tovik" ] || { echo "FAIL: no $tovik"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect_write_error NAME STATUS MESSAGE COMMAND...: the run ends with STATUS
# and prints MESSAGE; the link and the device are still there afterwards.
expect_write_error() {
  local name=$1 status=$2 message=$3
  shift 3
  local output got
  output=$("$@" 2>&1)
  got=$?
  [ "$got" = "$status" ] || fail "$name: status $got (want $status)"
  grep -qF -- "$message" <<<"$output" || { fail "$name: no \"$message\" in:"; printf '%s\n' "$output"; }
  [ -c /dev/full ] || fail "$name: /dev/full is no longer a character device"
}

# A module from the fixture writer to link.
fixture="$Z80_BUILD/tests/vorda-fixture"
[ -x "$fixture" ] || { echo "FAIL: no $fixture"; exit 1; }
printf 'restart 01 05 03 10 01 01 64 s1"m"\n3F crc FF\n' > m.txt
"$fixture" m.txt m.r01 || { echo "vorda-fixture failed"; exit 1; }
cases=0

# The linker's list file ("-l full" writes full.lst), once the same run
# with a plain list file succeeds.
if "$tovik" m.r01 -cz80 -Fdebug -l ok >/dev/null 2>&1 && [ -s ok.lst ]; then
  cases=$((cases + 1))
  ln -s /dev/full full.lst
  expect_write_error "tovik -l" 3 "Error[e74]: There was an error when writing to file full.lst" \
    "$tovik" m.r01 -cz80 -Fdebug -l full
  [ -L full.lst ] || fail "tovik -l: the link to /dev/full was removed"
else
  echo "skipped: tovik does not link the fixture module yet"
fi

# tovik's output file.
if "$tovik" m.r01 -cz80 -Fintel-standard -o ok.hex >/dev/null 2>&1 && [ -s ok.hex ]; then
  cases=$((cases + 1))
  ln -s /dev/full full.hex
  expect_write_error "tovik -o" 3 "Error[e74]: There was an error when writing to file full.hex" \
    "$tovik" m.r01 -cz80 -Fintel-standard -o full.hex
  [ -L full.hex ] || fail "tovik -o: the link to /dev/full was removed"
fi

# qelz80's object file and its list file.
qelz80="$Z80_BUILD/bin/qelz80"
if [ -x "$qelz80" ]; then
  cases=$((cases + 1))
  printf ' NOP\n END\n' > asm.s01
  ln -s /dev/full asm.r01
  expect_write_error "qelz80 object" 3 "Could not write file: 'asm.r01'" "$qelz80" asm.s01
  [ -L asm.r01 ] || fail "qelz80 object: the link to /dev/full was removed"
  rm -f asm.r01
  ln -s /dev/full asm.lst
  expect_write_error "qelz80 -L" 3 "Could not write file: 'asm.lst'" "$qelz80" -L asm.s01
  [ -L asm.lst ] || fail "qelz80 -L: the link to /dev/full was removed"
  [ -e asm.r01 ] && fail "qelz80 -L: an object file was left behind"
fi

# ucxz80's list file and preprocessor output.
ucxz80="$Z80_BUILD/bin/ucxz80"
if [ -x "$ucxz80" ]; then
  cases=$((cases + 1))
  printf 'int x;\n' > c.c
  ln -s /dev/full c.lst
  expect_write_error "ucxz80 -L" 3 "Could not write file: 'c.lst'" "$ucxz80" -S -L c.c
  [ -L c.lst ] || fail "ucxz80 -L: the link to /dev/full was removed"
  [ -e c.r01 ] && fail "ucxz80 -L: an object file was left behind"
  ln -s /dev/full c.i
  expect_write_error "ucxz80 -N" 3 "Could not write file: 'c.i'" "$ucxz80" -S -N c.c
  [ -L c.i ] || fail "ucxz80 -N: the link to /dev/full was removed"
fi

# rimz80's batch log, on a program from the debug-output writer.
run="$Z80_BUILD/bin/rimz80-run"
mkd01="$Z80_BUILD/tests/mkd01"
if [ -x "$run" ] && [ -x "$mkd01" ]; then
  cases=$((cases + 1))
  "$mkd01" "$Z80_SOURCE/tests/simulator/fixtures/hello.d01.txt" hello.d01 || fail "mkd01"
  ln -s /dev/full full.log
  expect_write_error "rimz80 -BATCH" 1 'Fatal error[10]: Unable to open file "full.log"' \
    "$run" hello.d01 -BATCH full.log
  [ -L full.log ] || fail "rimz80 -BATCH: the link to /dev/full was removed"
fi

[ "$failures" = 0 ] || exit 1
[ "$cases" -gt 0 ] || exit 77
