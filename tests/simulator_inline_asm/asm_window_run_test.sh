#!/bin/bash
# The assembly window through the console host on hello.d01: --window
# ADDR:N loads N lines around an address, --scroll K moves the last window,
# --origo names its first code address. A code line prints as
# "C AAAA FF TEXT", a source line as "S ID LINE".
. "${Z80_SOURCE:?}/tests/simulator/rimz80_cases.sh"
make_d01 hello

# window OPTIONS...: the window lines and results of a run.
window() {
  "$run" --host "$@" hello.d01 2>err.txt | grep -E '^(C |S |scrolled=|origo=|next=)'
}
expect() {
  local name=$1 want=$2 got=$3
  if [ "$got" != "$want" ]; then
    echo "FAIL: $name"
    echo "  expected: $want"
    echo "  got:      $got"
    cat err.txt
    fail=1
  fi
}

# An address inside LD SP,0F000H: the instruction keeps its first byte and
# "???", and a line starts at the address.
got=$(window --window 1:5)
expect 'window 1:5' "C 0000 01 0000          main:
C 0000 01 0000  31            ???
C 0001 00 0001  00            NOP
C 0002 00 0002  F0            RET     P
C 0003 00 0003  212000        LD      HL,20H" "$got"

# No further up than the first code address.
got=$(window --window 0:5 --scroll -3 --origo)
expect 'scroll up at 0000' "$(printf '%s\n' "$(window --window 0:5)" scrolled=0 "$(window --window 0:5)" origo=0000)" "$got"

# Down, then up again over the labels.
got=$(window --window 0:4 --scroll 3 --scroll -2)
expect 'scroll down and up' "C 0000 01 0000          main:
C 0000 01 0000  3100F0        LD      SP,0F000H
C 0003 00 0003  212000        LD      HL,20H
C 0006 00 0006          loop:
scrolled=3
C 0006 00 0006          loop:
C 0006 00 0006  7E            LD      A,(HL)
C 0007 00 0007  B7            OR      A
C 0008 00 0008  2807          JR      Z,11H
scrolled=-2
C 0000 01 0000  3100F0        LD      SP,0F000H
C 0003 00 0003  212000        LD      HL,20H
C 0006 00 0006          loop:
C 0006 00 0006  7E            LD      A,(HL)" "$got"

# Past the end of the code space: fewer lines than asked, the window full.
got=$(window --window FFF8:4 --scroll 10 --origo)
expect 'scroll past the end' "C FFF6 00 FFF6  76            HALT
C FFF7 00 FFF7  76            HALT
C FFF8 00 FFF8  76            HALT
C FFF9 00 FFF9  76            HALT
scrolled=6
C FFFC 00 FFFC  76            HALT
C FFFD 00 FFFD  76            HALT
C FFFE 00 FFFE  76            HALT
C FFFF 00 FFFF  76            HALT
origo=FFFC" "$got"

# A line assembled empties the cache: the next window shows the new code.
got=$(window --window 0:5 --asm 0 NOP --window 0:5 | sed -n '7,8p')
expect 'window after --asm' "C 0000 01 0000          main:
C 0000 01 0000  00            NOP" "$got"

# A breakpoint marks its line (flag bit 2).
got=$("$run" --host --break 0003 --window 0:3 hello.d01 2>err.txt | grep '^C 0003')
expect 'breakpoint flag' "C 0003 04 0003  212000        LD      HL,20H" "$got"

exit $fail
