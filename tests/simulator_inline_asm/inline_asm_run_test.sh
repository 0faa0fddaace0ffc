#!/bin/sh
# The line assembler through the console host: rimz80-run --asm ADDR LINE
# assembles one line into target memory of the loaded hello.d01; --disasm
# and --mem then read it back. A line that cannot be assembled leaves its
# error text on stderr, memory as it was and the address unchanged.
. "${Z80_SOURCE:?}/tests/simulator/rimz80_cases.sh"
make_d01 hello

# check LINE EXPECTED-STDOUT-LINES... : the lines of --asm and of --mem 100:2.
check() {
  line=$1
  shift
  "$run" --host --asm 0100 "$line" --mem 100:2 hello.d01 >out.txt 2>err.txt
  want=$(printf '%s\n' "$@")
  got=$(grep -E '^(next=|[0-9A-F]{4}: )' out.txt)
  if [ "$got" != "$want" ]; then
    echo "FAIL: $line"
    echo "  expected: $want"
    echo "  got:      $got"
    cat err.txt
    fail=1
  fi
}

# expect_error LINE TEXT: stderr holds TEXT, next stays 0100, 0100..0101 untouched.
expect_error() {
  check "$1" "next=0100" "0100: 76 76"
  grep -qF -- "$2" err.txt || { echo "FAIL: $1: no \"$2\" on stderr"; cat err.txt; fail=1; }
}

# The acceptance case: assemble, then disassemble and dump what was written.
"$run" --host --asm 0100 'LD A,5' --disasm 100:1 --mem 100:2 hello.d01 >out.txt 2>err.txt
grep -qx 'next=0102' out.txt && grep -qx '0100: LD      A,5' out.txt && grep -qx '0100: 3E 05' out.txt ||
  { echo "FAIL: LD A,5"; cat out.txt err.txt; fail=1; }

check 'LD A,(IX+5)' "next=0103" "0100: DD 7E 05" "0100: DD 7E"
check 'NOP' "next=0101" "0100: 00" "0100: 00 76"
check '  ld a , 5 ; comment' "next=0102" "0100: 3E 05" "0100: 3E 05"
check "DEFM 'ab'" "next=0102" "0100: 61 62" "0100: 61 62"
check 'DEFW 4660' "next=0102" "0100: 34 12" "0100: 34 12"
check 'DEFD 0x12345678' "next=0104" "0100: 78 56 34 12" "0100: 78 56"
check 'DEFB 0x41 ; A' "next=0101" "0100: 41" "0100: 41 76"
check 'DEFS 3' "next=0103" "0100: 76 76 76" "0100: 76 76"
for line in 'DEFL 5' 'END' '; note' '   '; do check "$line" "next=0100" "0100: 76 76"; done

expect_error 'DEFB 300' 'Illegal constant'
check 'DEFB 1+2' "next=0101" "0100: 03" "0100: 03 76"
check 'DEFW ?C_EXIT*2+(1)' "next=0102" "0100: 2B 00" "0100: 2B 00"
check 'DEFW 0x10 - 1 ; rest' "next=0102" "0100: 0F 00" "0100: 0F 00"
check 'DEFW 65537' "next=0102" "0100: 01 00" "0100: 01 00"
check 'JP ?C_EXIT' "next=0103" "0100: C3 15 00" "0100: C3 15"
check 'X: JP X' "next=0103" "0100: C3 00 01" "0100: C3 00"
check '?C_EXIT: JP ?C_EXIT' "next=0103" "0100: C3 15 00" "0100: C3 15"
check 'X:' "next=0100" "0100: 76 76"
expect_error 'DEFB 1+' 'Illegal constant'
expect_error 'JP nosuch' 'Assembler Error[54]: Expression can not be forward'
expect_error 'RST 7' 'Assembler Error[431]: '
expect_error 'DEFD 4294967296' 'Illegal constant'
expect_error 'DEFM ab' 'Illegal syntax'
expect_error "DEFM 'ab" 'Illegal ascii string'
expect_error 'FOO A' 'Assembler Error[40]: Bad instruction'
expect_error 'defl 5' 'Assembler Error['
expect_error 'LD A,' 'Assembler Error['
long=$(printf 'NOP%2000s' '')
expect_error "$long" 'Illegal syntax'

# Labels live on for the later lines: a use takes the first line's address,
# the same name in a later label field is a duplicate.
"$run" --host --asm 0100 'X: NOP' --asm 0101 'JP X' --asm 0104 'X: NOP' --asm 0104 'Y:' \
  --asm 0104 'JR Y' hello.d01 >out.txt 2>err.txt
want=$(printf '%s\n' next=0101 '0100: 00' next=0104 '0101: C3 00 01' next=0104 next=0104 next=0106 '0104: 18 FE')
got=$(grep -E '^(next=|[0-9A-F]{4}: )' out.txt)
[ "$got" = "$want" ] && grep -q "^Assembler Error\[42\]: Duplicate label:'X'" err.txt ||
  { echo "FAIL: labels across lines"; cat out.txt err.txt; fail=1; }

# A line that cannot be assembled leaves memory as it was for the next one.
"$run" --host --asm 0 "DEFM 'ab" --asm 0 'DEFS 3' hello.d01 >out.txt 2>err.txt
want=$(printf '%s\n' next=0000 next=0003 '0000: 31 00 F0')
got=$(grep -E '^(next=|[0-9A-F]{4}: )' out.txt)
[ "$got" = "$want" ] && grep -q 'Illegal ascii string' err.txt ||
  { echo "FAIL: DEFM then DEFS"; cat out.txt err.txt; fail=1; }

exit $fail
