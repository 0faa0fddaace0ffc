#!/bin/bash
# codegen-harness encode: encodings and their text, the numbered failures
# with their report, and the legality answers.
set -u
harness="${Z80_BUILD:?}/tests/codegen-harness"
[ -x "$harness" ] || { echo "no $harness"; exit 77; }
failures=0
T=$'\t'

# expect NAME "OPTIONS" INPUT WANT [STATUS]
expect() {
  local name=$1 options=$2 input=$3 want=$4 status=${5:-0} got rc
  # shellcheck disable=SC2086
  got=$(printf '%s\n' "$input" | "$harness" encode $options)
  rc=$?
  if [ "$got" != "$want" ] || [ $rc != "$status" ]; then
    echo "FAIL $name (exit $rc, want $status)"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | head -8
    failures=$((failures + 1))
  fi
}

# Encodings and text.
expect index-low "" "LD A,(IX-128)" "DD 7E 80|${T}LD${T}A,(IX-128)"
expect index-zero "" "LD A,(IX+0)" "DD 7E 00|${T}LD${T}A,(IX+0)"
expect jr-back "" "JR *-2" "18 FE|${T}JR${T}*-2"
expect jr-zero "" "JR *+0" "18 00|${T}JR${T}*+0"
expect defb "" $'DEFB -128\nDEFB 255' "80|${T}DEFB${T}-128
FF|${T}DEFB${T}255"
expect defw "" "DEFW 4660" "34 12|${T}DEFW${T}4660"
expect defd "" "DEFD 305419896" "78 56 34 12|${T}DEFD${T}305419896"
expect in0 "-v1" "IN0 B,(16)" "ED 00 10|${T}IN0${T}B,(16)"
expect mlt "-v1" "MLT BC" "ED 4C|${T}MLT${T}BC"
expect slp "-v1" "SLP" "ED 76|${T}SLP"
expect inc-iyl "-uu" "INC IYL" "FD 2C|${T}INC${T}IYL"
expect ld-ixh "-uu" "LD B,IXH" "DD 44|${T}LD${T}B,IXH"
expect bit-index "" "BIT 3,(IX-2)" "DD CB FE 5E|${T}BIT${T}3,(IX-2)"
expect ex-af "" "EX AF,AF'" "08|${T}EX${T}AF,AF'"
expect call "" "CALL f" "CD R(f)|${T}CALL${T}f"
expect call-banked "-mb" "CALL f" "CD RW(f)|${T}CALL${T}LWRD f"
expect jp-cond-banked "-mb" "JP NZ,f+3" "C2 RW(f+3)|${T}JP${T}NZ,LWRD f+3"
expect lwrd-immediate "" "LD HL,LWRD f" "21 RW(f)|${T}LD${T}HL,LWRD f"
expect low-byte "" "LD A,LOW(f)" "3E R(f)|${T}LD${T}A,LOW(f)"
expect reloc-word "" "LD HL,f-2" "21 R(f-2)|${T}LD${T}HL,f-2"
expect im-rst "" $'IM 2\nRST 38H\nRST 8' "ED 5E|${T}IM${T}2
FF|${T}RST${T}38H
CF|${T}RST${T}8H"
expect jp-index "" "JP (IY)" "FD E9|${T}JP${T}(IY)"
expect ex-sp "" "EX (SP),IX" "DD E3|${T}EX${T}(SP),IX"
expect store-index-immediate "" "LD (IY-3),200" "FD 36 FD C8|${T}LD${T}(IY-3),200"
expect in-c "" "OUT (C),E" "ED 59|${T}OUT${T}(C),E"
expect tst "-v1" $'TST (HL)\nTSTIO 7\nOUT0 (5),L' "ED 34|${T}TST${T}(HL)
ED 74 07|${T}TSTIO${T}7
ED 29 05|${T}OUT0${T}(5),L"

# Failures: the report of gen_instr_B00, exit 3, nothing after the line.
report() { printf 'In function: gen_instr_B00\nDiagnostic: %s\nLine: 0   P0: %s    P1: 0' "$2" "$1"; }
while IFS='|' read -r options line code message; do
  expect "fails-$line" "$options" "$line"$'\nNOP' "$(report "$code" "$message")" 3
  expect "illegal-$line" "--legal $options" "$line" "0"
done <<'CASES'
|LD A,(IX+128)|18|Op data out of range
|DEFB 300|24|Op data out of range
|MLT BC|105|Tried to generate a 64180 instruction
|SLP|100|Tried to generate a 64180 instruction
|LD B,IXH|614|valid_reg - Undocumented register access
|INC IYL|615|gen_instr_B00 - Undocumented register access
-uu|LD H,IXL|327|Illegal register
-uu|LD IXH,IYL|326|Illegal register
|NOP A|613|Invalid instruction
|JR PE,*+2|604|valid_op_flag - Invalid flag
|CALL (HL)|420|Invalid EA
|IN B,(16)|307|Illegal register
|LD|609|No operands given for this instruction
|DEFW 65536|25|Op data out of range
|JR *+128|14|Op data out of range
|BIT 8,B|611|Bit number out of range
|LD A,CY|602|valid_reg - Invalid register
|LD HL,(BC)|321|Illegal register
|LD SP,(IX+1)|602|valid_reg - Invalid register
|ADD B,C|602|valid_reg - Invalid register
|ADD HL,5|303|Illegal register
|EX DE,BC|312|Illegal register
|PUSH SP|313|Illegal register
|LD (BC),B|323|Illegal register
|JP (BC)|315|Illegal register
CASES

# The failing line ends the run; what came before it stays.
expect after-good-line "" $'NOP\nSLP\nNOP' "00|${T}NOP
$(report 100 "Tried to generate a 64180 instruction")" 3
expect legal-mix "--legal -v1" $'MLT BC\nSLP\nLD A,(IX+127)\nLD A,(IX+128)' $'1\n1\n1\n0'
expect legal-writes-nothing "--legal" "CALL f" "1"

# Unreadable lines and options.
expect unreadable "" $'NOP\nFOO A' "00|${T}NOP" 64
# A DJNZ to a label is only sized (2 bytes); encoded for real it is refused.
expect djnz-label "" "DJNZ f" "$(report 429 "Invalid EA")" 3
expect djnz-label-legal "--legal" "DJNZ f" "1"
expect bad-target-option "-ux" "NOP" "Invalid argument to option '-u'" 3

[ $failures = 0 ] && echo "encode cases: all passed"
[ $failures = 0 ]
