#!/bin/sh
# Assembles one instruction list with qelz80's back end and with pasmo and
# compares the bytes statement by statement.
lines_tool="$1"
command -v pasmo >/dev/null 2>&1 || exit 77
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cat > "$dir/list.txt" <<'LIST'
 NOP
 LD A,(IX+5)
 LD (IY-3),B
 LD (IX+2),77H
 JP (IX)
 JP (HL)
 XOR (HL)
 EX AF,AF'
 EX (SP),IY
 EX DE,HL
 IN A,(C)
 IN A,(12H)
 OUT (C),B
 OUT (34H),A
 LD A,I
 LD R,A
 RST 38H
 IM 2
 IM 0
 BIT 3,(IX-2)
 SET 7,(HL)
 RES 1,E
 RLC (IX+1)
 SRL B
 SLA (HL)
 ADD IY,SP
 ADD HL,DE
 ADC HL,SP
 SBC HL,BC
 ADC A,7
 SUB 3
 CP (IY+4)
 PUSH IX
 POP AF
 LD (1234H),SP
 LD HL,(1234H)
 LD BC,(10H)
 LD (20H),A
 LD A,(30H)
 LD IX,4567H
 LD SP,IY
 INC IX
 DEC (HL)
 INC D
 DEC BC
 CALL 1234H
 CALL NZ,1234H
 RET PE
 JP M,100H
 DJNZ $
 JR $+10
 JR NC,$
 LDIR
 CPDR
 OTIR
 NEG
 RETN
 RETI
 RLD
 DAA
 HALT
LIST
"$lines_tool" < "$dir/list.txt" > "$dir/ours.txt" || exit 1
n=0
status=0
while IFS= read -r stmt; do
  n=$((n + 1))
  printf ' ORG 0\n%s\n END\n' "$stmt" > "$dir/one.asm"
  pasmo "$dir/one.asm" "$dir/one.bin" >/dev/null 2>&1 || { echo "pasmo refused: $stmt"; status=1; continue; }
  theirs=$(od -An -tx1 -v "$dir/one.bin" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//' | tr 'a-f' 'A-F')
  ours=$(sed -n "${n}p" "$dir/ours.txt")
  if [ "$theirs" != "$ours" ]; then
    echo "differs: $stmt: pasmo '$theirs', qelz80 '$ours'"
    status=1
  fi
done < "$dir/list.txt"
exit $status
