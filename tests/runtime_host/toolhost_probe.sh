#!/usr/bin/env bash
# Runs toolhost on the probe library and compares every line it prints and
# its exit status.
set -u
build=${Z80_BUILD:?Z80_BUILD names the build directory}
host=$build/bin/toolhost
probe=$build/tests/libtoolprobe.so
if [ ! -x "$host" ] || [ ! -f "$probe" ]; then
  echo "FAIL: toolhost or libtoolprobe.so not built"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
here=$(pwd -P)
failures=0

# check NAME STATUS EXPECTED [toolhost options...] -- probe words...
# Runs toolhost on the probe; EXPECTED is its whole standard output.
check() {
  local name=$1 want_status=$2 want=$3
  shift 3
  local options=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  local got status
  got=$("$host" "${options[@]}" "$probe" "$@" 2>"$work/stderr")
  status=$?
  if [ "$got" != "$want" ] || [ "$status" != "$want_status" ]; then
    echo "FAIL $name: exit status $status, expected $want_status"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | sed 's/^/  /'
    sed 's/^/  stderr: /' "$work/stderr"
    failures=$((failures + 1))
  fi
}

# Exit mapping: the tool's return or exit status, the host's status.
while IFS='|' read -r words status; do
  # shellcheck disable=SC2086
  check "exit mapping: $words" "$status" "STATUS $status" -- $words
done <<'TABLE'
return 0|0
return 1|1
return 2|2
return 3|3
return 5|2
return 7|8
exit 4|9
exit 6|4
exit 1|1
throw|8
getc-null|4
TABLE

# Console lines and what the reparser makes of them.
check "diagnostic with column" 0 "MSG kind=11 tag=45 file=a.c pos=0,0,12,7 text=Error[45]: x
STATUS 0" -- print '\xC17\n' print '\xC0"a.c",12  Error[45]: x\n'
check "plain line" 0 "MSG kind=2 tag=0 file= pos=0,0,0,0 text=Compiling a.c
STATUS 0" -- print 'Compiling a.c\n'
check "#message line" 0 "MSG kind=21 tag=0 file= pos=0,0,0,0 text=#message hello
STATUS 0" -- print '#message hello\n'
check "message slot" 0 "MSG kind=21 tag= file= pos=0,0,0,0 text=hi
STATUS 0" -- msg 1 hi
check "message slot kinds" 0 "MSG kind=34 tag= file= pos=0,0,0,0 text=two
MSG kind=33 tag= file= pos=0,0,0,0 text=three
MSG kind=30 tag= file= pos=0,0,0,0 text=zero
STATUS 0" -- msg 2 two msg 3 three msg 0 zero
check "fatal marker" 0 "MSG kind=12 tag=0 file= pos=0,0,0,0 text=out of memory
STATUS 0" -- print '\xC8out of memory\n'
check "escaped text" 0 'MSG kind=2 tag=0 file= pos=0,0,0,0 text=a\x01\\b\x7F\xFF
STATUS 0' -- print 'a\x01\\b\x7f\xff\n'

line1200=$(printf 'y%.0s' $(seq 1200))
check "1200-character line" 0 "MSG kind=2 tag=0 file= pos=0,0,0,0 text=${line1200:0:1000}
STATUS 0" -- print "$line1200\n"
line5000=$(printf 'z%.0s' $(seq 5000))
check "5000-byte write" 0 "MSG kind=2 tag=0 file= pos=0,0,0,0 text=${line5000:0:1000}
MSG kind=2 tag=0 file= pos=0,0,0,0 text=after
STATUS 0" -- write "$line5000\n" write 'after\n'

abc="MSG kind=2 tag=0 file= pos=0,0,0,0 text=abc
STATUS 0"
check "print abc" 0 "$abc" -- print 'abc\n'
check "putc abc" 0 "$abc" -- putc 'abc\n'
check "write abc" 0 "$abc" -- write 'abc\n'
check "pending line sent at the end" 0 "$abc" -- print abc

# Files: only read files after the first are reported, by full path.
mkdir sub
touch a.c b.h c.h sub/d.h
check "include files" 0 "OPENED $here/b.h
OPENED $here/c.h
STATUS 0" -- open a.c r open b.h r open c.h r
check "outputs and missing files" 0 "OPENED $here/sub/d.h
STATUS 0" -- open a.c r open out.o wb open none.h r open 'sub\d.h' r
opens=()
for _ in $(seq 51); do opens+=(open a.c r); done
expected=$(for _ in $(seq 49); do echo "OPENED $here/a.c"; done; echo "STATUS 0")
check "51st open" 0 "$expected" -- "${opens[@]}"

# Polls.
check "line 150" 0 "STATUS 0" -- line 150
check "line 200" 0 "POLL 1
STATUS 0" -- line 200
check "abort at a phase" 9 "POLL 1
STATUS 9" --abort-after 0 -- phase 1
check "abort at line 300" 9 "POLL 1
POLL 2
STATUS 9" --abort-after 1 -- line 100 line 250 line 300 print 'not reached\n'

# Runs repeat with fresh state; the caller's own table bypasses the agent.
run="OPENED $here/b.h
MSG kind=2 tag=0 file= pos=0,0,0,0 text=abc
STATUS 0"
check "repeat" 0 "$run
$run" --repeat 2 -- open a.c r open b.h r print abc
check "own table" 0 "CONSOLE hi
STATUS 0" --own-table -- print 'hi\n'
check "own table exit" 2 "CONSOLE partial
STATUS 2" --own-table -- print partial exit 2

# Host errors.
if "$host" "$work/missing.so" >/dev/null 2>&1; then
  echo "FAIL a missing library loads"; failures=$((failures + 1))
fi
if ! "$host" --version | grep -q '^toolhost '; then
  echo "FAIL --version"; failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all toolhost cases pass"
