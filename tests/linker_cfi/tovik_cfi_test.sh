#!/bin/bash
# The linker program on a module carrying call-frame information: valid
# NAMES, COMMON and frame-data records change no output byte; broken ones
# end the run with status 3 and no output file: a record the Loader cannot
# read is a corrupt input file (error 113), and the frame data that the
# Loader keeps and only later interprets gets the internal-error banner.
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"

# Module m for the z80: a CODE part holding JP start.
header='restart 01 05 03 10 01 01 64 s1"m" 54 n2:0x1700 s1""'
code='4B 00 00 00 21 s1"CODE" 4C 02 00 00 00 00 00 00 s1"start" 00 00 00 3B 00 00 00 00 00 36 C3 5E 00 00 00 00 00 00 5B'
link=(-S -cz80 '-Z(CODE)CODE=0-FF' -Fintel-standard -o out.hex)

# cfi <payload bytes>: one t_call_frame_info record.
cfi() {
  local count
  count=$(wc -w <<< "$*")
  printf 'D4 %02X %s' "$count" "$*"
}

# NAMES 0: frame 0 is the stack frame of SP; resources PC (flagged), SP, A.
names=$(cfi 05 00 01 00 00  01 00 01 00  03 E0  01 00  02 50 43 02 53 50 01 41  00)
# common <number> <names number> <instructions>: a "VYR 2" COMMON, CA 1, DA 1,
# return address PC.
common() { cfi 02 "$1" 01 05 56 59 52 20 32 01 01 00 00 02 "$2" "${@:3}"; }
frame() { cfi 03 "$1" 03 00 "${@:2}"; }

# run <name> <records>: links module m holding the records.
run() {
  printf '%s\n' "$header $code $2 3F crc FF" > "$1.txt"
  "$fixture" "$1.txt" "$1.r01" || { fail "fixture $1"; return 1; }
  rm -f out.hex
  output=$("$tovik" "${link[@]}" "$1.r01" 2>&1)
  status=$?
}

run plain ""
[ "$status" = 0 ] && [ -f out.hex ] || { echo "plain link failed ($status): $output"; exit 1; }
mv out.hex plain.hex

run valid "$names $(common 00 00 0C 01 02 80 02) $(frame 00 41 0E 04)"
[ "$status" = 0 ] || fail "valid: status $status, output: $output"
cmp -s plain.hex out.hex || fail "valid: out.hex differs from the link without call-frame records"

# expect_internal <name> <records> <diagnostic>
expect_internal() {
  run "$1" "$2" || return
  if [ "$status" != 3 ] || [[ "$output" != *"I N T E R N A L   E R R O R"* ]] ||
     [[ "$output" != *$'\nDiagnostic: '"$3"$'\n'* ]]; then
    fail "$1: status $status, output: $output"
  fi
  [ -f out.hex ] && fail "$1: out.hex written"
}

expect_internal no_common "$names $(common 00 00 0C 01 02) $(frame 03 41)" \
  "No Common block defined for id 3"
expect_internal illegal "$names $(common 00 00 0C 01 02 17)" "illegal CFI instruction"
expect_internal no_names "$names $(common 00 05 0C 01 02)" "No NAMES block defined for id 5"
expect_internal restore_alone "$names $(common 00 00 0C 01 02 0B)" \
  "Malformed call frame info record"
run sub_tag "$(cfi 09 00)"
want="Error[e113]: Corrupt input file: \"stuff_CFI::Read - unknown sub tag: 9\" in module m ( $work/sub_tag.r01 )${fatal_line%$'\n'}"
[ "$status" = 3 ] && [ "$output" = "$want" ] || fail "sub_tag: status $status, output: $output"
[ -f out.hex ] && fail "sub_tag: out.hex written"

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
