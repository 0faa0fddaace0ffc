#!/bin/bash
# Links of small fixture modules: the rx code-alignment check follows the
# modules' byte order, warning 68 follows "-zs" and names the processor,
# t_try records nest to a fixed depth, and long names that agree in their
# first 31 characters give the MISRA C error.
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"

# expect <label> <status> <expected output> <arguments...>
expect() {
  local label=$1 want=$2 expected=$3 out status
  shift 3
  out=$("$tovik" -S "$@" 2>&1)
  status=$?
  if [ "$status" != "$want" ] || [ "$out" != "$expected" ]; then
    fail "$label: status $status (want $want)"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$out") | head -10
  fi
}

# hdr <address type> <name> <family word>
hdr() { printf 'restart 01 05 %s 10 01 01 64 s1"%s" 54 n2:%s s1""' "$1" "$2" "$3"; }
# part <number> <alignment byte> <name> <size>: a CODE part of that size.
part() {
  printf '4B %s n2:%s 21 s1"%s" 3B %02X n4:%s 36 00' "$2" "$1" "$3" "$1" "$(($4 - 1))"
}
rx=0x3600
z80=0x1700

# rx code alignment: big-endian code (address type 02) is written as
# bi-endian code, whose code segments must be aligned to 4 bytes.
make rx_big "$(hdr 02 m $rx) $(part 0 00 CODE 4) 3F crc FF"
make rx_little "$(hdr 03 m $rx) $(part 0 00 CODE 4) 3F crc FF"
make rx_aligned "$(hdr 02 m $rx) $(part 0 02 CODE 4) 3F crc FF"
e172="Error[e172]: Output for the 'rx' processor in this byte order will use bi-endiancode segments. This requires the code segments to be aligned (both start and size) to 4 bytes. The following segments do not have the required alignment: 
	CODE"
expect "rx big-endian, unaligned" 3 "$e172" -crx -d -H00 '-Z(CODE)CODE=0-FF' rx_big.r01
expect "rx little-endian" 0 "" -crx -d '-Z(CODE)CODE=0-FF' rx_little.r01
expect "rx big-endian, aligned" 0 "" -crx -d -H00 '-Z(CODE)CODE=0-FF' rx_aligned.r01

# The linker fills the gaps of bi-endian code: without a fill option, or
# with an open placement range, the run stops after loading.
e166="Error[e166]: In the chosen byte order for the RX processor, you must specify the code fill option (-hc) or the range fill option (-H without any -h option).$fatal_line"
e169="Error[e169]: Processor specific code fill (-hc) requires all ranges to be closed. The placement command \"-Z(CODE)CODE=0\" contains an open range.$fatal_line"
expect "rx big-endian without a fill" 3 "${e166%$'\n'}" -crx -d '-Z(CODE)CODE=0-FF' rx_aligned.r01
expect "rx big-endian, open range" 3 "${e169%$'\n'}" -crx -d -H00 -hc '-Z(CODE)CODE=0' rx_aligned.r01
expect "rx little-endian, open range" 0 "" -crx -d '-Z(CODE)CODE=0' rx_little.r01

# Warning 68: "-zs" on a processor without SFR area, once an overlap asks
# about it; the text names the processor as "-c" does.
make overlap "$(hdr 03 M $rx) $(part 0 00 A 16) $(part 1 00 P 1) 3F crc FF"
e24='Error[e24]: Segment P (from module "M", address [5-5])  overlaps segment A (from module "M", address [0-f]) '
w68='Warning[w68]: The option to ignore overlaps in SFR-areas has been specified but the`rx` processor does not have a SFR-area. The option has no effect for this processor.'
placed=(-crx -d '-Z(CODE)A=0-FF' '-Z@(CODE)P=5-5' overlap.r01)
expect "-zs without SFR area" 3 "$w68
$e24" -zs "${placed[@]}"
expect "-zs then -zp" 3 "$e24" -zsp "${placed[@]}"
expect "no -zs" 3 "$e24" "${placed[@]}"

# Nested t_try: each level one alternative, of an item of 1 byte, holding
# the next t_try; the innermost writes 0x42. 64 levels link, 65 are a
# corrupt record.
var() {
  local n=$1 out=""
  while [ "$n" -ge 128 ]; do out="$out $(printf '%02X' $(((n & 127) | 128)))"; n=$((n >> 7)); done
  printf '%s %02X' "$out" "$n"
}
nested() {
  local record="61 00 00 00 42 5A" i payload
  for ((i = 0; i < $1; i++)); do
    payload="$(var 1) $(var 1) $(var "$(wc -w <<< "$record")") $record"
    record="DC $(var "$(wc -w <<< "$payload")") $payload"
  done
  printf '%s' "$record"
}
code='4B 00 n2:0 20 s1"CODE" 3B 00 n4:0'
make try64 "$(hdr 03 m $z80) $code $(nested 64) 3F crc FF"
make try65 "$(hdr 03 m $z80) $code $(nested 65) 3F crc FF"
expect "64 nested t_try" 0 "" -cz80 '-Z(CODE)CODE=100-1FF' -Fraw-binary -o try64.bin try64.r01
[ "$(od -An -tx1 try64.bin 2>/dev/null | tr -d ' \n')" = 42 ] || fail "64 nested t_try: image"
expect "65 nested t_try" 3 "Error[e8]: Corrupt file.  Unknown or misplaced tag encountered in module m ( $work/try65.r01 ). Tag  t_try [220]

Fatal!"$'\a'" Execution terminated..." -cz80 '-Z(CODE)CODE=100-1FF' -Fraw-binary -o try65.bin try65.r01
[ ! -e try65.bin ] || fail "65 nested t_try: try65.bin written"

# MISRA C identifier significance over the global names: names longer than
# 30 characters that agree in their first 31 are reported, in text order.
long=abcdefghijklmnopqrstuvwxyz01234
entry() { printf '4C 02 n2:0 n4:%s s1"%s" n2:0 00' "$1" "$2"; }
make names1 "$(hdr 03 M $z80) 4B 00 n2:0 21 s1\"CODE\" $(entry 0 "${long}67") $(entry 1 "${long:0:30}X") 3B 00 n4:1 36 00 3F crc FF"
make names2 "$(hdr 03 N $z80) 4B 00 n2:0 21 s1\"CODE\" $(entry 0 "${long}6") $(entry 1 "${long:0:30}Y") 3B 00 n4:1 36 00 3F crc FF"
e148() {
  printf 'Error[e148]: The names "%s" and "%s" differ only in characters beyond position 31 - identifiers (internal and external) shall not rely on significance of more than 31 characters (MISRA C rule %s)' "$1" "$2" "$3"
}
expect "MISRA C 1998 rule 11" 2 "$(e148 "${long}6" "${long}67" 11)" \
  -cz80 -d --misrac1998=11 '-Z(CODE)CODE=0-FF' names1.r01 names2.r01
expect "MISRA C 2004 rule 5.1" 2 "$(e148 "${long}6" "${long}67" 5.1)" \
  -cz80 -d --misrac2004=5.1 '-Z(CODE)CODE=0-FF' names1.r01 names2.r01
expect "rule not enabled" 0 "" -cz80 -d --misrac1998=10 '-Z(CODE)CODE=0-FF' names1.r01 names2.r01

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
