#!/bin/bash
# End-to-end runs of the console assembler: exact console text and exit
# status for the usage, command-line errors and file errors.
set -u
qelz80="$Z80_BUILD/bin/qelz80"
[ -x "$qelz80" ] || { echo "FAIL: no $qelz80"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf ' NOP\n END\n' > t.s01
cp t.s01 t.orig
failures=0

# expect STATUS TEXT ARGS...: the run's exit status and its whole console text.
expect() {
  local status=$1 text=$2
  shift 2
  local out
  out=$("$qelz80" "$@" </dev/null; echo "rc=$?")
  local want
  want=$(printf '%b' "$text"; echo "rc=$status")
  if [ "$out" != "$want" ]; then
    echo "FAIL: qelz80 $*"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$out") | head -20
    failures=$((failures + 1))
  fi
  if LC_ALL=C grep -q $'[\xC0\xC1\xC8]' <<<"$out"; then
    echo "FAIL: marker byte in console output of qelz80 $*"
    failures=$((failures + 1))
  fi
  if [ "$status" = 3 ] && ls ./*.r01 >/dev/null 2>&1; then
    echo "FAIL: object file left by qelz80 $*"
    failures=$((failures + 1))
  fi
  cmp -s t.s01 t.orig || { echo "FAIL: t.s01 changed by qelz80 $*"; failures=$((failures + 1)); }
  rm -f ./*.r01 ./*.lst
}

signon='\n    Vyr Z80/64180 Assembler V4.06A/WIN\n    Copyright 1987-2001 Vyr Systems\n'

expect 3 '\nError in command line: Option '"'"'-o'"'"' cannot be combined with the '"'"'-O'"'"' option\n' -o a.r01 -Op/ t.s01
expect 3 '\nError in command line: Option '"'"'-x'"'"' also requires the '"'"'-l'"'"' or the '"'"'-L'"'"' option\n' -x t.s01
expect 3 '\nError in command line: Invalid argument to option '"'"'-v'"'"'\n' -v2 t.s01
expect 3 '\nError in command line option '"'"'-b'"'"': Option multiply defined\n' -b -b t.s01
expect 3 '\nIllegal warning level '"'"'5'"'"'\n' -w5 t.s01
expect 3 '\nIllegal argument to -M option '"'"'X'"'"' ignored\n\nError in command line: Invalid argument to option '"'"'-M'"'"'\n' -MX t.s01
expect 3 '\nTry to open more than one source file\n' -G t.s01
expect 3 '\nCould not open file: '"'"'nosuch.s01'"'"'\n' nosuch
expect 3 '\nTry to overwrite file: '"'"'t.s01'"'"'\n' -l t.s01 t.s01
expect 3 '\nError in command line: No source file specified\n' -b
# A one-byte module: the console summary follows the sign-on.
summary='\nErrors:   0\nWarnings: 0\nBytes: 1\n'
expect 0 '\nIllegal argument to -E option '"'"'0'"'"' ignored\n'"$signon$summary" -E0 t.s01
expect 0 '\nIllegal range in -w option: 20-10, ignored\n'"$signon$summary" -w+20-10 t.s01
expect 0 "$signon$summary" 't.s01'
expect 0 '' -S 't.s01'

# Backslashes in names open as '/'.
mkdir -p sub
printf ' NOP\n END\n' > sub/u.s01
expect 0 '' -S 'sub\u'

# The command line extension variable and command files.
printf '   \n' > e.xcl
printf 'a"b\n' > q.xcl
printf -- '-f self.xcl\n' > self.xcl
expect 3 '\nCommand file empty\n' -f e.xcl t.s01
expect 3 '\nBad argument (xyz") in command file\n' -f q.xcl t.s01
expect 3 '\nError in command line option '"'"'-f'"'"': Too many command files (max is 64)\n' -f self.xcl t.s01
DARO80= expect 3 '\nCommand line extension variable DARO80 found but was empty\n' t.s01
DARO80='-S -b' expect 3 '\nError in command line option '"'"'-b'"'"': Option multiply defined\n' -b t.s01
DARO80='-S' expect 0 '' t.s01

# Usage: without arguments the run prints and ends at once.
out=$(timeout 10 "$qelz80" </dev/null)
status=$?
if [ $status != 0 ]; then echo "FAIL: usage run exit $status"; failures=$((failures + 1)); fi
for piece in $'\n    Vyr Z80/64180 Assembler V4.06A/WIN\n' \
    $'\nUsage:        qelz80 {<options>} <sourcefile> {<options>}\nSourcefile:   source file with default extension: .msa or .s01\n' \
    '-o file       Put object  on: <file> <.r01>' \
    '-G            Open standard input as source' \
    'Press <ENTER> for more'; do
  case "$out" in
    *"$piece"*) ;;
    *) echo "FAIL: usage lacks: $piece"; failures=$((failures + 1)) ;;
  esac
done
case "$out" in
  $'\n    Vyr Z80/64180 Assembler V4.06A/WIN\n'*) ;;
  *) echo "FAIL: usage does not start with the sign-on"; failures=$((failures + 1)) ;;
esac

# -G reads the source from standard input.
out=$(printf ' NOP\n END\n' | "$qelz80" -S -G; echo "rc=$?")
[ "$out" = "rc=0" ] && [ -f stdin.r01 ] || { echo "FAIL: -G run: $out"; failures=$((failures + 1)); }

[ $failures = 0 ] && echo "all console runs passed"
exit $((failures > 0))
