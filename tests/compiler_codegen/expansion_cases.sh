#!/bin/bash
# codegen-harness encode: each record expands to the real instructions it
# stands for. A row: options (- for none), the record, and the encoded
# lines joined by " ; " with tabs shown as blanks ("nothing" for none).
set -u
harness="${Z80_BUILD:?}/tests/codegen-harness"
[ -x "$harness" ] || { echo "no $harness"; exit 77; }
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

while IFS='|' read -r options record expected; do
  [ -z "$options" ] && continue
  [ "$options" = - ] && options=
  # shellcheck disable=SC2086
  got=$(echo "$record" | "$harness" encode $options | tr '\t' ' ' | sed ':a;N;$!ba;s/\n/ ; /g')
  [ -n "$got" ] || got=nothing
  [ "$got" = "$expected" ] || fail "$record ($options): got '$got', want '$expected'"
done <<'CASES'
-|LD HL,DE|62| LD H,D ; 6B| LD L,E
-|LD BC,HL|44| LD B,H ; 4D| LD C,L
-|LD IX,HL|E5| PUSH HL ; DD E1| POP IX
-|LD DE,IY|FD E5| PUSH IY ; D1| POP DE
-|LD IY,IX|DD E5| PUSH IX ; FD E1| POP IY
-|LD IY,IY|nothing
-|LD DE,(IX+5)|DD 5E 05| LD E,(IX+5) ; DD 56 06| LD D,(IX+6)
-|LD (IY-2),HL|FD 75 FE| LD (IY-2),L ; FD 74 FF| LD (IY-1),H
-ua|LD HL,BC'|D9| EXX ; C5| PUSH BC ; D9| EXX ; E1| POP HL
-ua|LD BC',HL|E5| PUSH HL ; D9| EXX ; C1| POP BC ; D9| EXX
-ua|LD BC',DE'|D9| EXX ; 42| LD B,D ; 4B| LD C,E ; D9| EXX
-ua|LD IX,DE'|D9| EXX ; D5| PUSH DE ; DD E1| POP IX ; D9| EXX
-ua|LD A,E'|D9| EXX ; 7B| LD A,E ; D9| EXX
-ua|LD C',A|D9| EXX ; 4F| LD C,A ; D9| EXX
-ua|ADD IY,BC'|D9| EXX ; FD 09| ADD IY,BC ; D9| EXX
-ua|SUB A,D'|D9| EXX ; 92| SUB D ; D9| EXX
-ua|BIT 3,B'|D9| EXX ; CB 58| BIT 3,B ; D9| EXX
-|XOR A,C|A9| XOR C
-|CP A,5|FE 05| CP 5
-|RLD|ED 6F| RLD
-|CLEAN BC,6|C1| POP BC ; C1| POP BC ; C1| POP BC
-|CLEAN HL,0|nothing
-|TEST E|1C| INC E ; 1D| DEC E
-uu|TEST IXH|DD 24| INC IXH ; DD 25| DEC IXH
-|TEST A|B7| OR A
-|CLEAR_CARRY|A7| AND A
-|LOAD_SIGN_BIT|3E 80| LD A,128
-|FLIP_SIGN|EE 80| XOR 128
-|SET_SIGN|F6 80| OR 128
-|DISCARDED|nothing
-ur|RST_CALL ?ENT_PARM_L09|CF| RST 8H
-ur|RST_CALL ?ENT_AUTO_L09|D7| RST 10H
-ur|RST_CALL ?BANK_LEAVE_L08|DF| RST 18H
-ur|RST_CALL ?LEAVE_L09|E7| RST 20H
-ur|RST_CALL ?BANK_CALL_L08|EF| RST 28H
CASES

# Records the expansion refuses end with the internal-error report.
while IFS='|' read -r options record diagnostic; do
  [ "$options" = - ] && options=
  # shellcheck disable=SC2086
  got=$(echo "$record" | "$harness" encode $options)
  rc=$?
  [ "$rc $(grep Diagnostic <<<"$got")" = "3 Diagnostic: $diagnostic" ] || fail "$record: rc $rc, '$got'"
done <<'CASES'
-|CLEAN BC,3|odd CLEAN count
-|TEST IX|illegal TEST instr
-|TEST (HL)|illegal TEST instr
-ur|RST_CALL ?C_MUL_L01|Illegal RST instr
CASES

[ $failures = 0 ] && echo "expansion cases: all passed"
[ $failures = 0 ]
