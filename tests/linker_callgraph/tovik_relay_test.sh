#!/bin/bash
# The relay search through the linker: f has a MULTWEAK copy in FAR (module
# m, the copy m's call names) and one in NEAR (module r). The call is a
# conditional reference: its direct form takes addresses 0-7FFF, its long
# form the range that the fixture gives. The copies the search does not
# need leave the image, and the call takes the copy it can reach.
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"

# run <label> <expected status> <expected output> <expected hex> <arguments...>
run() {
  local label=$1 status=$2 expected=$3 hex=$4
  shift 4
  rm -f o.hex
  local output got
  output=$("$tovik" -S -cz80 "$@" -Fintel-standard -o o.hex; printf '%s' "|$?")
  got=${output##*|}
  output=${output%|*}
  if [ "$got" != "$status" ] || [ "$output" != "$expected" ]; then
    fail "$label: status $got (want $status)"
    diff <(printf '%s' "$expected") <(printf '%s' "$output") | head -20
  fi
  if [ -n "$hex" ]; then
    [ "$(cat o.hex 2>/dev/null)" = "$hex" ] || { fail "$label: image"; cat o.hex 2>/dev/null; }
  elif [ -e o.hex ]; then
    fail "$label: image written"
  fi
}

hdr() { printf 'restart 01 05 03 10 01 01 64 s1"%s" 54 n2:0x1700 s1""' "$1"; }
# Macro 0 checks the direct range, macro 1 the 16-bit range.
macros='D1 var:0 var:9 73 n4:0 n4:0x7FFF D1 var:1 var:9 73 n4:0 n4:0xFFFF'
# call <direct macro> <long macro>: CALL f with f's part pushed before a
# t_try of two 2-byte alternatives.
call() { printf '36 CD 5E n2:1 n4:0 DC var:10 var:2 var:2 var:3 D2 var:%s 5B var:3 D2 var:%s 5B 36 C9' "$1" "$2"; }
# m: CODE (part 0) calls f, defined MULTWEAK (storage class 0x1D) in FAR.
m() {
  printf '%s 4B 00 n2:0 20 s1"CODE" 4B 00 n2:1 20 s1"FAR" 4C 1D n2:1 n4:0 s1"f" n2:0 00 %s
    3B 00 n4:0 %s 3B 01 n4:0 36 AA 36 BB 36 CC 36 C9 3F crc FF' "$(hdr m)" "$macros" "$(call "$1" "$2")"
}
make m "$(m 0 1)"
make m144 "$(m 0 0)"
make r "$(hdr r) 4B 00 n2:0 20 s1\"NEAR\" 4C 1D n2:0 n4:0 s1\"f\" n2:0 00 3B 00 n4:0 36 11 36 C9 3F crc FF"
near='-Z(CODE)CODE,NEAR=0-7FFF'

# FAR out of the direct range: the call goes to the NEAR copy, which the
# long form reaches and which is the smaller; the FAR copy is dropped.
run "relay copy used" 0 "" ':06000000CD0400C911C986
:00000001FF' "$near" '-Z(CODE)FAR=8000-FFFF' m.r01 r.r01
# "-q": no search, both copies stay and the call takes the long form.
run "relay search off" 0 "" ':04000000CD0080C9E6
:0200040011C920
:04800000AABBCCC982
:00000001FF' "$near" '-Z(CODE)FAR=8000-FFFF' m.r01 r.r01 -q
# The FAR copy the search dropped leaves m's entries too: even the list of
# suppressed parts ("-xi") shows no entry f in FAR for m.
module_m_map() {
  rm -f o.map
  "$tovik" -S -cz80 "$@" -Fintel-standard -o o.hex -l o.map -xmei > /dev/null || echo "status $?"
  sed -n '/Module: m /,/Module: r /p' o.map | grep -E '^  (f |No entries)'
}
got=$(module_m_map "$near" '-Z(CODE)FAR=8000-FFFF' m.r01 r.r01)
[ "$got" = "  No entries." ] || fail "dropped copy's entry listed: [$got]"
got=$(module_m_map "$near" '-Z(CODE)FAR=8000-FFFF' m.r01 r.r01 -q)
[ "$got" = "  f       0x8000  FAR" ] || fail "-q: the kept copy's entry: [$got]"

# FAR within the direct range: the call keeps it and NEAR is not needed.
run "direct reference" 0 "" ':04000000CD0010C956
:04100000AABBCCC9F2
:00000001FF' "$near" '-Z(CODE)FAR=1000-7FFF' m.r01 r.r01
# Packed: the blocks go where the test placements put them, and the call
# still takes the NEAR copy right behind it; the range too small for the
# first block is given up.
run "packed command" 0 "" ':06000000CD0400C911C986
:00000001FF' '-P(CODE)CODE,NEAR=0-7FFF' '-Z(CODE)FAR=8000-FFFF' m.r01 r.r01
run "packed command, first range too small" 0 "" ':06001000CD1400C911C966
:00000001FF' '-P(CODE)CODE,NEAR=0-1,10-7FFF' '-Z(CODE)FAR=8000-FFFF' m.r01 r.r01
# A gap that opens since the test placement: FAR lies in the direct range,
# so the 8-byte NEAR copy that the test placement had at 8-F is dropped and
# ALN (aligned to 16) keeps 0x10. With "-H" the gap is filled once.
make r8 "$(hdr r) 4B 00 n2:0 20 s1\"NEAR\" 4C 1D n2:0 n4:0 s1\"f\" n2:0 00 3B 00 n4:0 36 11 36 11 36 11 36 11 36 11 36 11 36 11 36 C9 3F crc FF"
make aln "$(hdr a) 4B 04 n2:0 20 s1\"ALN\" 3B 00 n4:0 36 55 3F crc FF"
run "gap since the test placement" 0 "" ':08000000CD0400C9AABBCCC964
:08000800767676767676767640
:01001000559A
:00000001FF' '-P(CODE)CODE,FAR,NEAR,ALN=0-7FFF' -H76 m.r01 r8.r01 aln.r01
run "gap since the test placement, no filler" 0 "" ':08000000CD0400C9AABBCCC964
:01001000559A
:00000001FF' '-P(CODE)CODE,FAR,NEAR,ALN=0-7FFF' m.r01 r8.r01 aln.r01
# The long form reaches no copy either: error 144, no image.
run "no copy reached" 3 'Error[e144]: The conditional reference at offset 0x1 in segment CODE (from module "m")  could not use its definition of last resort, the entry in segment FAR (seg part no 1, symbol "f" in module "m") .
' "" "$near" '-Z(CODE)FAR=8000-FFFF' m144.r01 r.r01

echo "$failures failed"
[ "$failures" -eq 0 ]
