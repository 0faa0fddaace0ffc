#!/bin/bash
# The record loop of the output phase on object files written by
# vorda-fixture: the item records of the older kind, relocation
# expressions with range checks and their explanations, t_try, date tags,
# undefined externals and corrupt expressions. Images and messages are
# compared byte for byte.
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"

# Every check runs silently (-S): only the messages are compared.
check_options=-S

# bytes <label> <file> <expected od -tx1 bytes>
bytes() {
  local got
  got=$(od -An -tx1 "$2" 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //;s/ $//')
  [ "$got" = "$3" ] || fail "$1: bytes '$got' (want '$3')"
}
absent() { [ ! -e "$2" ] || fail "$1: $2 was written"; rm -f "$2"; }

hdr() { printf 'restart %s %s 03 10 01 01 64 s1"%s"' "$1" "${3:-05}" "$2"; }
aux1='54 n2:0x1700 s1""'
code='4B 00 n2:0 20 s1"CODE" 3B 00 n4:0'   # part 0 of CODE, then its content
start='4C 02 n2:0 n4:2 s1"start" n2:0 00'  # entry at offset 2 of part 0
ext='4C 05 n2:0 n4:0 s1"ext" n2:0 00'      # external 0

# Every item record of the older kind, CODE at 0x10 and ext = 0x20: parts,
# externals and segment bounds; the n forms add a negative addend; fix-up
# items pick a byte of a wider sum; PC-relative items subtract $ (0x1D
# here); segment-base items shift by 4. SFE(CODE) is 0x2D.
make items "$(hdr 01 m) $aux1 4B 00 n2:0 20 s1\"CODE\" $ext 3B 00 n4:0
  16 00 05   1A 00 FF   17 n2:0 01   1E 00 01 12 34   1F n2:0 00 05
  20 00 n2:0x100   25 n2:0 n2:0xFFFE   22 00 n2:0   23 00 n2:0   2A 00 n2:0
  32 00 n4:1   9F 00 n4:2   A0 n2:0 n4:3   28 00   5F n2:0 n4:0 5B
  3F crc FF"
check "item records" 0 "" items.r01 -Dext=20 '-Z(CODE)CODE=10-FF' -Fraw-binary -o items.bin
bytes "item records" items.bin "15 0f 21 12 25 10 01 1e 00 10 00 2d 00 f3 ff 11 00 00 00 12 00 00 23 00 00 01 00 10 00"

# A version 4 module: parts and symbols of the old records, one-byte
# external numbers.
make old "$(hdr 01 old 04) $aux1 02 00 00 s1\"CODE\" 04 00 01 s1\"DATA\" 05 00 s1\"ext\" 00
  07 00 n4:1 s1\"start\" 00 3B 00 n4:0 21 00 n2:1 20 00 n2:2 1B 00 FF 3F crc FF"
check "old records" 0 "" old.r01 -Dext=0x34 '-Z(CODE)CODE=100-1FF' '-Z(DATA)DATA=200-2FF' -Fintel-standard -o old.hex
bytes "old records" old.hex "$(printf ':0501000035000201338F\n:00000001FF\n' | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //;s/ $//')"

# Range errors: the item and the expression are explained alike, with
# the nearest label, the expression as text and its value.
make range "$(hdr 01 m) $aux1 $code $start $ext 36 00 36 00 36 00 16 00 F0
  5D n2:0 n4:5 61 n4:0x10 63 73 n4:0 n4:0xFF 5A 3F crc FF"
check "range errors with -B" 2 'Error[e18]: Range error, 
  Where $ = start + 0x1 [0x13]
            in module "m" (@range),
            offset 0x3 in segment part 0, segment CODE
  What: (start + 0xEE) [0x100]
  Allowed range: 0xFFFFFF80 - 0xFF
Error[e18]: Range error, 
  Where $ = start + 0x2 [0x14]
            in module "m" (@range),
            offset 0x4 in segment part 0, segment CODE
  What: (ext + 5) + 0x10 [0x1249]
  Allowed range: 0x0 - 0xFF
' range.r01 -Dext=0x1234 '-Z(CODE)CODE=10-FF' -Fraw-binary -o range.bin -B
bytes "range errors with -B" range.bin "00 00 00 00 49"

# An explanation keeps the stack-error text of the expression, and the
# symbols, bounds and operators in C form.
make sym "$(hdr 01 m) $aux1 $code $start $ext 36 00 36 00
  9D s1\"Jump out of range\" 5E n2:0 n4:0x10 5F n2:0 n4:0 64 61 n4:2 66 5D n2:0 n4:0 6A
  73 n4:0 n4:0x7F 5A 3F crc FF"
check "symbolic explanation" 3 'Error[e18]: Range error, Jump out of range
  Where $ = start [0x12]
            in module "m" (@sym),
            offset 0x2 in segment part 0, segment CODE
  What: ((start + 0xE) - SFB(CODE)) / 2 ^ ext [0x123C]
  Allowed range: 0x0 - 0x7F
' sym.r01 -Dext=0x1234 '-Z(CODE)CODE=10-FF' -Fraw-binary -o sym.bin
absent "symbolic explanation" sym.bin

# The range-check modes on one failing check.
make check "$(hdr 01 m) $aux1 $code 61 n4:0x100 73 n4:0 n4:0xFF 5A 3F crc FF"
explained='  Where $ = 0x0
            in module "m" (@check),
            offset 0x0 in segment part 0, segment CODE
  What: 0x100 [0x100]
  Allowed range: 0x0 - 0xFF
'
check "range error" 3 "Error[e18]: Range error, 
$explained" -cz80 '-Z(CODE)CODE=0-FF' -Fraw-binary -o out.bin check.r01
absent "range error" out.bin
check "range warning" 0 "Warning[w47]: Range error, 
$explained" -cz80 '-Z(CODE)CODE=0-FF' -Fraw-binary -o out.bin check.r01 -Rw
bytes "range warning" out.bin "00"
check "range checks off" 0 "" -cz80 '-Z(CODE)CODE=0-FF' -Fraw-binary -o out.bin check.r01 -R
bytes "range checks off" out.bin "00"
check "range error with -B" 2 "Error[e18]: Range error, 
$explained" -cz80 '-Z(CODE)CODE=0-FF' -Fraw-binary -o out.bin check.r01 -B

# Image bytes of an expression, of t_try and of a date tag.
make jump "$(hdr 01 m) $aux1 $code 36 C3 5E n2:0 n4:0 5B 3F crc FF"
check "relocated jump" 0 "" jump.r01 '-Z(CODE)CODE=100-1FF' -Fintel-standard -o jump.hex
bytes "relocated jump" jump.hex "$(printf ':03010000C3000138\n:00000001FF\n' | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //;s/ $//')"
# Alternative 1 fails the range check of macro 0 and writes nothing.
make try "$(hdr 01 m) $aux1 $code D1 var:0 var:9 73 n4:0 n4:0xFF
  DC var:18 var:1 var:2 var:8 61 n4:0x100 D2 00 5A var:6 61 n4:0x42 5A 3F crc FF"
check "t_try" 0 "" try.r01 '-Z(CODE)CODE=100-1FF' -Fraw-binary -o try.bin
bytes "t_try" try.bin "42"
make year "$(hdr 01 m) $aux1 $code 93 5A 3F crc FF"
SOURCE_DATE_EPOCH=0 TZ=UTC check "t_push_YEAR" 0 "" year.r01 '-Z(CODE)CODE=100-1FF' -Fraw-binary -o year.bin
bytes "t_push_YEAR" year.bin "46"

# An undefined name is reported once, at its first use, however many
# modules and outputs use it; its uses write 0.
make use1 "$(hdr 01 a) $aux1 $code $ext 5D n2:0 n4:0 5B 3F crc FF"
make use2 "$(hdr 01 b) $aux1 $code $ext 21 n2:0 n2:1 3F crc FF"
check "undefined external once" 2 'Error[e46]: Undefined external "ext" referred in a ( @use1 )
' use1.r01 use2.r01 '-Z(CODE)CODE=100-1FF' -Fraw-binary -o use.bin -Ointel-standard=use.hex -B
bytes "undefined external once" use.bin "00 00 00 00"

# Corrupt expressions stop the run before any output is kept.
make empty "$(hdr 01 m) $aux1 $code 5A 3F crc FF"
check "pop of an empty stack" 3 "Error[e63]: Trying to pop an empty stack in module m ( @empty )$fatal_line" empty.r01 '-Z(CODE)CODE=100-1FF' -Fraw-binary -o empty.bin
absent "pop of an empty stack" empty.bin
make badtry "$(hdr 01 m) $aux1 $code DC var:4 var:1 var:1 var:9 61 3F crc FF"
check "t_try past its payload" 3 "Error[e8]: Corrupt file.  Unknown or misplaced tag encountered in module m ( @badtry ). Tag  t_try [220]$fatal_line" badtry.r01 '-Z(CODE)CODE=100-1FF' -Fraw-binary -o badtry.bin
absent "t_try past its payload" badtry.bin

echo "$failures failed"
[ "$failures" -eq 0 ]
