#!/bin/sh
# End-to-end runs of the Dumper on a two-instruction module (JP start;
# CALL ext): exact output bytes of each format, file naming and the errors
# of the output phase.
set -u
TOVIK="$Z80_BUILD/bin/tovik"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
printf '\001\005\003\020\001\001\144\001\155\124\027\000\000\113\000\000\000\041\004CODE\114\002\000\000\000\000\000\000\005start\000\000\000\114\005\000\000\000\000\000\000\003ext\000\000\000\073\000\000\000\000\000\066\303\136\000\000\000\000\000\000\133\066\315\135\000\000\000\000\000\000\133\077\176\222\377' > m.r01
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3"; echo " want: $1"; echo " got:  $2"; fail=1; fi; }
L() { "$TOVIK" m.r01 '-Z(CODE)CODE=100-FFFF' "$@" > out.txt 2>&1; }

# Errors found before any module is dumped.
cp m.r01 m.keep
L -Dext=1234 -Fintel-standard -o m.r01
check 3 "$?" "-o m.r01 exit"
grep -q 'e62' out.txt || { echo "FAIL: -o m.r01 e62"; fail=1; }
cmp -s m.r01 m.keep || { echo "FAIL: m.r01 changed"; fail=1; }

L -Dext=1234 -Fsimple
check 3 "$?" "-Fsimple exit"
grep -qF "Error[e47]: Unknown format 'simple' encountered in -F" out.txt || { echo "FAIL: e47"; fail=1; }
grep -qF "Available formats:" out.txt || { echo "FAIL: e47 list"; fail=1; }

L -Dext=1234 -Fintel-standard -o p.hex
rc=$?
check 0 "$rc" "intel-standard exit"
check "$(printf ':06010000C30001CD341222\n:00000001FF\n' | od -An -tx1)" "$(od -An -tx1 p.hex)" "intel-standard bytes"

L -Dext=1234 -Fmotorola -o p.s19
grep -q '^S1090100C30001CD34121E$' p.s19 || { echo "FAIL: motorola data record"; fail=1; }
grep -q '^S[35]' p.s19 && { echo "FAIL: motorola S3/S5"; fail=1; }

L -Dext=1234 -Fraw-binary -o p.bin
check "c3 00 01 cd 34 12" "$(od -An -tx1 p.bin | tr -s ' ' | sed 's/^ //')" "raw-binary bytes"

# "-O" only adds outputs: the main output still needs a format (else e58).
L -Dext=1234 -Fintel-standard -o r.hex -Ointel-standard=q.hex -Ointel-extended=q.h86 -Omotorola=q.s19 -Oraw-binary=q.bin
cmp -s p.hex q.hex || { echo "FAIL: -O intel-standard differs"; fail=1; }
cmp -s p.bin q.bin || { echo "FAIL: -O raw-binary differs"; fail=1; }
if command -v srec_cmp > /dev/null; then
  for f in "q.hex -Intel" "q.h86 -Intel" "q.s19 -Motorola"; do
    srec_info $f > /dev/null || { echo "FAIL: srec_info $f"; fail=1; }
  done
  srec_cmp q.hex -Intel q.s19 -Motorola || { echo "FAIL: srec_cmp hex/s19"; fail=1; }
  srec_cmp q.hex -Intel q.h86 -Intel || { echo "FAIL: srec_cmp hex/h86"; fail=1; }
  srec_cmp q.hex -Intel q.bin -Binary -offset 0x100 || { echo "FAIL: srec_cmp hex/bin"; fail=1; }
fi

rm -f aout.a01 prog.a01
"$TOVIK" -cz80 m.r01 -Dext=1234 '-Z(CODE)CODE=100-FFFF' > out.txt 2>&1
cmp -s p.hex aout.a01 || { echo "FAIL: -cz80 default name aout.a01"; fail=1; }
"$TOVIK" -cz80 m.r01 -Dext=1234 '-Z(CODE)CODE=100-FFFF' -o prog > out.txt 2>&1
[ -f prog.a01 ] || { echo "FAIL: -o prog gives prog.a01"; fail=1; }

rm -f p.hex
L -Fintel-standard -o p.hex
check 2 "$?" "undefined external exit"
grep -qF "Error[e46]: Undefined external \"ext\" referred in m ( $dir/m.r01 )" out.txt ||
  grep -qF 'Error[e46]: Undefined external "ext" referred in m (' out.txt ||
  { echo "FAIL: e46 text"; cat out.txt; fail=1; }
check 1 "$(grep -c 'e46' out.txt)" "e46 once"
[ -f p.hex ] && { echo "FAIL: p.hex kept after e46"; fail=1; }
L -Fintel-standard -o p.hex -B
check 2 "$?" "undefined external with -B exit"
[ -f p.hex ] || { echo "FAIL: -B keeps p.hex"; fail=1; }

# "-M": bytes go to their physical addresses (the values stay logical); a
# segment part that would land in two physical ranges stops the run, even
# where each value would fit, and leaves no output.
L -Dext=1234 -Fintel-standard -o t.hex '-M100-1FF=8100-81FF'
check 0 "$?" "translation exit"
check "$(printf ':06810000C30001CD3412A2\n:00000001FF\n' | od -An -tx1)" "$(od -An -tx1 t.hex)" "translated hex"
rm -f t.hex
L -Dext=1234 -Fintel-standard -o t.hex '-M100-102,103-1FF=8100-8102,9000-90FC'
check 3 "$?" "split part exit"
grep -qF 'Error[e121]: Segment part or absolute content at logical addresses 0x100 - 0x105 would be translated into more than one physical address range' out.txt ||
  { echo "FAIL: e121"; cat out.txt; fail=1; }
[ -e t.hex ] && { echo "FAIL: t.hex left after e121"; fail=1; }

# Module a: t_org_abs 0x300 with t_abs_8 AA and t_abs_var 11 22 33, then
# t_org_rel1 into its part DATA2 at offset 2 with t_abs_8 BB.
printf '\001\005\003\020\001\001\144\001\141\124\027\000\000\113\000\000\000\041\005DATA2\072\000\000\000\000\003\000\066\252\071\003\021\042\063\307\000\000\000\000\000\002\066\273\077\150\121\377' > a.r01
"$TOVIK" m.r01 a.r01 -Dext=1234 '-Z(CODE)CODE,DATA2=100-FFFF' -Fintel-standard -o a.hex > out.txt 2>&1
check 0 "$?" "absolute content exit"
check "$(printf ':06010000C30001CD341222\n:01010800BB3B\n:04030000AA112233E9\n:00000001FF\n' | od -An -tx1)" "$(od -An -tx1 a.hex)" "absolute content and t_org_rel1"
"$TOVIK" m.r01 a.r01 -Dext=1234 '-Z(CODE)CODE,DATA2=100-FFFF' -Fintel-standard -o a.hex \
  '-M300-301,302-3FF=1300-1301,2000-20FD' > out.txt 2>&1
check 3 "$?" "split absolute content exit"
grep -qF 'Error[e121]: Segment part or absolute content at logical addresses 0x300 - 0x303 would' out.txt ||
  { echo "FAIL: e121 for absolute content"; cat out.txt; fail=1; }

if [ -w /dev/full ]; then
  ln -s /dev/full full.hex
  L -Dext=1234 -Fintel-standard -o full.hex
  check 3 "$?" "/dev/full exit"
  grep -q 'e74' out.txt || { echo "FAIL: e74"; fail=1; }
  [ -e /dev/full ] || { echo "FAIL: /dev/full removed"; fail=1; }
fi
exit $fail
