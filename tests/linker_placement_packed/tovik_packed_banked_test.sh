#!/bin/bash
# Packed ("-P") and banked ("-b") placement, fillers ("-H"), "-K" copies,
# checksums ("-J") and address translation ("-M") through the linker
# program. Placement results are seen through a one-byte probe placed over
# the expected spot ("-d" runs); image checks compare the written files.
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"
. "$Z80_SOURCE/tests/support/tovik_placement_cases.sh"

# count_lines <label> <want> <grep -F text>: how many lines of the last
# run hold the text.
count_lines() {
  local got
  got=$(printf '%s\n' "$out" | grep -cF -- "$3")
  [ "$got" = "$2" ] || { fail "$1: $got lines with \"$3\" (want $2)"; printf '%s\n' "$out" | head -5; }
}

# bytes_part <number> <name> <hex bytes...>: a CODE part holding the bytes.
bytes_part() {
  local number=$1 name=$2 byte
  shift 2
  printf '4B 00 n2:%s 21 s1"%s" 3B %02X n4:0' "$number" "$name" "$number"
  for byte in "$@"; do printf ' 36 %s' "$byte"; done
}
z80='-S -cz80'

make ABC "$(hdr M) $aux1 $(part 0 00 A 0x60) $(part 1 00 B 0x50) $(part 2 00 C 0x40) $(part 3 00 P 1) 3F crc FF"
make BANK3 "$(hdr M) $aux1 $(part 0 00 BANKED 0x3000) $(part 1 00 BANKED 0x3000) $(part 2 00 BANKED 0x3000) $(part 3 00 P 1) 3F crc FF"
make BANKBIG "$(hdr M) $aux1 $(part 0 00 BANKED 0x5000) 3F crc FF"
make DIGITS "$(hdr M) $aux1 $(bytes_part 0 CODE 31 32 33 34 35 36 37 38 39) 3F crc FF"
make THREE "$(hdr M) $aux1 $(bytes_part 0 CODE 01 02 03) 3F crc FF"
make BIG "$(hdr M) $aux1 $(part 0 00 CODE 0x1800) 3F crc FF"

# A plain placement of the fixture links; everything below builds on it.
run $z80 -d ABC.r01 '-Z(CODE)A,B,C,P=0-FFF'
[ "$status" = 0 ] || fail "plain placement: status $status"

# Packed placement.
expect "-P does not fit" 3 'Error[e104]: Failed to fit all segments into specified ranges. Problem discovered in segment A. Unable to place 3 block(s) (0xf0 byte(s) total) in 0xe0 byte(s) of memory. The problem occurred while processing the segment placement command "-P(CODE)A,B,C=0-6F,100-16F", where at the moment of placement the available memory ranges were "' \
  $z80 -d ABC.r01 '-P(CODE)A,B,C=0-6F,100-16F' '-Z(CODE)P=200-2FF'
count_lines "-P does not fit, no Fatal" 0 "Fatal!"
expect "-P does not fit, -B" 2 'Error[e104]' $z80 -d -B ABC.r01 '-P(CODE)A,B,C=0-6F,100-16F' '-Z(CODE)P=200-2FF'
expect "-P fits" 0 - $z80 -d ABC.r01 '-P(CODE)A,B,C=0-6F,100-18F' '-Z(CODE)P=200-2FF'
expect "-P packed segment" 3 'segment <B,C> 1 (from module "M", address [100-18f])' \
  $z80 -d ABC.r01 '-P(CODE)A,B,C=0-6F,100-18F' '-Z@(CODE)P=150-150'
count_lines "-P packed segment, one overlap" 1 'Error[e24]: '
# A alone stays A: it fills the first range from its start.
expect "-P single block keeps its name" 3 'A (from module "M", address [0-5f])' \
  $z80 -d ABC.r01 '-P(CODE)A,B,C=0-6F,100-18F' '-Z@(CODE)P=5F-5F'

# Banked placement: each 0x3000-byte part needs a bank of its own.
expect "-b too few banks" 3 'Error[e107]: Banked segments do not fit into the number of banks specified' \
  $z80 -d BANK3.r01 '-b(CODE)BANKED=8000,4000,10000,3' '-Z(CODE)P=0-FF'
