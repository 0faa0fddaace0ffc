#!/bin/bash
# The linker's Loader phase on modules with statement-information records:
# a valid COMMON and data record pass without a message; a broken record is
# a corrupt input file (error 113 naming the failed check), status 3, never
# the internal-error banner.
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"

header='restart 01 05 03 10 01 01 64 s1"m" 54 n2:0x1700 s1""'   # module m for the z80
common='D5 19 01 00 01 01 00 05 78 11 6C 29 0E 00 00 01 01 01 01 01 00 01 00 01 01 01 01'
data='D5 0C 02 00 01 00 00 00 01 01 00 05 16 7B'
link=(-S -cz80 '-Z(CODE)CODE=0-FF' -d)

# run <name> <records>: links module m holding the records; sets output and status.
run() {
  printf '%s\n' "$header $2 3F crc FF" > "$1.txt"
  "$fixture" "$1.txt" "$1.r01" || { fail "fixture $1"; return 1; }
  output=$("$tovik" "${link[@]}" "$1.r01" 2>&1)
  status=$?
}

run valid "$common $data"
[ "$status" = 0 ] && [ -z "$output" ] || fail "valid: status $status, output: $output"

# expect_corrupt <name> <records> <failed check>
expect_corrupt() {
  run "$1" "$2" || return
  local want="Error[e113]: Corrupt input file: \"$3\" in module m ( $work/$1.r01 )${fatal_line%$'\n'}"
  [ "$status" = 3 ] && [ "$output" = "$want" ] || fail "$1: status $status, output: $output"
}

expect_corrupt no_common "$common D5 0C 02 03 01 00 00 00 01 01 00 05 16 7B" \
  "No Common block defined for id 3"
expect_corrupt version2 "D5 19 01 00 02 01 00 05 78 11 6C 29 0E 00 00 01 01 01 01 01 00 01 00 01 01 01 01" \
  "Cannot read statement info in format version other than 1"
expect_corrupt twice "$common $common" "Multiple statement info COMMON blocks with id 0"
expect_corrupt sub_tag "D5 02 07 00" "Unknown statement info sub tag"
expect_corrupt truncated "$common D5 03 02 00 81" "Malformed statement info record"

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
