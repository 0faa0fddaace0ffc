#!/bin/sh
# The line assembler through the console host: rimz80-run --asm ADDR LINE
# assembles one line into target memory of the loaded hello.d01; --disasm
# and --mem then read it back. A line that cannot be assembled leaves its
# error text on stderr, memory as it was and the address unchanged.
set -u
run="$Z80_BUILD/bin/rimz80-run"
mkd01="$Z80_BUILD/tests/mkd01"
[ -x "$run" ] && [ -x "$mkd01" ] || exit 77
"$run" --help 2>&1 | grep -q -- '--asm' || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$mkd01" "$Z80_SOURCE/tests/simulator/fixtures/hello.d01.txt" "$work/hello.d01" || exit 1
cd "$work"
fail=0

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
expect_error 'DEFB 1+2' 'Illegal constant'
expect_error 'DEFD 4294967296' 'Illegal constant'
expect_error 'DEFM ab' 'Illegal syntax'
expect_error "DEFM 'ab" 'Illegal ascii string'
expect_error 'FOO A' 'Assembler Error[40]: Bad instruction'
expect_error 'defl 5' 'Assembler Error['
expect_error 'LD A,' 'Assembler Error['
long=$(printf 'NOP%2000s' '')
expect_error "$long" 'Illegal syntax'

exit $fail
