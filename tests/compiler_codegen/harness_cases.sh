#!/bin/bash
# codegen-harness flags, library and graph: the passes by level and the
# pass-switch variable, the model symbol, the registered run-time library,
# and jump sizing through a whole graph.
set -u
harness="${Z80_BUILD:?}/tests/codegen-harness"
[ -x "$harness" ] || { echo "no $harness"; exit 77; }
failures=0
T=$'\t'
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
same() { [ "$2" = "$3" ] || { fail "$1"; diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -8; }; }

# flags: level, switch variable, defaults, after init_P60.
while read -r options wa defaults after; do
  got=$(if [ "$wa" = - ]; then env -u __UCXZ80_V4_06A_WA "$harness" flags $options;
        else __UCXZ80_V4_06A_WA=$wa "$harness" flags $options; fi)
  same "flags $options WA=$wa" "$(sed -n 1p <<<"$got")" "level-defaults $defaults"
  [ "$after" = - ] || same "pass-flags $options WA=$wa" "$(sed -n 2p <<<"$got")" "pass-flags $after"
done <<'CASES'
-z0 - 0x0 0x0
-z3 - 0x0 0x0
-z4 - 0x200 -
-s5 - 0x200 -
-z6 - 0x700 -
-z7 - 0x10780 -
-z8 - 0x107E0 -
-z9 - 0x107FE 0x107FF
-z9 33 0x105BE -
-z9 2 0x107FE -
-z9 128abc 0x7FE -
-z9 24576 0x107FE -
CASES
same "model symbol" "$("$harness" flags | sed -n 3p)" "model-symbol ?CLZ80L_4_06_L00"
same "banked HD64180 model symbol" "$("$harness" flags -mb -v1 | sed -n 3p)" "model-symbol ?CL64180B_4_06_L00"

# library: every entry, its masks and stack effect.
library=$("$harness" library)
same "library lines" "$(wc -l <<<"$library")" 177
same "entry 0" "$(sed -n 1p <<<"$library")" "0 ?CLZ80L_4_06_L00"
same "entry 176" "$(grep '^176 ' <<<"$library" | cut -d' ' -f2)" "?__daddexp_L11"
same "entry 21" "$(grep '^21 ' <<<"$library")" "21 ?SS_CMP_L02 in=0x3 out=0x30000 stack=0"
for code in 33 41 63 67; do same "stack $code" "$(grep "^$code " <<<"$library" | sed 's/.* //')" "stack=-4"; done
for code in 32 42 62 68; do same "stack $code" "$(grep "^$code " <<<"$library" | sed 's/.* //')" "stack=0"; done
same "entry 166" "$(grep '^166 ' <<<"$library")" "166 ?S_LSHASG_BC_prim_L12 in=0x88000 out=0xB8001 stack=0"

# graph: jump sizing, both ways, at the edges of the short form.
nops() { for _ in $(seq "$1"); do echo NOP; done; }
jumps() { "$harness" graph "$@" | grep -v NOP; }
same "forward 127" "$({ echo "JP L1"; nops 127; echo "L1:"; echo RET; } | jumps -z3)" "18 7F|${T}JR${T}L1
L1:
C9|${T}RET"
same "forward 128" "$({ echo "JP L1"; nops 128; echo "L1:"; echo RET; } | jumps -z3 | head -1)" "C3 R(L1)|${T}JP${T}L1"
same "backward 126" "$({ echo "L1:"; nops 126; echo "JP L1"; } | jumps -z3 | tail -1)" "18 80|${T}JR${T}L1"
same "backward 127" "$({ echo "L1:"; nops 127; echo "JP L1"; } | jumps -z3 | tail -1)" "C3 R(L1)|${T}JP${T}L1"
same "JP PE stays long" "$(printf 'JP PE,L1\nL1:\n' | jumps -z3 | head -1)" "EA R(L1)|${T}JP${T}PE,L1"
same "to its own label" "$(printf 'L1:\nJP Z,L1\n' | jumps -z3 | tail -1)" "28 FE|${T}JR${T}Z,L1"
same "external jump" "$(printf 'JP ext\n' | jumps -z3)" "C3 R(ext)|${T}JP${T}ext"
# A jump that no longer fits once a jump between it and its label has grown.
same "chain" "$({ echo "JP L1"; nops 125; echo "JP L2"; echo "L1:"; nops 128; echo "L2:"; } | jumps -z3 | head -2)" \
  "C3 R(L1)|${T}JP${T}L1
C3 R(L2)|${T}JP${T}L2"
same "no chain" "$({ echo "JP L1"; nops 124; echo "JP L2"; echo "L1:"; nops 128; echo "L2:"; } | jumps -z3 | head -1)" \
  "18 7F|${T}JR${T}L1"
same "queued at level 9" "$({ echo "L1:"; nops 10; echo "DJNZ L1"; echo "JP L1"; } | jumps -z9)" "L1:
10 F4|${T}DJNZ${T}L1
18 F2|${T}JR${T}L1"
got=$({ echo "L1:"; nops 200; echo "DJNZ L1"; } | "$harness" graph -z3)
rc=$?
same "DJNZ out of range" "$rc $(grep -c Diagnostic <<<"$got") $(grep Diagnostic <<<"$got")" \
  "3 1 Diagnostic: DJNZ out of range"

[ $failures = 0 ] && echo "harness cases: all passed"
[ $failures = 0 ]
