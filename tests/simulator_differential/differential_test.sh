#!/bin/sh
# The long mixed program (mixed.s01) run to its end in every way the run
# loop can take: flat memory, with a breakpoint armed that is never reached,
# with coverage, with ordered interrupts (fixed and jittered, an NMI among
# them), to a breakpoint, on the HD64180 behind its MMU, and with a memory
# map that makes every access test its attributes. Each run's
# registers, CYCLES, coverage lines and a checksum of the data area must
# equal the figures recorded below, which came from the interpreter before
# its run loop was made faster; rebuilding the loop must not move one of them.
. "${Z80_SOURCE:?}/tests/simulator/rimz80_cases.sh"
export SOURCE_DATE_EPOCH=1700000000
[ -x "$mkd01" ] || exit 77
"$mkd01" "$Z80_SOURCE/tests/simulator_differential/mixed.d01.txt" mixed.d01 || exit 1

# run NAME STATUS ARGS...: the run's standard output with the memory dump
# of the data area (8000h to 82FFh) folded into one checksum.
run_case() {
  name=$1 status=$2
  shift 2
  "$run" --host "$@" --regs --mem 8000:768 mixed.d01 < /dev/null > raw.txt 2> err.txt
  got=$?
  [ "$got" -eq "$status" ] || { echo "$name: exit status $got, expected $status"; cat err.txt; fail=1; }
  grep -v '^8[0-2][0-9A-F][0-9A-F]:' raw.txt | sed '/^B=/,/^AF=/d' > "$name.txt"
  echo "memory $(grep '^8[0-2][0-9A-F][0-9A-F]:' raw.txt | cksum)" >> "$name.txt"
}

# expect NAME: the run's output equals the recorded one (standard input).
expect() {
  cat > want.txt
  cmp -s "$1.txt" want.txt || { echo "$1: output differs"; diff want.txt "$1.txt"; fail=1; }
}

# Flat memory, no break but the kernel's own at ?C_EXIT.
run_case flat 0 --go --coverage
expect flat <<'OUT'
0 mixed 1 1 33 27
1 mixed 1 1 33 27
2 program 33 27 33 27
A=00
HL=0000
BC=0071
DE=6440
IX=0395
IY=039B
SP=F000
PC=0051
SZ-H-ONC=00000044
I=00
R=32
AF'=7F00
HL'=68F2
BC'=0000
DE'=F3F3
IFF=11
CYCLES=8498156
memory 2714872115 2592
OUT
# A breakpoint at never (0464h), which the program does not reach.
run_case armed 0 --break 0x464 --go --coverage
expect armed <<'OUT'
0 mixed 1 1 33 27
1 mixed 1 1 33 27
2 program 33 27 33 27
A=00
HL=0000
BC=0071
DE=6440
IX=0395
IY=039B
SP=F000
PC=0051
SZ-H-ONC=00000044
I=00
R=32
AF'=7F00
HL'=68F2
BC'=0000
DE'=F3F3
IFF=11
CYCLES=8498156
memory 2714872115 2592
OUT
# The first visit of cb1 (02A5h) stops the run.
run_case to-break 2 --break 0x2A5 --go
expect to-break <<'OUT'
A=2E
HL=8000
BC=107F
DE=4170
IX=8020
IY=80A0
SP=F000
PC=02A5
SZ-H-ONC=00000010
I=00
R=33
AF'=0000
HL'=0000
BC'=0000
DE'=0000
IFF=11
CYCLES=22329
memory 2762928951 2592
OUT
# IM 1 every 3000 cycles from cycle 1000.
run_case interrupts 0 --interrupt 3,1000,3000,0,100 --go --coverage
expect interrupts <<'OUT'
0 mixed 1 1 33 28
1 mixed 1 1 33 28
2 program 33 28 33 28
A=00
HL=0000
BC=0071
DE=62EA
IX=0395
IY=039B
SP=F000
PC=0051
SZ-H-ONC=00000044
I=00
R=0A
AF'=8100
HL'=68E8
BC'=0000
DE'=75F3
IFF=11
CYCLES=8830620
memory 2246126197 2592
OUT
# Jittered, half of them taken, and a repeating NMI, with a break armed.
run_case jittered 0 --break 0x464 --interrupt 3,1000,3000,20,50 --interrupt 1,500000,300000,10,100 --go --coverage
expect jittered <<'OUT'
0 mixed 1 1 33 29
1 mixed 1 1 33 29
2 program 33 29 33 29
A=00
HL=0000
BC=0071
DE=6552
IX=0395
IY=039B
SP=F000
PC=0051
SZ-H-ONC=00000044
I=00
R=54
AF'=8300
HL'=E9E9
BC'=0000
DE'=F7F3
IFF=11
CYCLES=8659242
memory 3800989594 2592
OUT
# The HD64180 behind its MMU (common area 1 from F000h).
run_case mmu 0 -v1 -setmmu 0F0H 0 --go --coverage
expect mmu <<'OUT'
0 mixed 1 1 33 27
1 mixed 1 1 33 27
2 program 33 27 33 27
A=00
HL=0000
BC=0071
DE=6440
IX=0395
IY=039B
SP=F000
PC=0051
C-PC=000051
SZ-H-ONC=00000044
I=00
R=32
CBAR=F0
CBR=00
BBR=00
AF'=7F00
HL'=68F2
BC'=0000
DE'=F3F3
IFF=11
CYCLES=6663496
memory 2714872115 2592
OUT
# The HD64180 with jittered interrupts and a break armed.
run_case mmu-interrupts 0 -v1 -setmmu 0F0H 0 --break 0x464 --interrupt 3,700,2100,15,90 --go
expect mmu-interrupts <<'OUT'
A=00
HL=0000
BC=0071
DE=6451
IX=0395
IY=039B
SP=F000
PC=0051
C-PC=000051
SZ-H-ONC=00000044
I=00
R=52
CBAR=F0
CBR=00
BBR=00
AF'=7F00
HL'=F775
BC'=0000
DE'=7776
IFF=11
CYCLES=6980041
memory 322926947 2592
OUT
# A guarded map the program never touches makes every read and write test
# its attributes: the runs must not differ from those without it.
echo 'execUserSetup() { __setMap(0xA000, "Memory", 16, "G"); }' > guard.mac
run_case checked 0 -f guard.mac --go --coverage
cmp -s flat.txt checked.txt || { echo "checked: output differs"; diff flat.txt checked.txt; fail=1; }
run_case mmu-checked 0 -f guard.mac -v1 -setmmu 0F0H 0 --go --coverage
cmp -s mmu.txt mmu-checked.txt || { echo "mmu-checked: output differs"; diff mmu.txt mmu-checked.txt; fail=1; }
exit $fail
