#!/bin/bash
# The whole road on one small program: assemble, link for a board, write
# Intel hex, load and run it in the simulator; bytes and output compared
# exactly, and the code bytes against pasmo where it is installed.
set -u
bin="${Z80_BUILD:?}/bin"
for p in qelz80 tovik rimz80-run; do [ -x "$bin/$p" ] || { echo "no $bin/$p"; exit 77; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "${Z80_SOURCE:?}/examples/hello/hello.s01" "$work/"
cd "$work" || exit 1
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

"$bin/qelz80" -S hello.s01 || fail "qelz80 exit $?"
"$bin/tovik" -S hello.r01 -cz80 '-Z(CODE)CODE=0-7FFF' '-Z(DATA)DATA=8000-FFFF' \
  -Fintel-standard -o hello.hex || fail "tovik exit $?"
expected_hex=$':0E0000003100F02100807EB728032318F97626\n:0680000048656C6C6F0086\n:00000001FF'
[ "$(cat hello.hex)" = "$expected_hex" ] || { fail "hello.hex"; cat hello.hex; }

out=$("$bin/rimz80-run" --host --go --mem 0:14 --mem 8000:6 hello.hex 2>&1)
status=$?
[ $status = 4 ] || fail "rimz80-run status $status (want 4: HALT)"
for line in 'HALT instruction at 000D' '0000: 31 00 F0 21 00 80 7E B7 28 03 23 18 F9 76' \
            '8000: 48 65 6C 6C 6F 00'; do
  grep -qxF "$line" <<<"$out" || fail "run output lacks: $line"
done

# pasmo assembles the same instructions at the same addresses.
if command -v pasmo >/dev/null; then
  cat > peer.asm <<'ASM'
        ORG 0
        LD SP,0F000H
        LD HL,8000H
loop:   LD A,(HL)
        OR A
        JR Z,done
        INC HL
        JR loop
done:   HALT
ASM
  pasmo peer.asm peer.bin >/dev/null || fail "pasmo"
  [ "$(od -An -tx1 peer.bin | tr -s ' \n' ' ')" = " 31 00 f0 21 00 80 7e b7 28 03 23 18 f9 76 " ] ||
    fail "pasmo bytes differ: $(od -An -tx1 peer.bin)"
fi

[ $failures = 0 ] && echo "road passed"
exit $((failures > 0))
