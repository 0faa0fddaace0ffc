#!/bin/bash
# codegen-harness graph: the peephole patterns and the branch clean-up of
# one function, at the level that switches each on and at -z3 where the
# graph stays as written. Each case gives level, result, input lines
# (separated by " / ") and the expected lines without their bytes.
set -u
harness="${Z80_BUILD:?}/tests/codegen-harness"
[ -x "$harness" ] || { echo "no $harness"; exit 77; }
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

lines() { sed 's# / #\n#g' <<<"$1"; }
# The emitted text with its tabs shown as blanks.
emitted() { printf '%s\n' "$(lines "$3")" | "$harness" graph "$1" --result "$2" | sed 's/^[^|]*|//' | tr '\t' ' '; }

while IFS='|' read -r level result input expected; do
  [ -n "$level" ] || continue
  want=$(lines "$expected")
  got=$(emitted "$level" "$result" "$input")
  [ "$got" = "$want" ] || { fail "$level $input"; diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | head -8; }
done <<'CASES'
-z6|HL|JP NZ,L1 / LD HL,5 / JP L2 / L1: / LD HL,4 / L2: / RET| LD HL,4 /  JR NZ,L2 /  INC HL / L2: /  RET
-z6|HL|JP NZ,L1 / LD HL,2 / JP L2 / L1: / LD HL,4 / L2: / RET| LD HL,4 /  JR NZ,L2 /  DEC HL /  DEC HL / L2: /  RET
-z6|HL|JP NZ,L1 / LD HL,7 / JP L2 / L1: / LD HL,4 / L2: / RET| JR NZ,L1 /  LD HL,7 /  JR L2 / L1: /  LD HL,4 / L2: /  RET
-z6|HL|ADD HL,HL / INC HL / INC HL / INC HL / RET| INC HL /  ADD HL,HL /  INC HL /  RET
-z6|HL|ADD HL,HL / INC HL / INC HL / RET| ADD HL,HL /  INC HL /  INC HL /  RET
-z6|HL|ADD HL,HL / INC HL / INC HL / INC HL / ADC A,B / RET| ADD HL,HL /  INC HL /  INC HL /  INC HL /  ADC A,B /  RET
-z6|HL|ADD HL,HL / INC HL / INC HL / INC HL / LD A,B / OR A / RET| INC HL /  ADD HL,HL /  INC HL /  LD A,B /  OR A /  RET
-z6|HL|PUSH BC / POP BC / RET| RET
-z6|HL|PUSH BC / POP DE / RET| PUSH BC /  POP DE /  RET
-z6|HL|LD B,H / LD C,L / PUSH BC / RET| LD B,H /  LD C,L /  PUSH HL /  RET
-z6|HL|LD HL,s+2 / PUSH HL / LD HL,s+4 / RET| LD HL,s+2 /  PUSH HL /  INC HL /  INC HL /  RET
-z6|HL|LD HL,s+2 / PUSH HL / LD HL,s+5 / RET| LD HL,s+2 /  PUSH HL /  LD HL,s+5 /  RET
-z6|A|AND A,0FFH / OR A,0 / AND 0 / RET| AND A /  AND A /  XOR A /  RET
-z6|A|INC DE / DEC DE / INC E / DEC E / RET| INC E /  DEC E /  RET
-z6|A|LD B,A / LD A,3 / XOR B / RET| LD B,A /  XOR 3 /  RET
-z6|A|XOR A / INC A / JP NZ,L / LD A,5 / L: / RET| XOR A /  INC A /  JR L / L: /  RET
-z7|A|JP Z,L1 / JP L2 / L1: / LD A,1 / L2: / RET| JR NZ,L2 /  LD A,1 / L2: /  RET
-z7|A|DJNZ L1 / JP L2 / L1: / LD A,1 / L2: / RET| DJNZ L1 /  RET / L1: /  LD A,1 /  RET
-z7|A|JP Z,L0 / LD A,1 / JP L1 / L0: / LD A,2 / L1: / RET| JR Z,L0 /  LD A,1 /  RET / L0: /  LD A,2 /  RET
-z7|A|JP L1 / LD A,1 / L1: / L2: / JP Z,L2 / RET|L1: /  JR Z,L1 /  RET
-z7|A|JP L3 / L1: / LD A,1 / L3: / JP L4 / L2: / LD A,2 / L4: / JP Z,L1 / RET| JR L3 / L1: /  LD A,1 / L3: /  JR Z,L1 /  RET
-z4|A|LD A,1 / L1: / L2: / DJNZ L2 / RET| LD A,1 / L1: /  DJNZ L1 /  RET
-z7|none|L1: / JP L2 / L2: / JP L3 / L3: / JP L1|L1: /  JR L1
-z3|A|JP Z,L0 / LD A,1 / JP L1 / L0: / LD A,2 / L1: / RET| JR Z,L0 /  LD A,1 /  JR L1 / L0: /  LD A,2 / L1: /  RET
-z3|HL|PUSH BC / POP BC / ADD HL,HL / INC HL / INC HL / INC HL / RET| PUSH BC /  POP BC /  ADD HL,HL /  INC HL /  INC HL /  INC HL /  RET
-z9|A|FUNC f1 / LD (s1),A / LD HL,4660 / LD (g),HL / INC A / RET / FUNC f2 / LD (s2),A / LD HL,4660 / LD (g),HL / INC A / RET|f1: /  LD (s1),A / ?L0: /  LD HL,4660 /  LD (g),HL /  INC A /  RET / f2: /  LD (s2),A /  JP ?L0
-z9|A|FUNC f1 / LD (s1),A / LD HL,4660 / LD (g),HL / INC A / RET / FUNC f2 / LD (s2),A / LD HL,4660 / LD (g),HL / INC A / RET / FUNC f3 / LD (s3),A / LD HL,4660 / LD (g),HL / INC A / RET|f1: /  LD (s1),A / ?L0: /  LD HL,4660 /  LD (g),HL /  INC A /  RET / f2: /  LD (s2),A /  JP ?L0 / f3: /  LD (s3),A /  JP ?L0
-z9|A|FUNC f1 / LD (s1),A / LD HL,4660 / LD (g),HL / RET / FUNC f2 / LD (s2),A / LD HL,4660 / LD (g),HL / RET|f1: /  LD (s1),A /  LD HL,4660 /  LD (g),HL /  RET / f2: /  LD (s2),A /  LD HL,4660 /  LD (g),HL /  RET
-z3|A|FUNC f1 / LD (s1),A / LD HL,4660 / LD (g),HL / INC A / RET / FUNC f2 / LD (s2),A / LD HL,4660 / LD (g),HL / INC A / RET|f1: /  LD (s1),A /  LD HL,4660 /  LD (g),HL /  INC A /  RET / f2: /  LD (s2),A /  LD HL,4660 /  LD (g),HL /  INC A /  RET
-z9|A|JP Z,L0 / INC A / LD HL,5 / LD (x),HL / JP L1 / L0: / DEC A / LD HL,5 / LD (x),HL / L1: / RET| JR Z,L0 /  INC A /  JR ?L2 / L0: /  DEC A / ?L2: /  LD HL,5 /  LD (x),HL /  RET
-z9|A|JP Z,L0 / INC A / LD HL,5 / LD (x),HL / RET / L0: / DEC A / LD HL,5 / LD (x),HL / RET| JR Z,L0 /  INC A /  JR ?L1 / L0: /  DEC A / ?L1: /  LD HL,5 /  LD (x),HL /  RET
-z9|A|JP Z,L0 / INC A / INC (HL) / RET / L0: / DEC A / INC (HL) / RET| JR Z,L0 /  INC A /  INC (HL) /  RET / L0: /  DEC A /  INC (HL) /  RET
CASES

