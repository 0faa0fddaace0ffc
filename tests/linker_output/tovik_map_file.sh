#!/bin/sh
# End-to-end runs of the map file and the output-phase checks on the
# two-instruction module (JP start; CALL ext): the text sections against a
# golden file, the HTML form's links, checksums in the image and the map,
# warnings 28 and 29, and the test-mode self-check.
set -u
TOVIK="$Z80_BUILD/bin/tovik"
expected="${Z80_SOURCE:?}/tests/linker_output/expected"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
printf '\001\005\003\020\001\001\144\001\155\124\027\000\000\113\000\000\000\041\004CODE\114\002\000\000\000\000\000\000\005start\000\000\000\114\005\000\000\000\000\000\000\003ext\000\000\000\073\000\000\000\000\000\066\303\136\000\000\000\000\000\000\133\066\315\135\000\000\000\000\000\000\133\077\176\222\377' > m.r01
# m2: a CODE part of 4 bytes without contents.
printf '\001\005\003\020\001\001\144\002m2\124\027\000\000\113\000\000\000\041\004CODE\073\000\000\000\000\004\077\321\217\377' > m2.r01
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3"; echo " want: $1"; echo " got:  $2"; fail=1; fi; }
L() { SOURCE_DATE_EPOCH=0 TZ=UTC "$TOVIK" m.r01 -Dext=1234 '-Z(CODE)CODE=100-FFFF' "$@" > out.txt 2>&1; }

# The text map, byte for byte; the module's path is the run's directory.
L -Fintel-standard -o p.hex -xmsen -l map
check 0 "$?" "text map exit"
sed "s|$dir|<dir>|" map.lst > map.got
if ! cmp -s "$expected/map_text.lst" map.got; then
  echo "FAIL: text map differs from the golden file"; diff "$expected/map_text.lst" map.got; fail=1
fi

# HTML: every link of the page names an anchor of the page.
L -Fintel-standard -o p.hex -xmsenh -l map
check 0 "$?" "HTML map exit"
grep -o 'href="#[^"]*"' map.html | sed 's/^href="#//; s/"$//' | sort -u > links.txt
grep -o '<a name="[^"]*"' map.html | sed 's/^<a name="//; s/"$//' | sort -u > anchors.txt
[ -s links.txt ] || { echo "FAIL: HTML map has no links"; fail=1; }
missing=$(comm -23 links.txt anchors.txt)
[ -z "$missing" ] || { echo "FAIL: links without anchors: $missing"; fail=1; }
for section in "Program Entry" "Module Map" "Module Summary" "Segments in Address Order" "Memory Summary"; do
  grep -qF "<a name=\"$section\">" map.html || { echo "FAIL: HTML section $section"; fail=1; }
done
tr -d '\n' < map.html | grep -q 'Segments in Address Order</a></h2>.*<td><font size=2>CODE</font>  <td><font size=2>CODE</font>  <td align=right><font size=2>0x0100</font>  <td align=right><font size=2>0x0105</font>' ||
  { echo "FAIL: HTML segment map lacks CODE at 0x0100-0x0105"; fail=1; }

# A CRC-16 over the code, stored at 0x200 low byte first, and its row.
L '-Z(CODE)CHECKSUM=200-2FF' -HFF -J2,crc16=100-105 -Fraw-binary -o c.bin -xs -l cmap
check 0 "$?" "checksum exit"
check "c3 00 01 cd 34 12" "$(od -An -tx1 -N6 c.bin | tr -s ' ' | sed 's/^ //')" "checksum image code"
check "e0 99" "$(od -An -tx1 -j256 -N2 c.bin | tr -s ' ' | sed 's/^ //')" "checksum value at 0x200"
# "-H" fills the rest of both ranges: the image runs up to 0xFFFF.
check 65280 "$(wc -c < c.bin | tr -d ' ')" "checksum image size"
bytes_of() { od -An -tx1 -v "$@" | tr -s ' \n' '\n' | grep -v '^$' | sort -u | tr '\n' ' '; }
check "ff " "$(bytes_of -j6 -N250 c.bin)" "filler below the checksum"
check "ff " "$(bytes_of -j258 c.bin)" "filler above the checksum"
grep -q '^  __checksum  crc16, 2 bytes  0x99E0  0x0100-0x0105   0x0000       #0x0000$' cmap.lst ||
  { echo "FAIL: checksum row"; grep -A4 'Symbol' cmap.lst; fail=1; }
# "-h" limits the filler to 0x180-0x1FF: below it the gap is zeros, with
# w66.
L '-Z(CODE)CHECKSUM=200-2FF' -HFF '-h(CODE)180-1FF' -J2,crc16=100-105 -Fraw-binary -o z.bin
check 0 "$?" "checksum with -h exit"
check 258 "$(wc -c < z.bin | tr -d ' ')" "checksum with -h size"
check "00 " "$(bytes_of -j6 -N122 z.bin)" "zero gap"
check "ff " "$(bytes_of -j128 -N128 z.bin)" "filler of the -h range"
check "e0 99" "$(od -An -tx1 -j256 -N2 z.bin | tr -s ' ' | sed 's/^ //')" "checksum with -h value"
grep -qF "Warning[w66]: There is a gap between the addresses" out.txt || { echo "FAIL: zero gap without w66"; fail=1; }

# Warnings 28 and 29.
L m2.r01 -Fintel-standard -o p.hex
grep -qxF "Warning[w28]: Parts of segment CODE are initialized (as in module m), parts not (as in module m2)" out.txt ||
  { echo "FAIL: w28"; cat out.txt; fail=1; }
SOURCE_DATE_EPOCH=0 "$TOVIK" m.r01 -Dext=1234 '-Z(DATA)CODE=100-FFFF' -Fintel-standard -o p.hex > out.txt 2>&1
check 0 "$?" "w29 exit"
grep -qxF "Warning[w29]: Parts of segment CODE are initialized (as in module m), even though it is of type DATA (and thus not promable)" out.txt ||
  { echo "FAIL: w29"; cat out.txt; fail=1; }

# Test mode: the self-check of the output against the value given.
L -Fintel-standard -o p.hex -x#1234
check 3 "$?" "-x# wrong value exit"
grep -q '^Checked to [0-9a-f]* (you supplied 1234)$' out.txt || { echo "FAIL: self-check text"; cat out.txt; fail=1; }
right=$(sed -n 's/^Checked to \([0-9a-f]*\) .*/\1/p' out.txt)
L -Fintel-standard -o p.hex "-x#$right"
check 0 "$?" "-x# right value exit"
exit $fail
