#!/bin/bash
# The back end through the console program: diagnoses, expressions with
# equates and labels, jump sizes and the code bytes of the object file.
set -u
build="${Z80_BUILD:?}"
qelz80="$build/bin/qelz80"
r01dump="$build/tests/r01dump"
[ -x "$qelz80" ] && [ -x "$r01dump" ] || { echo "FAIL: not built"; exit 1; }
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail=0

# assemble OPTIONS... -- LINES...: writes t.s01 (the lines, then END) and
# leaves the output in $out and the exit status in $status.
assemble() {
  local options=()
  while [ "$1" != "--" ]; do options+=("$1"); shift; done
  shift
  { printf '%s\n' "$@"; echo " END"; } > t.s01
  rm -f t.r01
  out=$("$qelz80" -S "${options[@]}" t.s01 2>&1)
  status=$?
}

code_of() { "$r01dump" t.r01 | sed -n 's/^  code //p'; }
records_of() { "$r01dump" t.r01 | sed -n '/^  [0-9A-F][0-9A-F]/p'; }

complain() {
  echo "FAIL: $1"
  printf '  source: %s\n' "$(tr '\n' '|' < t.s01)"
  printf '%s\n' "$out" | sed 's/^/  | /'
  fail=1
}

# expect_error N TEXT OPTIONS... -- LINES...
expect_error() {
  local number=$1 text=$2
  shift 2
  assemble "$@"
  if [ "$status" -ne 2 ] || [[ "$out" != *"Error[$number]: $text"* ]]; then
    complain "expected Error[$number]: $text and exit 2 (exit $status)"
  fi
}

# expect_code BYTES OPTIONS... -- LINES...
expect_code() {
  local bytes=$1
  shift
  assemble "$@"
  local code
  code=$(code_of)
  if [ "$status" -ne 0 ] || [ "$code" != "$bytes" ]; then
    complain "expected code $bytes and exit 0, got '$code' (exit $status)"
  fi
}

# --- Diagnoses, each in its own source -------------------------------------
expect_error 428 "Register not allowed in this instruction" -- " ADD HL,IX"
expect_error 427 "Wrong type of addressing mode" -- " LD A,(IX)"
expect_error 427 "Wrong type of addressing mode" -uu -- " LD H,IXH"
expect_error 428 "Register not allowed in this instruction" -uu -- " LD IXH,IYL"
expect_error 433 "Invalid conditional code for JR" -- " JR PO,LBL" "LBL NOP"
expect_error 429 "Only register HL allowed in this operation" -- " BIT 3,(DE)"
expect_error 432 "Bit value not between 0 and 7" -- " BIT 8,A"
[[ "$out" == *"Wrong bytecount"* ]] && complain "BIT 8,A also reports the byte count"
expect_error 431 "" -- " RST 7"
expect_error 430 "" -- " IM 3"
expect_error 428 "Register not allowed in this instruction" -- " LD I,R"
expect_error 426 "Wrong number of arguments for this instruction" -- " NOP A"
expect_error 0 "Invalid syntax" -- " LD A,2.5"
expect_error 40 "Bad instruction" -- " MLT BC"
expect_error 421 "" -- " LD A,'AB' .NE. 'AC'"
# Only the first error of a statement reaches the user.
assemble -- " LD A,2.5"
[ "$(grep -c 'Error\[' <<< "$out")" -eq 1 ] || complain "more than one error for one statement"

# --- Expressions with equates and labels -----------------------------------
assemble -- "X EQU 10/0" " LD HL,X"
if [ "$status" -ne 0 ] || [[ "$out" != *"Warning[14]: Division by zero"* ]] || [ "$(code_of)" != "21 FF FF" ]; then
  complain "10/0 through EQU: warning 14 and -1"
fi
expect_error 64 "Extern or unsolved expression" -- "VA EQU VB" "VB EQU VA" " LD HL,VA"
[[ "$out" == *"INTERNAL ERROR"* ]] && complain "circular equates end in an internal error"
# Every label of a cycle is reported, against the line that created it
# (a label met first as an operand is created there), and none settles on
# another's 0.
for cycle in "VA EQU VB|VB EQU VA=1 1" "VA EQU VB+1|VB EQU VC|VC EQU VA-1=1 1 2"; do
  IFS='|' read -r -a lines <<< "${cycle%=*}"
  expect_error 64 "Extern or unsolved expression" -- "${lines[@]}"
  reported=$(sed -n 's/^"t.s01",\([0-9]*\)  Error\[64\].*/\1/p' <<< "$out" | sort -n | tr '\n' ' ')
  [ "$reported" = "${cycle#*=} " ] || complain "cycle errors 64 on lines '$reported', wanted '${cycle#*=}'"
