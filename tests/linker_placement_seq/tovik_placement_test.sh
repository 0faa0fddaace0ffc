#!/bin/bash
# Segment placement through the linker program, up to the end of the Linker
# phase ("-d"): where parts land (seen through a one-byte probe placed over
# the expected spot), segments that do not fit, bad command lists, and the
# overlap checks with "-z", "--disable_overlap_check" and "-U".
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"
. "$Z80_SOURCE/tests/support/tovik_placement_cases.sh"

# abs <address> <count>: absolute content of count zero bytes.
abs() {
  local bytes="" i
  for ((i = 0; i < $2; i++)); do bytes="$bytes 00"; done
  printf '3A n2:0 n4:%s 39 %02X%s' "$1" "$2" "$bytes"
}
z80='-S -cz80 -d'

make MAB "$(hdr M) $aux1 $(part 0 00 A 0x80) $(part 1 00 B 0x90) 3F crc FF"
make MA "$(hdr M) $aux1 $(part 0 00 A 0x80) 3F crc FF"
make MAP "$(hdr M) $aux1 $(part 0 00 A 0x80) $(part 1 00 P 1) 3F crc FF"
make MABP "$(hdr M) $aux1 $(part 0 00 A 0x80) $(part 1 00 B 0x10) $(part 2 00 P 1) 3F crc FF"
make MAB10 "$(hdr M) $aux1 $(part 0 00 A 0x80) $(part 1 00 B 0x10) 3F crc FF"
make M3 "$(hdr M) $aux1 $(part 0 00 A 3) $(part 1 04 B 0x10) $(part 2 00 P 1) 3F crc FF"
make M10 "$(hdr M) $aux1 $(part 0 00 A 0x10) $(part 1 00 P 1) $(part 2 00 C 1) 3F crc FF"
make N40 "$(hdr N) $aux1 $(abs 0x40 16) 3F crc FF"
make N0 "$(hdr N) $aux1 $(abs 0 16) 3F crc FF"
make N1 "$(hdr N1) $aux1 $(abs 0x100 4) 3F crc FF"
make N2 "$(hdr N2) $aux1 $(abs 0x102 4) 3F crc FF"
make N1010 "$(hdr N) $aux1 $(abs 0x1010 16) 3F crc FF"

expect "too long" 3 'Error[e16]: Segment B (size: 0x90 align: 0) is too long for segment definition. At least 0x10 more bytes needed. The problem occurred while processing the segment placement command "-Z(CODE)A,B=0-FF", where at the moment of placement the available memory ranges were "' \
  $z80 "-Z(CODE)A,B=0-FF" MAB.r01
printf '%s\n' "$out" | grep -q 'Fatal!' && fail "too long: Fatal! line"
expect "too long -B" 2 'Error[e16]: Segment B' $z80 -B "-Z(CODE)A,B=0-FF" MAB.r01

expect "reserved report" 3 'At least 0x40 more bytes needed.' $z80 "-Z(CODE)A=0-7F" MA.r01 N40.r01
printf '%s\n' "$out" | grep -qx '   Reserved ranges relevant to this placement:' ||
  fail "reserved report: no header line"
printf '%s\n' "$out" | grep -q '^   40-4f .*Absolute code from N$' || fail "reserved report: no owner line"

# Placed addresses through a probe P hard-placed over the expected spot.
probe() {
  local label=$1 text=$2
  shift 2
  run "$@"
  local lines
  lines=$(printf '%s\n' "$out" | grep -c '^Error\[e24\]: Segment ')
  if [ "$status" != 3 ] || [ "$lines" != 1 ] || ! printf '%s\n' "$out" | grep -qF -- "$text"; then
    fail "$label: status $status, $lines e24 lines"
    printf '%s\n' "$out" | head -5
  fi
}
probe "aligned B" 'B (from module "M", address [10-1f])' \
  $z80 "-Z(CODE)A,B=0-FF" "-Z@(CODE)P=10-10" M3.r01
probe "downward" 'A (from module "M", address [80-ff])' \
  $z80 "-Z(CODE)A#0-FF" "-Z@(CODE)P=FF-FF" MAP.r01
probe "inherited" 'B (from module "M", address [80-8f])' \
  $z80 "-Z(CODE)A=0-FF" "-Z(CODE)B" "-Z@(CODE)P=80-80" MABP.r01
probe "behind content" 'A (from module "M", address [10-8f])' \
  $z80 "-Z(CODE)A=0-FF" "-Z@(CODE)P=10-10" MAP.r01 N0.r01
expect "no probe" 0 - $z80 "-Z(CODE)A,B,P=0-FF" M3.r01
expect "no probe, content" 0 - $z80 "-Z(CODE)A,P=0-1FF" MAP.r01 N0.r01
expect "no probe, downward" 0 - $z80 "-Z(CODE)A#0-FF" MA.r01
expect "no probe, inherited" 0 - $z80 "-Z(CODE)A=0-FF" "-Z(CODE)B" MAB10.r01
expect "-zs without SFR area" 3 'Warning[w68]: The option to ignore overlaps in SFR-areas has been specified but the`' \
  $z80 -zs "-Z(CODE)A,B=0-FF" "-Z@(CODE)P=10-10" M3.r01

# Overlaps.
expect "content twice" 3 'Error[e77]: The absolute segment on the address ' \
  $z80 "-Z(CODE)A=0-FF" MA.r01 N1.r01 N2.r01
printf '%s\n' "$out" | grep -q '100-103' && printf '%s\n' "$out" | grep -q '102-105' ||
  fail "content twice: spans"
expect "content twice -z" 0 'Warning[w18]: Segment on the address ' \
  $z80 -z "-Z(CODE)A=0-FF" MA.r01 N1.r01 N2.r01
expect "content twice -za" 0 - $z80 -za "-Z(CODE)A=0-FF" MA.r01 N1.r01 N2.r01
expect "content and segment" 3 'Error[e78]: The absolute segment on the address 0-f in the module N (' \
  $z80 "-Z@(CODE)A=0-FF" MA.r01 N0.r01
printf '%s\n' "$out" | grep -qF ') overlaps segment A (from module "M", address [0-7f]) ' ||
  fail "content and segment: segment text"
expect "shared" 3 'Error[e78]: The absolute segment on the address 1010-101f in the module N (' \
  $z80 "-U1000-10FF=8000-80FF" "-Z@(CODE)A=8010-80FF" "-Z(CODE)P,C=0-FF" M10.r01 N1010.r01
expect "not shared" 0 - $z80 "-Z@(CODE)A=8010-80FF" "-Z(CODE)P,C=0-FF" M10.r01 N1010.r01
expect "exempted" 0 - $z80 "--disable_overlap_check=A,P" "-Z(CODE)A=0-FF" "-Z@(CODE)P=8-8" \
  "-Z(CODE)C=200-2FF" M10.r01
expect "exempted, third" 3 'Error[e24]: Segment C' $z80 "--disable_overlap_check=A,P" \
  "-Z(CODE)A=0-FF" "-Z@(CODE)P=8-8" "-Z@(CODE)C=4-4" M10.r01

# Bad command lists.
expect "no ranges" 3 'Error[e130]: Segment placement needs an address range: "-Z(CODE)A"' \
  $z80 "-Z(CODE)A" MA.r01
expect "unused first" 0 - $z80 "-Z(CODE)Y" "-Z(CODE)A=0-FF" MA.r01

[ "$failures" = 0 ] || exit 1
echo "all placement runs as expected"
