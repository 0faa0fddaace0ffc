#!/bin/bash
# Content the Dumper makes beside the object records: segment bounds
# (SFB/SFE/SIZEOF) from assembled source, "--image_input" files, "-K"
# copies of a checksum, fillers under "-M", and the original names of
# packed parts in the module map.
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"
qelz80="$Z80_BUILD/bin/qelz80"

# same <label> <want> <got>
same() { [ "$2" = "$3" ] || fail "$1: got \"$3\" (want \"$2\")"; }
lines_of() { tr '\n' ' ' < "$1" 2>/dev/null | sed 's/ $//'; }
hdr='restart 01 05 03 10 01 01 64 s1"M" 54 n2:0x1700 s1""'

# Segment bounds, the segment declared before its use: SFE, SFB, SIZEOF
# and SFE plus an offset of a 0x20-byte CSTACK at 0x8000.
if [ -x "$qelz80" ]; then
  cat > bounds.s01 <<'EOF'
        NAME    bounds
        RSEG    CSTACK
        DEFS    20H
        RSEG    OTHER
        DEFS    10H
        RSEG    CODE
start:  LD      SP,SFE(CSTACK)
        LD      HL,SFB(CSTACK)
        LD      BC,SIZEOF CSTACK
        LD      DE,SFE(CSTACK)+2
        END     start
EOF
  "$qelz80" -r bounds.s01 > asm.txt 2>&1 || { fail "qelz80 bounds.s01"; cat asm.txt; }
  out=$("$tovik" bounds.r01 '-Z(CODE)CODE=100-1FF' '-Z(DATA)CSTACK,OTHER=8000-80FF' \
    -Fintel-standard -o bounds.hex 2>&1)
  same "SFB/SFE exit" 0 "$?"
  same "SFB/SFE bytes" ":0C010000312080210080012000112280AD :00000001FF" "$(lines_of bounds.hex)"
  printf '%s\n' "$out" | grep -q 'Warning\[w12\]' && fail "SFB/SFE of a plain segment: w12"
  # Packed with OTHER, CSTACK has bounds that enclose more than its bytes:
  # warning 12 once, however often the module uses them and however many
  # outputs are written.
  out=$("$tovik" bounds.r01 '-Z(CODE)CODE=100-1FF' '-P(DATA)CSTACK,OTHER=8000-80FF' \
    -Fintel-standard -o packed.hex -Oraw-binary=packed.bin 2>&1)
  same "packed SFE exit" 0 "$?"
  same "packed SFE warning" \
    "Warning[w12]: Using SFB/SFE in banked or packed segment CSTACK in module bounds ( $work/bounds.r01 )" \
    "$(printf '%s\n' "$out" | grep -F 'Warning[w12]')"
fi

# An image file as input: its bytes at its part, its symbol at its start.
printf '\021\042\063\104\125' > boot.bin
make use "$hdr 4B 00 n2:0 21 s1\"CODE\" 4C 05 00 00 n4:0 s1\"BOOT\" 00 00 00 3B 00 n4:0 36 21 5D 00 00 n4:0 5B 3F crc FF"
out=$("$tovik" -S -cz80 use.r01 '-Z(CODE)CODE,IMAGE=100-1FF' --image_input=boot.bin,BOOT,IMAGE,1 \
  -Fintel-standard -o image.hex 2>&1)
same "--image_input exit" 0 "$?"
same "--image_input bytes" ":080100002103011122334455D3 :00000001FF" "$(lines_of image.hex)"

# A "-K" copy of the checksum segment holds the value stored after the
# copies were made.
make digits "$hdr 4B 00 n2:0 21 s1\"CODE\" 3B 00 n4:0 36 31 36 32 36 33 36 34 36 35 36 36 36 37 36 38 36 39 3F crc FF"
"$tovik" -S -cz80 digits.r01 -H00 '-J2,crc16=0-8' '-Z(CODE)CODE,CHECKSUM=0-F' -KCHECKSUM=1000,1 \
  -Fintel-standard -o copy.hex > out.txt 2>&1
same "checksum copy exit" 0 "$?"
same "checksum copy" ":090000003132333435363738391A :02000900C33101 :05000B000000000000F0 :02100900C331F1 :00000001FF" \
  "$(lines_of copy.hex)"

# Fillers go to their physical addresses and may straddle translation
# ranges; the copy at 0x40 lies outside them.
make three "$hdr 4B 00 n2:0 21 s1\"CODE\" 3B 00 n4:0 36 01 36 02 36 03 3F crc FF"
"$tovik" -S -cz80 three.r01 -H76 '-Z(CODE)CODE=0-F' '-M0-7,8-F=1000-1007,2000-2007' -KCODE=40,1 \
  -Fintel-standard -o fill.hex > out.txt 2>&1
same "translated filler exit" 0 "$?"
same "translated filler" ":03004000010203B7 :08100000010203767676767694 :08200000767676767676767628 :00000001FF" \
  "$(lines_of fill.hex)"

# Packed parts keep their own names in the module map; the segment map
# shows the packed segment.
part() { printf '4B 00 n2:%s 21 s1"%s" 3B %02X n4:%s 36 00' "$1" "$2" "$1" "$(($3 - 1))"; }
make abc "$hdr $(part 0 A 0x60) $(part 1 B 0x50) $(part 2 C 0x40) 3F crc FF"
"$tovik" -S -cz80 abc.r01 '-P(CODE)A,B,C=0-6F,100-18F' -Fintel-standard -o abc.hex -xms -l abc > out.txt 2>&1
same "packed map exit" 0 "$?"
same "module map names" "A 0x0000 B 0x0100 C 0x0150" \
  "$(sed -n '/Module Map/,/Segments in Address Order/p' abc.lst | awk '$2 == "CODE" {printf "%s%s %s", sep, $1, $3; sep=" "}')"
grep -q '^  <B,C> 1  CODE    0x0100  0x018F  0x90' abc.lst || fail "segment map lacks <B,C> 1"

[ "$failures" -eq 0 ] || exit 1
echo "all passed"