done
# Caret of a directive's operand error: behind the operand, or on the comment
# that follows it.
assemble -- "VA EQU VB" "VB EQU VA"
[[ "$out" == *$'\nVA EQU VB\n---------^\n'* ]] || complain "caret not behind the EQU operand"
assemble -- "VA EQU VB+1 ; loop" "VB EQU VA"
[[ "$out" == *$'\nVA EQU VB+1 ; loop\n------------^\n'* ]] || complain "caret not on the comment after the EQU operand"
expect_code "00 00 00 21 02 00" -- " RSEG CODE" "A1 NOP" " NOP" "A2 NOP" " LD HL,A2-A1"
# The sum of two relocatable labels goes to the linker: both pushed, then t_plus.
assemble -- " RSEG CODE" "A1 NOP" "A2 NOP" " LD HL,A2+A1"
if [ "$status" -ne 0 ] || ! records_of | tr '\n' '|' | grep -q '5E 00 00 00 00 00 01|  5E 00 00 00 00 00 00|  63|'; then
  complain "the sum of two labels is not left to the linker"
  records_of
fi

# --- Jump sizes -------------------------------------------------------------
# LBL lies 100 bytes after the three jumps: only the conditional JP shrinks.
expect_code "20 6A EA 6C 00 C3 6C 00 00" -- " OPT JPON" " JP NZ,LBL" " JP PE,LBL" " JP LBL" " DEFS 100" "LBL NOP"
# JR that cannot reach becomes JP and the label behind it moves by one.
expect_code "C3 2F 01 00 21 2F 01" -- " OPT JPON" " JR LBL" " DEFS 300" "LBL NOP" " LD HL,LBL"
expect_error 418 "Branch too long" -- " JR LBL" " DEFS 300" "LBL NOP"
expect_error 425 "The option is not valid" -- " OPT JPON,"
# A bad OPT marks its own statement, never the instruction before it.
assemble -- " LD A,1" " OPT JPON,"
[[ "$out" == *"Error[425]"* ]] || complain "OPT JPON, without 425"
assemble -- " LD A,1" " OPT JPON," " NOP"
[[ "$out" == *"INTERNAL ERROR"* ]] && complain "a bad OPT ends in an internal error"
assemble -- " LD A,1" " OPT JPON,JPOFF" " NOP"
[ "$(code_of)" = "3E 01 00" ] || complain "OPT after an instruction changes its code"
assemble -- " LD A,1" " OPT JPON," " NOP"
if [ -f t.r01 ] && [ "$(code_of)" != "3E 01 00" ]; then complain "a bad OPT takes the code of the instruction before"; fi
# Short/long boundaries, measured from the first byte of the jump (DEFS
# reserves without code bytes).
expect_code "20 7C 00" -- " OPT JPON" " JP NZ,T" " DEFS 124" "T NOP"
expect_code "C2 80 00 00" -- " OPT JPON" " JP NZ,T" " DEFS 125" "T NOP"
expect_code "00 20 81" -- " OPT JPON" "T NOP" " DEFS 124" " JP NZ,T"
expect_code "00 C2 00 00" -- " OPT JPON" "T NOP" " DEFS 125" " JP NZ,T"
# JR to an external in ASEG: the linker computes and checks the displacement.
assemble -- " EXTERN EXT" " JR EXT"
if [ "$status" -ne 0 ] || ! records_of | tr '\n' '|' |
  grep -q '5D 00 00 00 00 00 00|  61 00 00 00 02|  64|  73 FF FF FF 80 00 00 00 7F|  5A|'; then
  complain "JR to an external does not write its tags"
  records_of
fi

# --- The encodings table, as one ASEG program -------------------------------
table() {
  local options=$1 expected=$2
  shift 2
  expect_code "$expected" $options -- "$@"
}
table "" "00 DD 7E 05 DD 7E 80 DD E9 E9 C3 D2 04 AE 08 08 FD E3 ED 70 ED 78 DB 12 ED 41 ED 57 ED 4F FF D7 ED 5E DD CB FE 5E DD CB 01 06 FD 39 DD E5 ED 73 34 12 2A 34 12" \
  " NOP" " LD A,(IX+5)" " LD A,(IX+128)" " JP (IX)" " JP (HL)" " JP (1234)" " XOR (HL)" \
  " EX AF,AF" " EX AF,AF'" " EX (SP),IY" " IN (C)" " IN A,(C)" " IN A,(12H)" " OUT (C),B" \
  " LD A,I" " LD R,A" " RST 38H" " RST 10010H" " IM 2" " BIT 3,(IX-2)" " RLC (IX+1)" \
  " ADD IY,SP" " PUSH IX" " LD (1234H),SP" " LD HL,(1234H)"
[[ "$out" == *"Warning[402]: Number out of range"* ]] || complain "LD A,(IX+128) without warning 402"
table "-v1" "ED 7C ED 38 12 ED 01 12 ED 34 ED 74 05 ED 76" \
  " MLT SP" " IN0 A,(12H)" " OUT0 (12H),B" " TST (HL)" " TSTIO 5" " SLP"
table "-uu" "DD 6C FD 8D DD 9C FD 26 07" " LD IXL,IXH" " ADC A,IYL" " SBC A,IXH" " LD IYH,7"

exit $fail
