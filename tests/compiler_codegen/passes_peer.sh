#!/bin/bash
# Functions drawn from a seeded table of forms go through the harness at
# -z3 and at -z9 (-z8, -s9); pasmo assembles both, the simulator runs them,
# and the result in HL, the static objects and the frame must agree. The
# callee f changes a static object and the flags, as a C function may.
set -u
build=$(cd "${Z80_BUILD:?}" && pwd)
H="$build/tests/codegen-harness"
R="$build/bin/rimz80-run"
command -v pasmo >/dev/null || { echo "no pasmo"; exit 77; }
[ -x "$H" ] && [ -x "$R" ] || { echo "no harness or simulator"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
F=("LD A,(gv)" "LD (gv),A" "LD A,(hv)" "LD (hv),A" "LD HL,(gv)" "LD (gv),HL" "LD DE,(hv)" "LD (hv),DE" "LD HL,(xv)" "LD (xv),HL"
   "INC HL" "DEC HL" "INC A" "DEC A" "ADD A,B" "ADD HL,DE" "LD A,5" "LD A,0" "LD HL,4660" "LD HL,4662" "LD DE,7" "LD B,3"
   "LD C,A" "LD A,C" "LD B,A" "LD L,A" "LD H,0" "LD DE,HL" "LD HL,DE" "EX DE,HL" "OR A" "CP 0" "CP 5" "AND 15" "XOR A"
   "SCF" "CCF" "ADC A,0" "SBC HL,DE" $'PUSH HL\nPOP DE' $'PUSH DE\nPOP HL' $'PUSH HL\nINC HL\nPOP HL' "LD (IX+2),A" "LD A,(IX+2)" "INC IX" "DEC IX"
   "LD (IX+0),L" "LD L,(IX+1)" "CALL f" "LD HL,gv" "LD A,(HL)" "LD (HL),A" "INC (HL)" "RLA" "RRCA" "SLA A" "SRL H" "NEG" "CPL"
   "JP Z,L2" "JP NC,L2" "JP NZ,L2" "DJNZ L1" "JP C,L3" "LD A,(IX+3)" "LD (IX+3),A" "ADD HL,HL" "LD HL,0" "ADD HL,SP" "LD A,(xv+1)" "LD (xv+1),A" $'EXX\nLD A,B\nEXX' "LD B,A"
   "LD C,(IX+2)" "LD (IX+1),C" "INC C" "ADD A,(IX+0)" "SUB B" "LD E,A" "LD D,0" "ADD HL,BC" "LD BC,HL" "LD A,L"
   "LD H,A" "AND A" "RRA" $'BIT 0,A\nJP Z,L3' $'PUSH BC\nPOP HL' "JP M,L3" "LD IY,(hv)" "LD (IY+1),A")
prelude='        ORG 0
        LD SP,8000H
        LD HL,1111H
        LD DE,2222H
        LD BC,0303H
        LD A,44H
        LD IX,frame
        LD IY,frame
        CALL func
        LD (result),HL
        HALT
f:      LD HL,(gv)
        INC HL
        LD (gv),HL
        LD HL,0
        XOR A
        RET
func:'
tail='        ORG 7000H
gv:     DEFW 1234H
hv:     DEFW 0A5A5H
xv:     DEFW 0FF01H
frame:  DEFS 16
result: DEFW 0'
run() { # options -> the dump
  printf '%s' "$prog" | $H graph $1 --result HL 2>&1 | sed 's/^[^|]*|//; s/?/Q/g' > body.s || return 1
  grep -q 'In function' body.s && return 1
  { echo "$prelude"; cat body.s; echo "$tail"; } > p.asm
  pasmo --hex p.asm p.hex >/dev/null 2>&1 || { echo ASMFAIL; return 1; }
  local o; o=$($R --host --timeout 2 --go --mem 7000:24 p.hex 2>&1)
  grep -q 'HALT instruction' <<<"$o" || return 1
  grep -E '^[0-9A-F]{4}:' <<<"$o"; return 0
}
bad=0; ok=0
RANDOM=61
for i in $(seq 1 40); do
  OPT=$(case $((i % 3)) in 0) echo "-z9 -ua";; 1) echo "-z8";; 2) echo "-s9 -ua";; esac)
  prog=""; for k in 1 2 3 4 5 6 7 8 9 10; do prog+="${F[RANDOM % ${#F[@]}]}"$'\n'; [ $k = 2 ] && prog+=$'LD B,2\nL1:\n'; [ $k = 7 ] && prog+=$'L2:\n'; done; prog+=$'L3:\nRET\n'
  a=$(run "-z3 -ua") || continue; b=$(run "$OPT") || { bad=$((bad+1)); echo "FAIL $OPT did not halt: $(tr '\n' / <<<"$prog")"; continue; }
  ok=$((ok+1))
  [ "$a" = "$b" ] || { bad=$((bad+1)); echo "FAIL $OPT: $(tr '\n' / <<<"$prog")"; echo "-z3: $a"; echo "$OPT: $b"; }
done
[ "$ok" -ge 20 ] || { echo "only $ok functions halted"; exit 1; }
[ "$bad" -eq 0 ] || { echo "$bad failed"; exit 1; }
echo "all $ok agree"
