#!/bin/bash
# codegen-harness graph: register contents, liveness and the target passes
# of one function. Each case gives the options, the input lines (separated
# by " / ") and the expected lines without their bytes.
set -u
harness="${Z80_BUILD:?}/tests/codegen-harness"
[ -x "$harness" ] || { echo "no $harness"; exit 77; }
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

lines() { sed 's# / #\n#g' <<<"$1"; }
# The emitted text with its tabs shown as blanks.
emitted() {
  local options=$1 input=$2
  # shellcheck disable=SC2086
  printf '%s\n' "$(lines "$input")" | "$harness" graph $options | sed 's/^[^|]*|//' | tr '\t' ' '
}

while IFS='|' read -r options input expected; do
  [ -n "$options" ] || continue
  want=$(lines "$expected")
  got=$(emitted "$options" "$input")
  [ "$got" = "$want" ] || { fail "$options: $input"; diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | head -8; }
done <<'CASES'
-z9 --result A|LD A,3 / LD A,3 / RET| LD A,3 /  RET
-z9 --result HL|LD HL,4660 / LD HL,4662 / RET| LD HL,4660 /  INC HL /  INC HL /  RET
-z9 --result A|AND 15 / CP 0 / JP Z,L1 / LD A,1 / L1: / RET| AND 15 /  JR Z,L1 /  LD A,1 / L1: /  RET
-z9 --result A|LD A,B / CP 0 / JP Z,L1 / LD A,1 / L1: / RET| LD A,B /  CP 0 /  JR Z,L1 /  LD A,1 / L1: /  RET
-z9 --result A|JP C,L1 / LD A,1 / RET / L1: / SCF / ADC A,0 / RET| JR C,L1 /  LD A,1 /  RET / L1: /  ADC A,0 /  RET
-z9 --result HL|LD HL,(x) / INC HL / LD (y),HL / LD HL,(x) / RET| LD HL,(x) /  INC HL /  LD (y),HL /  DEC HL /  RET
-z9 --result DE|LD DE,(g) / LD (h),DE / CALL f / LD DE,(g) / RET| LD DE,(g) /  LD (h),DE /  CALL f /  LD DE,(g) /  RET
-z9 --result A|LD A,5 / CP 5 / OR A / JP Z,L1 / LD A,1 / L1: / RET| LD A,5 /  OR A /  JR Z,L1 /  LD A,1 / L1: /  RET
-z9 --result A|OR A / LOAD_SIGN_BIT / JP Z,L1 / LD A,1 / L1: / RET| OR A /  LD A,128 /  JR Z,L1 /  LD A,1 / L1: /  RET
-z9 --result A|INC HL / LD A,1 / RET| LD A,1 /  RET
-z9 --result A|INC SP / RET| INC SP /  RET
-z9 --result none|LD DE,HL / LD (g),DE / RET| EX DE,HL /  LD (g),DE /  RET
-z9 --result A|POP HL / PUSH HL / LD A,1 / RET| LD A,1 /  RET
-z9 --result A|POP AF / PUSH AF / LD A,1 / RET| POP AF /  PUSH AF /  LD A,1 /  RET
-z9 --result A|LD A,0 / JP Z,L / LD (g),A / L: / RET| LD A,0 /  JR Z,L /  LD (g),A / L: /  RET
-z9 --result none|LD A,(g) / LD (h),A / CALL f / LD A,(g) / LD (h),A / RET| LD A,(g) /  LD (h),A /  CALL f /  LD A,(g) /  LD (h),A /  RET
-z9 --result HL|LD A,0 / L2: / LD L,(IX+1) / XOR A / JP NZ,L2 / RET| XOR A / L2: /  LD L,(IX+1) /  AND A /  JR NZ,L2 /  RET
-z7 --result A|LD A,3 / LD A,3 / RET| LD A,3 /  LD A,3 /  RET
-z7 --result A|INC HL / LD A,1 / RET| INC HL /  LD A,1 /  RET
-z7 --result none|LD DE,HL / LD (g),DE / RET| LD E,L /  LD D,H /  LD (g),DE /  RET
-z7 --result A|POP HL / PUSH HL / LD A,1 / RET| POP HL /  PUSH HL /  LD A,1 /  RET
-z9 -ua --result A|EXX / LD A,(IX+2) / EXX / RET| LD A,(IX+2) /  RET
-z9 -ua --result A|EXX / LD A,B / EXX / RET| EXX /  LD A,B /  EXX /  RET
-z9 -ua --result A|EXX / CALL ?C_LSH_L01 / EXX / RET| EXX /  CALL ?C_LSH_L01 /  EXX /  RET
-z9 -ua --result A|EXX / LD A,(IX+2) / L: / EXX / DJNZ L / RET| EXX /  LD A,(IX+2) / L: /  EXX /  DJNZ L /  RET
-z7 -ua --result A|EXX / LD A,(IX+2) / EXX / RET| LD A,(IX+2) /  RET
-z9 --result A|EXX / LD A,(IX+2) / EXX / RET| EXX /  LD A,(IX+2) /  EXX /  RET
-z9 -ua --result A|INC IX / INC IX / LD A,(IX+4) / RET| LD A,(IX+6) /  RET
-z9 -ua --result A|INC IX / INC IX / LD A,(IX+4) / LD (g),A / L: / LD A,(IX+1) / DJNZ L / RET| LD A,(IX+6) /  LD (g),A /  INC IX /  INC IX / L: /  LD A,(IX+1) /  DJNZ L /  RET
-z7 -ua --result A|INC IX / INC IX / LD A,(IX+4) / RET| INC IX /  INC IX /  LD A,(IX+4) /  RET
-z9 --result HL|LD DE,5 / PUSH DE #1 / LD DE,7 / LD (g),DE / POP HL #1 / RET| LD DE,5 /  INC DE /  INC DE /  LD (g),DE /  LD HL,5 /  RET
-z9 --result none|LD C,(HL) / INC DE / INC HL / LD B,C / PUSH BC / PUSH DE / PUSH HL / RET| LD C,(HL) /  LD B,C /  INC DE /  INC HL /  PUSH BC /  PUSH DE /  PUSH HL /  RET
-z7 --result HL|LD HL,4660 / LD HL,4662 / RET| LD HL,4660 /  LD HL,4662 /  RET
-z7 --result A|AND 15 / CP 0 / JP Z,L1 / LD A,1 / L1: / RET| AND 15 /  CP 0 /  JR Z,L1 /  LD A,1 / L1: /  RET
CASES

# The pass-switch variable: 96 turns both the register-content and the
# liveness passes off at -z9.
got=$(__UCXZ80_V4_06A_WA=96 emitted "-z9 --result A" "LD A,3 / LD A,3 / RET")
[ "$got" = "$(lines " LD A,3 /  LD A,3 /  RET")" ] || fail "__UCXZ80_V4_06A_WA=96 keeps the second load"
got=$(__UCXZ80_V4_06A_WA=96 emitted "-z9 --result A" "INC HL / LD A,1 / RET")
[ "$got" = "$(lines " INC HL /  LD A,1 /  RET")" ] || fail "__UCXZ80_V4_06A_WA=96 keeps the dead INC HL"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
