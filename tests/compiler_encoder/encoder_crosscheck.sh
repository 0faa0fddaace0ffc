#!/bin/bash
# The encoder against the assembler and the simulator's disassembler: every
# line of z80_table without a name operand, every HD64180 form (with -v1)
# and the undocumented index halves (with -uu) go through codegen-harness
# encode; the bytes, in order, must equal what qelz80 and tovik make of the
# same lines, and the disassembler must find each z80_table encoding as long
# as the encoder made it.
set -u
bin="${Z80_BUILD:?}/bin"
harness="$Z80_BUILD/tests/codegen-harness"
table="$Z80_BUILD/tests/z80_table"
for p in "$bin/qelz80" "$bin/tovik" "$bin/rimz80-run" "$harness" "$table"; do
  [ -x "$p" ] || { echo "no $p"; exit 77; }
done
command -v xxd >/dev/null || { echo "SKIP: no xxd"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SOURCE_DATE_EPOCH=1700000000
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# Encodes lines.txt with the harness and with qelz80 and tovik under the
# same options; the bytes must agree.
compare_with_assembler() {
  local what=$1
  shift
  "$harness" encode "$@" < lines.txt > encoded.txt || fail "$what: codegen-harness exit $?"
  [ "$(wc -l < encoded.txt)" = "$(wc -l < lines.txt)" ] || fail "$what: $(wc -l < encoded.txt) encodings"
  grep -n 'R(' encoded.txt && fail "$what: a relocation item in a line without names"
  cut -d'|' -f1 encoded.txt | tr -d ' \n' | xxd -r -p > ours.bin
  { printf '\tNAME encoder\n\tRSEG CODE\n'; cat lines.txt; printf '\tEND\n'; } > q.s01
  "$bin/qelz80" -S "$@" q.s01 || fail "$what: qelz80 exit $?"
  "$bin/tovik" -S q.r01 -cz80 "-Z(CODE)CODE=0-FFFF" -Fraw-binary -o q.bin || fail "$what: tovik exit $?"
  cmp ours.bin q.bin || fail "$what: encoder and assembler bytes differ"
}

# The HD64180's instructions and the undocumented index halves.
r="B C D E H L A"
{
  for x in $r; do printf '\tIN0 %s,(16)\n\tOUT0 (254),%s\n\tTST %s\n' $x $x $x; done
  for rr in BC DE HL SP; do printf '\tMLT %s\n' $rr; done
  printf '\tTST (HL)\n\tTST 9\n\tTSTIO 200\n\tOTIM\n\tOTIMR\n\tOTDM\n\tOTDMR\n\tSLP\n'
} > lines.txt
compare_with_assembler "HD64180" -v1
{
  for h in IXH IXL IYH IYL; do
    for x in B C D E A; do printf '\tLD %s,%s\n\tLD %s,%s\n' $x $h $h $x; done
    printf '\tLD %s,77\n\tINC %s\n\tDEC %s\n' $h $h $h
    for op in "ADD A," "ADC A," "SUB " "SBC A," "AND " "XOR " "OR " "CP "; do printf '\t%s%s\n' "$op" $h; done
  done
  printf '\tLD IXH,IXL\n\tLD IYL,IYH\n'
} > lines.txt
compare_with_assembler "undocumented halves" -uu

"$table" | grep -vE ':$|[ ,](B[0-9]+|F[0-9]+|LAST)$' > lines.txt
want=$(wc -l < lines.txt)
compare_with_assembler "documented Z80"

# Intel hex of the encoder's bytes for the simulator, and the address at
# which each encoding starts.
xxd -p -c 16 ours.bin | awk 'function hex(s) { return index("0123456789ABCDEF", substr(s, 1, 1)) * 16 + index("0123456789ABCDEF", substr(s, 2, 1)) - 17 }
{
  $0 = toupper($0); n = length($0) / 2; sum = n + int(address / 256) + address % 256
  for (i = 0; i < n; i++) sum += hex(substr($0, 2 * i + 1, 2))
  printf ":%02X%04X00%s%02X\n", n, address, $0, (256 - sum % 256) % 256
  address += n
} END { print ":00000001FF" }' > ours.hex
awk -F'|' '{ printf "%04X\n", address; address += split($1, b, " ") }' encoded.txt > starts.txt
"$bin/rimz80-run" --host --disasm "0:$want" ours.hex > disasm.txt 2>/dev/null || fail "rimz80-run exit $?"
grep -E '^[0-9A-F]{4}: ' disasm.txt | cut -c1-4 > found.txt
diff starts.txt found.txt > lengths.diff || { fail "disassembled lengths differ:"; head lengths.diff; }

[ $failures = 0 ] && echo "encoder cross-check: $want table lines, the HD64180 and the undocumented forms agree"
[ $failures = 0 ]
