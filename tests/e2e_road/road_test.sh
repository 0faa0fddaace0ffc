#!/bin/bash
# The whole road on the demo: assemble the start-up and the program, link
# them with each board's command file, write Intel hex, load and run it in
# the simulator; bytes, messages and statuses compared exactly, and the
# code bytes against pasmo where it is installed.
set -u
bin="${Z80_BUILD:?}/bin"
for p in qelz80 tovik rimz80-run; do [ -x "$bin/$p" ] || { echo "FAIL: no $bin/$p"; exit 1; }; done
xcl="${Z80_SOURCE:?}/examples/ucxz80"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$Z80_SOURCE/examples/hello/hello.s01" "$Z80_SOURCE/examples/hello/cstartup.s01" "$work/"
cd "$work" || exit 1
export SOURCE_DATE_EPOCH=1700000000
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

for s in cstartup hello; do "$bin/qelz80" -S $s.s01 || fail "qelz80 $s exit $?"; done

# Every board's command file links the demo with no diagnostic.
for board in lnkz80 lnkz80b lnk64 lnk64b; do
  out=$("$bin/tovik" -f "$xcl/$board" cstartup.r01 hello.r01 -Fintel-standard -o $board.hex 2>&1)
  status=$?
  [ $status = 0 ] || fail "$board: tovik exit $status"
  grep -q 'Error\[\|Warning\[' <<<"$out" && { fail "$board: diagnostics"; printf '%s\n' "$out"; }
  grep -qx 'Errors: none' <<<"$out" && grep -qx 'Warnings: none' <<<"$out" || fail "$board: summary"
done

# A module with one part in every segment name the compiler and the banked
# model use links against every board's file: each name is placed.
{
  printf '\tNAME allsegs\n'
  for s in RCODE CODE CSTR CCSTR WCSTR ECSTR ZVECT SWITCH CONST INTVEC FLIST TEMP SHORTAD \
           NO_INIT BITVARS CSTACK; do printf '\tRSEG %s\n\tDEFS 1\n' $s; done
  for k in DATA UDATA IDATA CDATA; do
    for i in 0 1 2 3 4 5 6 7; do printf '\tRSEG %s%d\n\tDEFS 1\n' $k $i; done
  done
  printf '\tEND\n'
} > allsegs.s01
"$bin/qelz80" -S allsegs.s01 || fail "qelz80 allsegs exit $?"
for board in lnkz80 lnkz80b lnk64 lnk64b; do
  out=$("$bin/tovik" -S -f "$xcl/$board" allsegs.r01 -Fintel-standard -o allsegs.hex 2>&1)
  status=$?
  [ $status = 0 ] && [ -z "$out" ] || { fail "$board: every segment name (exit $status)"; printf '%s\n' "$out"; }
done

# The Large map: the start-up at 0, then the program, the text after it.
expected_hex=$':10000000310082CD1200C30E00C901FFFFC976C3C3\n:020010000E00E0
:0F0012002121007EB7C84FE5CD0900E12318F486\n:0700210048656C6C6F0A00DA\n:00000001FF'
[ "$(cat lnkz80.hex)" = "$expected_hex" ] || { fail "lnkz80.hex"; cat lnkz80.hex; }

# Without the simulator's break labels the program runs to the HALT of ?C_EXIT.
out=$("$bin/rimz80-run" --host --go --mem 0:18 --mem 21:7 lnkz80.hex 2>&1)
status=$?
[ $status = 4 ] || fail "rimz80-run status $status (want 4: HALT)"
for line in 'HALT instruction at 000E' '0000: 31 00 82 CD 12 00 C3 0E 00 C9 01 FF FF C9 76 C3' \
            '0010: 0E 00' '0021: 48 65 6C 6C 6F 0A 00'; do
  grep -qxF "$line" <<<"$out" || fail "run output lacks: $line"
done

# Bad input: the program without its start-up, and a missing command file.
rm -f hello.hex
out=$("$bin/tovik" -S -f "$xcl/lnkz80" hello.r01 -Fintel-standard -o hello.hex 2>&1)
status=$?
[ $status = 2 ] || fail "link without cstartup: exit $status (want 2)"
grep -qxF "Error[e46]: Undefined external \"?C_PUTCHAR\" referred in hello ( $PWD/hello.r01 )" <<<"$out" ||
  { fail "link without cstartup: no e46"; printf '%s\n' "$out"; }
[ -e hello.hex ] && fail "link without cstartup left hello.hex"
out=$("$bin/tovik" -S -f nofile hello.r01 2>&1)
status=$?
[ $status = 3 ] || fail "-f nofile: exit $status (want 3)"
grep -qxF "Error[e12]: Unable to open file 'nofile.xcl'" <<<"$out" || fail "-f nofile: $out"

# pasmo assembles the same instructions at the same addresses.
if command -v pasmo >/dev/null; then
  cat > peer.asm <<'ASM'
        ORG 0
        LD SP,8200H
        CALL main
        JP c_exit
c_putchar: RET
c_getchar: LD BC,0FFFFH
        RET
c_exit: HALT
        JP c_exit
main:   LD HL,text
next:   LD A,(HL)
        OR A
        RET Z
        LD C,A
        PUSH HL
        CALL c_putchar
        POP HL
        INC HL
        JR next
text:   DEFM 'Hello'
        DEFB 10, 0
ASM
  pasmo peer.asm peer.bin >/dev/null || fail "pasmo"
  od -An -tx1 -v peer.bin | tr -s ' \n' ' ' > peer.txt
  "$bin/rimz80-run" --host --mem 0:40 lnkz80.hex 2>/dev/null | sed 's/^....: //' | tr 'A-F' 'a-f' |
    tr -s ' \n' ' ' | sed 's/^/ /' > ours.txt
  cmp -s peer.txt ours.txt || { fail "pasmo bytes differ"; cat peer.txt ours.txt; }
fi

[ $failures = 0 ] && echo "road passed"
exit $((failures > 0))
