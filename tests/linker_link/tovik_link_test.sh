#!/bin/bash
# Runs the linker up to the end of the Linker phase on object files written
# by vorda-fixture and compares the messages and exit status byte for byte:
# duplicate definitions, library module selection, segment declarations,
# runtime models and the program entry.
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"

# hdr <start tag> <name> [version]: a module header, little-endian 16-bit.
hdr() { printf 'restart %s %s 03 10 01 01 64 s1"%s"' "$1" "${3:-05}" "$2"; }
aux1='54 n2:0x1700 s1""'                     # t_aux_1: the z80
seg() { printf '4B 00 n2:%s %s s1"%s"' "$1" "$2" "$3"; }   # part, type byte, name
entry() { printf '4C %s n2:%s n4:%s s1"%s" n2:0 00' "$1" "$2" "$3" "$4"; }  # class part value name
ext() { printf '4C 05 n2:%s n4:0 s1"%s" n2:0 00' "$1" "$2"; }
z80='-S -cz80 -d'
code='-Z(CODE)CODE=0-FFFF'

# Definitions.
make A "$(hdr 01 A) $aux1 $(seg 0 20 CODE) $(entry 02 0 0 f) 3F crc FF"
make B "$(hdr 01 B) $aux1 $(seg 0 20 CODE) $(entry 02 0 0 f) 3F crc FF"
check "strong twice" 3 'Error[e27]: Entry "f" in module A ( @A ) redefined in module B ( @B )
' $z80 "$code" A.r01 B.r01
make Aweak "$(hdr 01 A) $aux1 $(seg 0 20 CODE) $(entry 18 0 0 f) 3F crc FF"
check "weak and strong" 0 "" $z80 "$code" Aweak.r01 B.r01
# A weak definition that gives way is compared by type with the winner.
tentry() { printf '4C %s n2:0 n4:0 s1"f" n2:%s 00' "$1" "$2"; }  # class, type code
make Aweak3 "$(hdr 01 A) $aux1 $(seg 0 20 CODE) $(tentry 18 3) 3F crc FF"
make B3 "$(hdr 01 B) $aux1 $(seg 0 20 CODE) $(tentry 02 3) 3F crc FF"
make B4 "$(hdr 01 B) $aux1 $(seg 0 20 CODE) $(tentry 02 4) 3F crc FF"
check "weak and strong of one type" 0 "" $z80 "$code" Aweak3.r01 B3.r01
check "weak and strong of two types" 0 'Warning[w6]: Type conflict for external/entry "f", in module A against external/entry in module B; different basic types
  /* In module A: */
  unsigned short f;
  /* In module B: */
  short f;
' $z80 "$code" Aweak3.r01 B4.r01
check "type check off" 0 "" $z80 -G "$code" Aweak3.r01 B4.r01
cp A.r01 A2.r01
check "program module twice" 3 'Error[e6]: Program module A redeclared in file @A2
' $z80 "$code" A.r01 A2.r01

# Library selection.
make P "$(hdr 01 P) $aux1 $(seg 0 20 CODE) $(ext 0 f) $(ext 1 h) 3F crc FF"
make Pf "$(hdr 01 P) $aux1 $(seg 0 20 CODE) $(ext 0 f) 3F crc FF"
make L "$(hdr 00 L1) $aux1 $(seg 0 20 CODE) $(entry 02 0 0 f) 3F crc $(hdr 00 L2) $aux1 $(seg 0 20 CODE) $(entry 02 0 0 f) $(entry 02 0 2 h) 3F crc FF"
check "library redefinition" 3 'Error[e27]: Entry "f" in module L1 ( @L ) redefined in module L2 ( @L )
' $z80 "$code" P.r01 -C L.r01
check "second library module not needed" 0 "" $z80 "$code" Pf.r01 -C L.r01
check "library alone" 0 'Warning[w10]: No modules to link
' $z80 "$code" -C L.r01

# Segments.
check "undeclared segment" 3 "Error[e72]: Segment CODE must be defined in a segment definition option (-Z, -b or -P)$fatal_line" $z80 A.r01
# An entry in each part keeps the empty parts of these old modules in use.
make Xrel "$(hdr 01 A) $aux1 $(seg 0 20 X) $(entry 02 0 0 a) 3F crc FF"
make Xstack "$(hdr 01 B) $aux1 $(seg 0 40 X) $(entry 02 0 0 b) 3F crc FF"
check "segment kinds" 3 'Error[e124]: Segment conflict for segment X. In module "A" there is a segment part that is of type RELOCATABLE, while in module "B" there is a segment part that is of type STACK
' $z80 '-Z(CODE)X=0-FFFF' Xrel.r01 Xstack.r01

# Runtime models and entries.
v7() { printf '%s BD 07 00 00 00 %s C9 n4:0 s4"rt" s4"%s" 3F crc FF' "$(hdr 01 "$1" 07)" "$aux1" "$2"; }
make rt1 "$(v7 A 1)"
make rt2 "$(v7 B 2)"
check "runtime models" 3 "Error[e117]: Incompatible runtime models. Module A specifies that 'rt' must be '1', but module B has the value '2'
" $z80 rt1.r01 rt2.r01
check "entry label missing" 0 'Warning[w60]: The entry point label "nosuch" was not found in any input file. The image will not have an entry point.
' $z80 "$code" -s nosuch Pf.r01 -C L.r01
make E1 "$(hdr 01 A) $aux1 3D n2:0 n4:0x100 crc FF"
make E2 "$(hdr 01 B) $aux1 3D n2:0 n4:0x200 crc FF"
check "program entry twice" 0 'Warning[w9]: Ignoring redeclared program entry in module B (@E2). Using entry from module A (@E1)
' $z80 E1.r01 E2.r01

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all link checks passed"
