#!/bin/bash
# The generated 1,000-module program (tests/support/linker_program.sh,
# assembled with line information) linked in one run into a Vorda debug
# output, Intel hex, raw binary and a map file of every section. Each output
# must keep the checksum it had before the linker's hot paths were reworked:
# a change of representation or order inside the linker shows here as a
# changed byte. The scratch directory's name is written as a fixed text of
# its length first, since the map and the debug output name the inputs.
# The layout of the map follows the length of those names, so the scratch
# directory is made where its name has the same length on every machine.
export TMPDIR=/tmp
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"
qelz80="$Z80_BUILD/bin/qelz80"
export SOURCE_DATE_EPOCH=1700000000

bash "$Z80_SOURCE/tests/support/linker_program.sh" qel 1000 . || { echo "FAIL generator"; exit 1; }
objects=()
for ((m = 0; m < 1000; m++)); do
  "$qelz80" -S -r "m$m.s01" -o "m$m.r01" || fail "qelz80 m$m"
  objects+=("m$m.r01")
done
"$tovik" -S -cz80 '-Z(CODE)CODE=0-FFFF' "${objects[@]}" -r -o p.d01 \
  -Ointel-standard=p.hex -Oraw-binary=p.bin -l p.map -xsmne || fail "tovik exit $?"

fixed=$(printf "%${#work}s" '' | tr ' ' W)
sum() { LC_ALL=C sed "s|$work|$fixed|g" "$1" | md5sum | cut -d' ' -f1; }
while read -r file want; do
  [ -f "$file" ] || { fail "no $file"; continue; }
  got=$(sum "$file")
  [ "$got" = "$want" ] || fail "$file: checksum $got, was $want"
done <<'SUMS'
p.d01 1ca802f87b06c01e49310913fbe85117
p.hex 307c91aa37417c7d4eac377a8e8fda83
p.bin 0734944f050647d6cc4179cd7d9b5e56
p.map 6b99d0f7c795f486518b99e47de12a11
SUMS
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
