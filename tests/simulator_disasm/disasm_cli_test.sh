#!/usr/bin/env bash
# The disassembler through the console host: rimz80-run --host --disasm
# ADDR:N on Intel hex images at 0000h, with the target options after the
# program file as on the driver's command line ("disasm"), the option
# words the target options read as numbers ("options"), and labels and
# library calls from a loaded .d01 program ("labels").
set -u
build=${Z80_BUILD:?}
runner=$build/bin/rimz80-run
part=${1:?disasm, options or labels}
[ -x "$runner" ] || { echo "FAIL: rimz80-run not built"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# hex_image FILE BYTE... : one data record at 0000h and the end record.
hex_image() {
  local file=$1 sum n=0 data="" b
  shift
  sum=0
  for b in "$@"; do
    data+=$b
    sum=$((sum + 16#$b))
    n=$((n + 1))
  done
  sum=$((sum + n))
  printf ':%02X000000%s%02X\n:00000001FF\n' "$n" "$data" $(((256 - sum % 256) % 256)) >"$file"
}

# expect "BYTES" "OPTIONS" "TEXT" NEXT
expect() {
  local bytes=$1 options=$2 text=$3 next=$4 output want
  # shellcheck disable=SC2086
  hex_image "$work/img.hex" $bytes
  # shellcheck disable=SC2086
  # The host also shows the driver's messages (the load report); only the
  # lines of --disasm are compared.
  output=$("$runner" --host --disasm 0:1 "$work/img.hex" $options 2>&1 | grep -E '^([0-9A-F]{4}: |next=)')
  want=$(printf '0000: %s\nnext=%s' "$text" "$next")
  if [ "$output" != "$want" ]; then
    echo "FAIL: $bytes $options"
    echo "  expected: $(printf '%q' "$want")"
    echo "  got:      $(printf '%q' "$output")"
    failures=$((failures + 1))
  fi
}

disasm_cases() {
  expect "C3 00 01" "" "JP      100H" 0003
  expect "3E 0A" "" "LD      A,0AH" 0002
  expect "3E 05" "" "LD      A,5" 0002
  expect "C3 00 00" "" "JP      0" 0003
  expect "18 FE" "" "JR      0" 0002
  expect "ED B0" "" "LDIR" 0002
  expect "FD CB FE 7E" "" "BIT     7,(IY-2)" 0004
  expect "DD CB 05 46" "" "BIT     0,(IX+5)" 0004
  expect "ED 70" "" "IN      (C)" 0002
  expect "CB 37" "" "???" 0002
  expect "DD CB 05 00" "" "???" 0004
  expect "DD 26 12" "" "???" 0002
  expect "DD 26 12" "-uu" "LD      IXH,12H" 0003
  expect "ED 4C" "" "???" 0002
  expect "ED 4C" "-v1 -nommu" "MLT     BC" 0002
  expect "ED 30 05" "-v1 -nommu" "IN0     (5)" 0003
}

# A word of -setmmu that is no number is an illegal option.
options_cases() {
  hex_image "$work/halt.hex" 76
  output=$("$runner" "$work/halt.hex" -BATCH stdout -v1 -setmmu 19y 10h; echo "status=$?")
  want=$(printf '\nFatal error[4]: Illegal option\n\nstatus=1')
  if [ "$output" != "$want" ]; then
    echo "FAIL: -setmmu 19y"
    echo "  expected: $(printf '%q' "$want")"
    echo "  got:      $(printf '%q' "$output")"
    failures=$((failures + 1))
  fi
}

# The labels and the library routines come from the program's symbols:
# CALL ?ENT_AUTO_L09 and RST 10H carry a word in line, RST 28H is the banked
# call, and the label SP is never shown as an operand.
labels_cases() {
  local mkd01=$build/tests/mkd01 output want
  [ -x "$mkd01" ] || { echo "FAIL: mkd01 not built"; exit 1; }
  "$mkd01" "${Z80_SOURCE:?}/tests/simulator/fixtures/lib.d01.txt" "$work/lib.d01" || {
    echo "FAIL: mkd01 lib.d01"
    exit 1
  }
  output=$("$runner" --host --disasm 0:7 "$work/lib.d01" 2>&1 | grep -E '^([0-9A-F]{4}: |next=)')
  want=$(printf '%s\n' \
    '0000: CALL    ?ENT_AUTO_L09' \
    '0003:   DEFW                      0005H' \
    '0005: RST     28H     ; ?BANK_CALL_L08' \
    '0006: JP      LOOP' \
    '0009: JP      50H' \
    '000C: RST     10H     ; ?ENT_AUTO_L09' \
    '000D:   DEFW                      000AH' \
    'next=000F')
  if [ "$output" != "$want" ]; then
    echo "FAIL: lib.d01 --disasm 0:7"
    diff <(echo "$want") <(echo "$output") | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

case $part in
  disasm) disasm_cases ;;
  options) options_cases ;;
  labels) labels_cases ;;
  *) echo "unknown part $part"; exit 2 ;;
esac
[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all cases passed"