# Factoring, through the emitted text of a whole module (--callee h=0x1037:
# h takes DE and BC).
factored() { printf '%s\n' "$2" | "$harness" graph "$1" --result A --callee h=0x1037 | sed 's/^[^|]*|//' | tr '\t' ' '; }
check() {  # name, level, input, expected lines
  local got; got=$(factored "$2" "$3")
  [ "$got" = "$4" ] || { fail "$1"; diff <(printf '%s\n' "$4") <(printf '%s\n' "$got") | head -12; }
}
repeat() { local i; for i in $(seq 1 "$1"); do printf "$2" "$i"; done; }

# Ten sites with the same set-up and a different store after each call: the
# set-up moves into a routine that ends in a jump to h.
check "set-up before ten calls" -z9 "$(repeat 10 'LD DE,5\nLD BC,7\nCALL h\nLD (g%d),A\n'; echo RET)" \
  "$(repeat 10 ' CALL ?L0\n LD (g%d),A\n'; printf ' RET\n?L0:\n LD DE,5\n LD BC,7\n JP h')"
# A site that shares only the load nearest to the call enters the routine
# at that load's copy.
check "a site enters at the nearest load" -z9 \
  "$(printf 'LD DE,5\nLD BC,7\nCALL h\nLD (g1),A\nLD DE,9\nLD BC,7\nCALL h\nLD (g2),A\nLD DE,5\nLD BC,7\nCALL h\nLD (g3),A\nRET')" \
  "$(printf ' CALL ?L0\n LD (g1),A\n LD DE,9\n CALL ?L1\n LD (g2),A\n CALL ?L0\n LD (g3),A\n RET\n?L0:\n LD DE,5\n?L1:\n LD BC,7\n JP h')"
# With INC (HL) after every call, the instructions after the calls are the
# longer shared run (INC (HL) and the next site's set-up, at nine sites): the
# routine holds the call and that run and returns; the last site stays.
sites=$(repeat 10 'LD DE,5\nLD BC,7\nCALL h\nINC (HL)\n'; echo RET)
check "the run after ten calls" -z9 "$sites" \
  "$(printf ' LD DE,5\n LD BC,7\n'; repeat 9 ' CALL ?L0\n'; printf ' CALL h\n INC (HL)\n RET\n?L0:\n CALL h\n INC (HL)\n LD DE,5\n LD BC,7\n RET')"
check "-z3 keeps the sites" -z3 "$sites" "$(repeat 10 ' LD DE,5\n LD BC,7\n CALL h\n INC (HL)\n'; echo ' RET')"
# The run after one call is the set-up before the next: once a site's run is
# in the routine, the next site cannot take the same INC B into its entry
# too, or B would be stepped twice.
twice=$(repeat 3 'INC B\nCALL h\nINC (HL)\n')
check "an instruction moves into one routine call only" -z9 \
  "$(printf 'FUNC f\n%s\nPUSH AF\nRET\nFUNC g\n%s\nPUSH DE\nRET' "$twice" "$twice")" \
  "$(printf 'f:\n CALL ?L0\n CALL ?L1\n CALL h\n INC (HL)\n PUSH AF\n RET\n?L0:\n INC B\n?L1:\n CALL h\n INC (HL)\n INC B\n RET\ng:\n CALL ?L0\n CALL ?L1\n CALL h\n INC (HL)\n PUSH DE\n RET')"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
