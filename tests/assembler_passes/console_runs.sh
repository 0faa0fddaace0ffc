#!/bin/bash
# End-to-end runs of the console assembler over small sources: exit status
# and the diagnostics on the console. " / " separates source lines.
set -u
qelz80="$Z80_BUILD/bin/qelz80"
[ -x "$qelz80" ] || { echo "FAIL: no $qelz80"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
out=""

# run SOURCE STATUS [OPTIONS...]: assembles SOURCE (with -S unless the
# first option is "--full") and checks the exit status.
run() {
  local source=$1 status=$2
  shift 2
  local silent=-S
  if [ "${1:-}" = "--full" ]; then silent=""; shift; fi
  printf '%s\n' "${source// \/ /$'\n'}" > t.s01
  out=$(timeout 10 "$qelz80" $silent "$@" t.s01 </dev/null 2>&1; echo "rc=$?")
  if [ "${out##*rc=}" != "$status" ]; then
    echo "FAIL: exit ${out##*rc=}, wanted $status: $source"
    printf '%s\n' "$out" | head -20
    failures=$((failures + 1))
  fi
  rm -f ./*.r01 ./*.lst
}

# has TEXT [COUNT]: the last run printed TEXT (exactly COUNT times).
has() {
  local n
  n=$(grep -cF -- "$1" <<<"$out")
  if [ "${2:-}" != "" ] && [ "$n" != "$2" ]; then
    echo "FAIL: '$1' printed $n times, wanted $2"
    printf '%s\n' "$out" | head -20
    failures=$((failures + 1))
  elif [ "$n" = 0 ]; then
    echo "FAIL: '$1' not printed"
    printf '%s\n' "$out" | head -20
    failures=$((failures + 1))
  fi
}
lacks() {
  if grep -qF -- "$1" <<<"$out"; then
    echo "FAIL: '$1' printed"
    printf '%s\n' "$out" | head -20
    failures=$((failures + 1))
  fi
}

# Exit codes.
run ' NOP /  END' 0
lacks 'Error'
run ' MODULE X /  END' 0
has "Warning[17]: Empty module 'X', module skipped" 1
run ' MODULE X /  END' 1 -ws
has "Warning[17]: Empty module 'X', module skipped"
run ' NOP' 3
has 'Error[4]: Unexpected end of file encountered'
run 'X NOP / X NOP /  END' 2
has "Error[42]: Duplicate label:'X'" 1
run ' LD A,FOO /  LD B,FOO /  END' 2
has "Error[50]: Undefined symbol:'FOO'" 1
run ' BADOP /  BADOP /  BADOP /  BADOP /  BADOP /  BADOP /  END' 3 -E5
has 'Too many errors encountered (>5).'
run ' NOP /  BADOP /  END' 2
has $'\n BADOP\n-^\n"t.s01",2  Error[40]: Bad instruction'
has '"t.s01",2  Error[40]: Bad instruction' 1

# Directives.
run ' ALIGN 9 /  END' 2
has "Limit exceeded: 'Error: Alignment expression out of range [0-8]', value is: 9 (decimal)"
run ' ALIGNRAM 9 /  END' 0
run ' LOCAL LX /  END' 2
has "LOCALs not allowed in this context, ('LX')"
run ' PUBLIC X /  EXTERN X / X NOP /  END' 2
has "Can't be both PUBLIC and EXTERN"
run ' EXTERN XT /  ORG XT /  END' 2
has 'EXTERN not allowed' 1
run ' LSTOUT * /  END' 2
has "'+' or '-' expected"
run ' SFR P2=100H /  END' 2
has "Limit exceeded: 'Special Function Register (SFR) address is out of range', value is: 256 (decimal)"
run ' RSEG SA:CODE:NOROOT /  END' 2
has 'Invalid syntax'
run ' RSEG SA /  STACK SA /  END' 2
has 'Duplicate segment definitions'
run ' RSEG A /  END' 2
has 'Segment name expected'
run ' ASEG /  ORG 10H /  DEFS 4 /  ORG 12H /  NOP /  END' 2
has 'Different parts of ASEG have overlapping code' 1
run ' .IF LX /  .ENDIF / LX NOP /  END' 2
has 'Expression can not be forward'
run ' .ELSE /  END' 2
has 'ELSE without IF'
run ' ORG 0FFFFFFH /  NOP / LX NOP /  END' 3
has 'Segment too long (max is ffffff)'
run ' DEFA 1.5 /  END' 2
has 'Error[0]: Invalid syntax'
run ' ALIGN 1 0FFH /  END' 2
has 'Invalid syntax'

# A control byte inside a statement is reported and skipped.
run $' LD A,\x025 /  END' 2
has "Error[15]: Invalid character encountered: '\\x02'; ignored" 1
# An indented name followed by ':' and a blank is the statement's label.
run '   LAB: NOP /  JP LAB /  END' 0
lacks 'Error'
run '   LAB: NOP /    LAB: NOP /  END' 2
has "Error[42]: Duplicate label:'LAB'" 1

# Conditional assembly.
run ' .IF 0 /  .IF 1 /  BADOP /  .ENDIF /  BADOP /  .ELSE /  NOP /  .ENDIF /  END' 0
run 'LB NOP /  .IF 0 /  BADOP / LBL .ELSE /  NOP /  .ENDIF /  END' 0
run ' .IF 0 /  NOP / .ENDIF /  END' 3
has 'Error[57]: Unbalanced conditional assembly directives'

# Modules and the console summary.
run ' NAME MA / LA NOP /  ENDMOD /  NAME MB /  NOP /  END' 0 --full
has 'Modules:   2' 1
has 'Total errors:   0' 1
run ' NAME MA / LA NOP /  ENDMOD /  NAME MB /  JP LA /  END' 2
has "Error[50]: Undefined symbol:'LA'"
run ' NAME MA / DA DEFINE 5 / LA NOP /  ENDMOD /  NAME MB /  LD A,DA /  END' 0

# Diagnostics found after pass 1 name the statement concerned, not the
# module's last one.
run '  NOP: NOP /  END' 2
has '"t.s01",1  Error[0]: Invalid syntax' 1
lacks 'INTERNAL'
run ' DEFS EX /  EXTERN EX /  NOP /  END' 2
has '"t.s01",1  Error[53]: Expression must be absolute' 1
run ' EXTERN EX /  DEFS EX /  END' 2
has '"t.s01",2  Error[53]: Expression must be absolute' 1
run 'X EQU 10/Y /  NOP / Y EQU 0 /  END' 0
has '"t.s01",1  Warning[14]: Division by zero' 1
run 'X EQU 10/Y / Y EQU 0 /  LD HL,X /  END' 0
has '"t.s01",1  Warning[14]: Division by zero' 1
run ' LD HL,10/0 /  END' 0
has '"t.s01",1  Warning[14]: Division by zero' 1
run ' MODULE MA / X EQU 10 MOD Y /  NOP / Y EQU 0 /  ENDMOD /  MODULE MB /  NOP /  END' 0
has '"t.s01",2  Warning[14]: Division by zero' 1

# A PUBLIC value that depends on an EXTERN is refused whatever the order of
# the three statements, and only once.
run ' PUBLIC X / X EQU Y+EX /  EXTERN EX / Y EQU 1 /  END' 2
has '"t.s01",2  Error[64]: Extern or unsolved expression' 1
run 'X EQU EX+1 /  PUBLIC X /  EXTERN EX /  END' 2
has '"t.s01",1  Error[64]: Extern or unsolved expression' 1
run ' PUBLIC X /  EXTERN EX / X EQU EX+1 /  END' 2
has '"t.s01",3  Error[64]: Extern or unsolved expression' 1
run ' EXTERN EX / X EQU EX+1 /  PUBLIC X /  END' 2
has 'Error[64]: Extern or unsolved expression' 1
run ' PUBLIC X / X EQU Y+1 / Y EQU 2 /  EXTERN EX /  END' 0
run ' EXTERN EX / X EQU EX+1 /  END' 0

# A directive operand the parser rejects is one fault: the rest of the line
# is not reported again.
for source in 'X EQU 2.5 /  END' '  ORG Z /  END' 'X EQU 1: /  END' ' DEFB 1 2 /  END'; do
  run "$source" 2
  has '"t.s01",1  Error[0]: Invalid syntax' 1
done

# A segment name is no value of its own: outside SFB, SFE and SIZEOF it is
# refused where it is written, and a label given it by a refused EQU is 0.
# A segment-type word used as a segment name (CODE) is one segment however
# often it is opened, and leaves no label behind.
for source in ' RSEG CODE /  LD HL,CODE /  END' ' RSEG CODE / X EQU CODE /  LD HL,X /  END' \
              ' RSEG SA / X EQU SA /  LD HL,X /  END'; do
  run "$source" 2
  has 'Error[0]: Invalid syntax' 1
  lacks 'INTERNAL'
done
run ' RSEG CODE /  NOP /  RSEG DAT /  NOP /  RSEG CODE /  LD HL,SFB(CODE) /  LD HL,SFE CODE /  LD HL,SIZEOF CODE /  END' 0
printf '%s\n' ' RSEG CODE' ' NOP' ' RSEG DAT' ' NOP' ' RSEG CODE' ' NOP' ' END' > t.s01
"$qelz80" -S -x -L t.s01 >/dev/null 2>&1
out=$(cat t.lst 2>/dev/null)
has 'CODE                UNTYPED' 1
lacks 'Not solved'
rm -f t.lst t.r01

# A name used as a label and then defined as a macro: the use is error 84,
# once, on the definition line of the expression's first label.
run 'YL NOP / X EQU YL+MA /  NOP / MA MACRO /  NOP /  ENDM /  LD HL,X /  END' 2
has '"t.s01",1  Error[84]: Illegal symbol type in symbol '"'MA'" 1
lacks 'INTERNAL'
run ' LD HL,MA / MA MACRO /  NOP /  ENDM /  END' 2
has "Error[84]: Illegal symbol type in symbol 'MA'" 1

# Damaged and unusual label and directive lines: each gets its numbered
# diagnostic (or none, where the line is sound), never an internal error.
# The byte 01h starts a name of its own, so START followed by it is two
# labels, as AA:BB and an indented BB: after AA: are. Each label keeps its
# value, and the listing shows such a line once, with its code.
for source in $'START\x01 /  JP START /  END' $'START\x01 NOP /  JP START /  END' \
              'AA:BB NOP /  JP AA /  JP BB /  END' 'AA: BB: NOP /  JP AA /  JP BB /  END' \
              ' MODULE X (1) /  NOP /  END'; do
  run "$source" 0
  lacks 'INTERNAL'
done
printf '%s\n' ' NOP' 'AA:BB NOP' 'CC: DD: NOP' ' JP AA' ' JP BB' ' JP CC' ' JP DD' ' END' > t.s01
"$qelz80" -S -L t.s01 >/dev/null 2>&1
out=$(cat t.lst 2>/dev/null)
has '000001 00       AA:BB NOP' 1
has '000002 00       CC: DD: NOP' 1
has 'C30100' 2
has 'C30200' 2
rm -f t.lst t.r01
# A label on a directive that puts it on no record (a segment opened again,
# PUBLIC, EXTERN, LOCAL) is not defined there.
for source in ' RSEG CODE /  LD IX,X / X RSEG CODE /  END' ' LD IX,X / X PUBLIC XX /  LD IX,X / XX NOP /  END' \
              'X EXTERN XX /  LD IX,X /  END'; do
  run "$source" 2
  has "Error[50]: Undefined symbol:'X'" 1
  lacks 'INTERNAL'
done
# Re-opening the current segment leaves the bad line before it alone.
run ' RSEG CD / X _ /  RSEG CD /  LD (X),A /  END' 2
has 'Error[40]: Bad instruction' 1
lacks 'INTERNAL'
run ' MODULE ((' 3
has 'Error[0]: Invalid syntax' 1
lacks 'INTERNAL'
# A segment alignment must be a number when the object is written.
for source in 'X RSEG SEGN(X) /  END' ' EXTERN EXT1 /  RSEG SEGN(EXT1) /  NOP /  END' \
              ' RSEG SEGN(LABZ) / LABZ NOP /  END'; do
  run "$source" 2
  has 'Error[53]: Expression must be absolute' 1
  lacks 'INTERNAL'
done
run ' RSEG SEGN(K) /  NOP / K EQU 2 /  END' 0

# A storage count the parser refuses reserves nothing and leaves the
# offsets after it final.
run 'X DEFS R /  .IF N /  .ELSE /  LD IX,X /  END' 2
has 'Error[0]: Invalid syntax' 1
lacks 'INTERNAL'
# Uses of a name before its first DEFL have no value: undefined symbols.
for directive in DEFL ASSIGN; do
  run " LD IX,X / X $directive 1 / X $directive 2 /  LD IX,X /  END" 2
  has "\"t.s01\",1  Error[50]: Undefined symbol:'X'" 1
  lacks 'INTERNAL'
done
run 'X DEFL 5 / X DEFL X+1 /  LD IX,X /  END' 0
# A PUBLIC or EXTERN name is not redefined by DEFL or ASSIGN.
for source in ' PUBLIC X / X DEFL 1 /  END' ' EXTERN X / X ASSIGN 1 /  LD HL,X /  END' ' PUBLIC X /  CALL X / X DEFL /  END'; do
  run "$source" 2
  has 'Error[62]: Illegal operation on extern or public symbol' 1
  lacks 'INTERNAL'
done
# DEFL after the label stood on a statement is the duplicate, and the
# statement's value stays.
run ' LD IX,X / X NOP / X DEFL 3 /  LD IX,X /  END' 2
has "Error[42]: Duplicate label:'X'" 1
lacks 'INTERNAL'
# .IF on a value not yet known runs the offset passes within pass 1; the
# labels it leaves provisional are settled later for every use.
run ' JR 8 / X .IF FF /  .ENDIF /  LD (X),A /  END' 2
has 'Error[54]: Expression can not be forward' 1
lacks 'INTERNAL'

# A jump into a circular definition keeps its size; the cycle is the error.
for jump in 'CALL X' 'JR X' 'JP Z,X'; do
  run "Y EQU X /  $jump / X ORG Y /  END" 2
  has 'Error[52]: EXTERN not allowed' 1
  lacks 'INTERNAL'
done

exit $((failures > 0))