count_lines "-b too few banks, Fatal" 1 "Fatal!"
expect "-b enough banks" 0 - $z80 -d BANK3.r01 '-b(CODE)BANKED=8000,4000,10000,4' '-Z(CODE)P=0-FF'
expect "-b second bank" 3 'BANKED (from module "M", address [18000-1afff])' \
  $z80 -d BANK3.r01 '-b(CODE)BANKED=8000,4000,10000,4' '-Z@(CODE)P=18000-18000'
count_lines "-b second bank, one overlap" 1 'Error[e24]: '
expect "-b part larger than a bank" 3 'Error[e21]: Segment BANKED in module M does not fit bank' \
  $z80 -d BANKBIG.r01 '-b(CODE)BANKED=8000,4000,10000,3'
count_lines "-b part larger than a bank, Fatal" 1 "Fatal!"

# Image checks: the written files hold the checksums, fillers, copies and
# translated bytes.
image() {
  [ "$2" = "$3" ] && return
  fail "$1: got $3 (want $2)"
}
hexdump_of() { od -An -v -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }

# Translation: a part that would land in two physical ranges.
rm -f out.hex
run $z80 BIG.r01 '-Z(CODE)CODE=9000-BFFF' '-M8000-BFFF=10000-11FFF,20000-21FFF' -Fintel-extended -o out.hex
image "-M split part" "3 e121 no-file" \
  "$status $(printf '%s\n' "$out" | grep -oF 'Error[e121]: Segment part or absolute content at logical addresses 0x9000 - 0xa7ff would be translated into more than one physical address range' | cut -c7-10) $([ -e out.hex ] && echo file || echo no-file)"

rm -f out.bin
run $z80 DIGITS.r01 -H00 '-J2,crc16=0-8' '-Z(CODE)CODE,CHECKSUM=0-FF' -Fraw-binary -o out.bin
[ "$status" = 0 ] || fail "checksum link: status $status: $out"
# The filler covers 0xB to 0xFF: 245 bytes.
want="31 32 33 34 35 36 37 38 39 c3 31$(printf ' 00%.0s' $(seq 1 245))"
image "checksum" "$want" "$(hexdump_of out.bin 2>/dev/null)"

rm -f out.bin
run $z80 THREE.r01 -H76 '-Z(CODE)CODE=0-F' -Fraw-binary -o out.bin
[ "$status" = 0 ] || fail "-H link: status $status: $out"
image "-H76" "01 02 03$(printf ' 76%.0s' $(seq 1 13))" "$(hexdump_of out.bin 2>/dev/null)"
rm -f out.bin
run $z80 THREE.r01 '-Z(CODE)CODE=0-F' -Fraw-binary -o out.bin
image "no -H" "01 02 03" "$(hexdump_of out.bin 2>/dev/null)"

rm -f out.hex
run $z80 THREE.r01 '-Z(CODE)CODE=0-F' -KCODE=1000,1 -Fintel-standard -o out.hex
[ "$status" = 0 ] || fail "-K link: status $status: $out"
image "-K original and copy" ":03000000010203F7 :03100000010203E7 :00000001FF" \
  "$(tr '\n' ' ' < out.hex 2>/dev/null | sed 's/ $//')"

rm -f out.hex
run $z80 BIG.r01 '-Z(CODE)CODE=9000-BFFF' '-M8000-BFFF=18000-1BFFF' -Fintel-extended -o out.hex
[ "$status" = 0 ] || fail "-M link: status $status: $out"
# The fixture writes the part's last byte only: logical 0xa7ff, physical
# 0x1a7ff (segment 0x1000, offset 0xa7ff).
image "-M translated" ":020000021000EC :01A7FF000059 :00000001FF" \
  "$(tr '\n' ' ' < out.hex 2>/dev/null | sed 's/ $//')"
if [ -f out.hex ] && command -v srec_info > /dev/null; then
  srec_info out.hex -Intel 2>/dev/null | grep -q '01A7FF - 01A7FF' ||
    fail "-M translated: srec_info says $(srec_info out.hex -Intel 2>&1 | tail -1)"
fi
[ "$failures" -eq 0 ] || exit 1
echo "all passed"
