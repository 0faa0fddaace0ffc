#!/bin/bash
# Runs the linker with command files, environment variables and the IDE
# protocol, and compares its standard output byte for byte and its status.
set -u
tovik="${Z80_BUILD:?}/bin/tovik"
[ -x "$tovik" ] || { echo "FAIL: no $tovik"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
here=$(pwd -P)
failures=0
fatal_line=$'\n\nFatal!\a Execution terminated...\n'
bel=$'\a'

unset TOVIK_ENVPAR TOVIK_PAGE TOVIK_CPU TOVIK_FORMAT TOVIK_COLUMNS TOVIK_DFLTDIR

# check <name> <expected status> <expected output> <command...>
check() {
  local name=$1 status=$2 expected=$3
  shift 3
  local output got
  output=$("$@"; printf '%s' "|$?")
  got=${output##*|}
  output=${output%|*}
  if [ "$got" != "$status" ] || [ "$output" != "$expected" ]; then
    echo "FAIL $name: status $got (want $status)"
    diff <(printf '%s' "$expected") <(printf '%s' "$output") | head -20
    failures=$((failures + 1))
  fi
}

# The command file of the first case, with LF and with CRLF line ends.
printf -- '-S\n// c\n  -T\n' > t.xcl
check "-f t" 3 "\"$here/t.xcl\", 3  Error[e36]: Option -T does not exist$fatal_line" "$tovik" -f t x.r01
printf -- '-S\r\n// c\r\n  -T\r\n' > t.xcl
check "-f t (CRLF)" 3 "\"$here/t.xcl\", 3  Error[e36]: Option -T does not exist$fatal_line" "$tovik" -f t x.r01

# Word rules and the errors of the tokenizer: file contents | message.
row=0
while IFS='|' read -r content message; do
  row=$((row + 1))
  printf '%b' "$content" > "r$row.xcl"
  message=${message//@/$here}
  check "row $row: $content" 3 "$message$fatal_line" "$tovik" -f "r$row" x.r01
done <<'CASES'
-Tfoo//c\nbar|"@/r1.xcl", 1  Error[e36]: Option -Tfoobar does not exist
"-Ta""b"|"@/r2.xcl", 1  Error[e36]: Option -Ta"b does not exist
-T\\\nq|"@/r3.xcl", 1  Error[e36]: Option -Tq does not exist
|Error[e54]: Extended command line file @/r4.xcl is empty
 // one\n/* two */\n|Error[e54]: Extended command line file @/r5.xcl is empty
-S\n/* open|"@/r6.xcl", 2  Error[e98]: Unmatched /* comment in extended command file
-S "open\n|"@/r7.xcl", 1  Error[e116]: Unmatched '"' in extended command file or TOVIK_ENVPAR
CASES

# A command file that names itself is read once.
printf -- '-f a' > a.xcl
check "-f a in a.xcl" 3 "\"$here/a.xcl\", 1  Error[e62]: File name \"$here/a.xcl\" used for multiple files$fatal_line" \
  "$tovik" -f a x.r01
# Two files naming each other.
printf -- '-f c2' > c1.xcl
printf -- '-f c1.xcl' > c2.xcl
check "c1 -> c2 -> c1" 3 "\"$here/c2.xcl\", 1  Error[e62]: File name \"$here/c1.xcl\" used for multiple files$fatal_line" \
  "$tovik" -f c1 x.r01
check "no file" 3 $'Error[e12]: Unable to open file \'nofile.xcl\'\n' "$tovik" -f nofile x.r01

# Nested files: the words of each file count where the file is named.
printf -- '-S -f n2 -T1' > n1.xcl
printf -- '-T2' > n2.xcl
check "nested" 3 "\"$here/n2.xcl\", 1  Error[e36]: Option -T2 does not exist$fatal_line" "$tovik" -f n1 x.r01

# Environment variables.
check "empty TOVIK_ENVPAR" 3 "Error[e55]: Extended command line variable TOVIK_ENVPAR is empty$fatal_line" \
  env TOVIK_ENVPAR= "$tovik" -v
check "TOVIK_ENVPAR backslash" 3 "Error[e36]: Option -Ta\\b does not exist$fatal_line" \
  env 'TOVIK_ENVPAR=-Ta\b' "$tovik" x.r01
check "TOVIK_ENVPAR -v" 0 $'VYR TOVIK version: 5.0.0.2\n' env TOVIK_ENVPAR=-v "$tovik" x
check "TOVIK_PAGE=9" 3 "Error[e33]: Faulty value in environment variable TOVIK_PAGE: 9, (range is 10-150)$fatal_line" \
  env TOVIK_PAGE=9 "$tovik" -v
check "TOVIK_COLUMNS=301" 3 "Error[e44]: Faulty value in environment variable TOVIK_COLUMNS: 301, (range 80-300)$fatal_line" \
  env TOVIK_COLUMNS=301 "$tovik" -v
check "-p9" 3 "Error[e33]: Faulty value -p9, (range is 10-150)$fatal_line" "$tovik" -p9 x.r01
"$tovik" > usage.out
check "TOVIK_PAGE=9, no arguments" 0 "$(cat usage.out)"$'\n' env TOVIK_PAGE=9 "$tovik"

# Where command files are found: as given, then "-I", then TOVIK_DFLTDIR.
mkdir D P
printf -- '-T' > D/a.xcl
printf -- '-T' > P/a.xcl
mkdir sub && cd sub || exit 1
check "TOVIK_DFLTDIR" 3 "\"$here/D/a.xcl\", 1  Error[e36]: Option -T does not exist$fatal_line" \
  env TOVIK_DFLTDIR=../D "$tovik" -S -f a x.r01
check "-I" 3 "\"$here/P/a.xcl\", 1  Error[e36]: Option -T does not exist$fatal_line" \
  env TOVIK_DFLTDIR=../D "$tovik" -S -I../P -f a x.r01
cd "$here" || exit 1

# The IDE line protocol.
begin='$$TOOL_BEGIN $$VERSION'
fatal_record=" \$\$MSG_BEGIN \$\$MSG_POS \"0\" \"0\" \"0\" \"0\" \$\$TYPE \"2\" \$\$TXT_BEGIN \"\\nFatal!$bel Execution terminated...\\n\" \$\$TOOL_END "
check "--IDE -T" 3 "$begin \"1\" \$\$MSG_BEGIN \$\$MSG_POS \"0\" \"0\" \"0\" \"0\" \$\$TYPE \"12\" \$\$TAG \"e36\" \$\$TXT_BEGIN \"Option -T does not exist\" \$\$TOOL_END 
$begin \"1\"$fatal_record
 \$\$TOOL_EXIT" "$tovik" --IDE -T x.r01
printf -- '-S\n// c\n  -T\n' > t.xcl
check "--IDE2 -f t.xcl" 3 "$begin \"2\" \$\$DEP_BEGIN \$\$FILEPATH \"$here/t.xcl\" \$\$TOOL_END 
$begin \"2\" \$\$MSG_BEGIN \$\$MSG_POS \"3\" \"3\" \"3\" \"3\" \$\$TYPE \"12\" \$\$TAG \"e36\" \$\$FILEPATH \"$here/t.xcl\" \$\$TXT_BEGIN \"Option -T does not exist\" \$\$TOOL_END 
$begin \"2\"$fatal_record
 \$\$TOOL_EXIT" "$tovik" --IDE2 -f t.xcl x.r01

# "--IDE" alone: the sign-on as plain-text records, the usage as it is.
sign_on_record() {
  printf '%s' "$begin \"1\" \$\$MSG_BEGIN \$\$MSG_POS \"0\" \"0\" \"0\" \"0\" \$\$TYPE \"2\" "
  [ -n "$1" ] && printf '%s' "\$\$TXT_BEGIN \"$1\" "
  printf '%s\n' '$$TOOL_END '
}
expected="$(sign_on_record '')
$(sign_on_record "$(sed -n 2p usage.out)")
$(sign_on_record "$(sed -n 3p usage.out)")
$(tail -n +4 usage.out)
 \$\$TOOL_EXIT"
check "--IDE alone" 0 "$expected" "$tovik" --IDE

# A fault while the run is blocked in opening a command file.
mkfifo f.xcl
# The guard leaves the run's frames by a jump, so what they held is never
# freed: no leak of a run that goes on, so the sanitizer build does not
# count it.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "$tovik" -f f.xcl x.r01 > fifo.out &
pid=$!
sleep 0.5
kill -SEGV $pid
wait $pid
status=$?
expected_banner=$'\n               * * *   I N T E R N A L   E R R O R   * * *\n\nIn function: unknown\nDiagnostic: unexpected exception\nP0: 1    P1: 0\n'
if [ $status -ne 3 ] || ! head -c ${#expected_banner} fifo.out | cmp -s - <(printf '%s' "$expected_banner"); then
  echo "FAIL fifo fault: status $status"; head -8 fifo.out; failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "all command files as expected"
exit $((failures != 0))
