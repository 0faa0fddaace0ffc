#!/bin/bash
# External benchmark of the linker program (not run by CTest): wall time and
# peak memory of the Linker phase ("-d") for
#   1. an 8051 program of 5,000 functions and 20,000 calls, each function
#      with static locals, without and with the call-graph listing;
#   2. a call chain of 60,000 functions (the searches keep their own stacks);
#   3. a Z80 program of 2,000 conditional calls, each to a function with 4
#      MULTWEAK copies (one out of the direct range, three in it), with the
#      relay search and without it ("-q").
# Usage: tovik_callgraph_bench.sh <build directory>
. "$(dirname "${BASH_SOURCE[0]}")/../support/tovik_bench.sh"

header='restart 01 05 03 10 01 01 64 s1"m" 54 n2:0x0E00 s1"" 4B 00 n2:0 20 s1"CODE"'

# program <name> <functions> <calls per function> <spread>: function i calls
# functions i+1, i+1+spread, ... (a web without recursion); one byte of
# static locals each in XDATA.
program() {
  awk -v n="$2" -v per="$3" -v spread="$4" -v header="$header" 'BEGIN {
    printf "%s", header
    for (i = 0; i < n; i++) {
      name = i ? "f" i : "main"
      printf " 4C 02 n2:0 n4:%d s1\"%s\" n2:0 00 B0 n2:%d n2:0xFFFF n2:0xFFFF n4:0 00 00", i, name, i
      printf " B2 n2:0 n2:0 n2:1 n2:0 n2:0 n2:0 n2:0 n2:0"
      k = 0
      for (c = 1; c <= per && i + 1 + (c - 1) * spread < n; c++) k++
      if (k == 0) continue
      printf " B4 n2:%d", k
      for (c = 1; c <= k; c++) printf " n2:%d n2:0xFFFF n2:0xFFFF 00 00", i + 1 + (c - 1) * spread
    }
    print " 3F crc FF"
  }' > "$1.txt"
  "$fixture" "$1.txt" "$1.r01" || { echo "fixture $1 failed"; exit 1; }
}

# relay_program <calls>: RELAY.r01 calls f1 ... fn, each with a CALL whose
# t_try takes the direct form for 0-7FFF and the long form for 0-FFFF,
# naming its own copy of the function in FAR; RCOPY1..3.r01 hold one more
# copy each in NEAR.
relay_program() {
  awk -v n="$1" 'BEGIN {
    hdr = "restart 01 05 03 10 01 01 64 s1\"%s\" 54 n2:0x1700 s1\"\""
    main = "RELAY.txt"
    printf hdr " 4B 00 n2:0 20 s1\"CODE\"", "relay" > main
    for (i = 1; i <= n; i++) {
      printf " 4B 00 n2:%d 20 s1\"FAR\" 4C 1D n2:%d n4:0 s1\"f%d\" n2:0 00", i, i, i > main
    }
    printf " D1 var:0 var:9 73 n4:0 n4:0x7FFF D1 var:1 var:9 73 n4:0 n4:0xFFFF C7 n2:0 n4:0" > main
    for (i = 1; i <= n; i++) {
      printf " 36 CD 5E n2:%d n4:0 DC var:10 var:2 var:2 var:3 D2 var:0 5B var:3 D2 var:1 5B", i > main
    }
    printf " 36 C9" > main
    for (i = 1; i <= n; i++) printf " C7 n2:%d n4:0 36 AA 36 BB 36 CC 36 C9", i > main
    print " 3F crc FF" > main
    for (j = 1; j <= 3; j++) {
      copy = "RCOPY" j ".txt"
      printf hdr, "copy" j > copy
      for (i = 1; i <= n; i++) {
        printf " 4B 00 n2:%d 20 s1\"NEAR\" 4C 1D n2:%d n4:0 s1\"f%d\" n2:0 00", i - 1, i - 1, i > copy
      }
      for (i = 1; i <= n; i++) printf " C7 n2:%d n4:0 36 11 36 C9", i - 1 > copy
      print " 3F crc FF" > copy
    }
  }'
  local f
  for f in RELAY RCOPY1 RCOPY2 RCOPY3; do
    "$fixture" "$f.txt" "$f.r01" || { echo "fixture $f failed"; exit 1; }
  done
}

zones=('-Z(CODE)CODE=0-FFFF' '-Z(XDATA)C_ARGX=0-FFFF')
program WEB 5000 4 3
measure "5,000 functions, 20,000 calls" -S -c8051 -d WEB.r01 "${zones[@]}"
measure "5,000 functions, 20,000 calls, call graph listed" -S -c8051 -d -xo -l web.map WEB.r01 "${zones[@]}"
program CHAIN 60000 1 1
measure "a chain of 60,000 calls" -S -c8051 -d CHAIN.r01 "${zones[@]}"
measure "a chain of 60,000 calls, call graph listed" -S -c8051 -d -xo -l chain.map CHAIN.r01 "${zones[@]}"
relay_program 2000
relays=('-Z(CODE)CODE,NEAR=0-7FFF' '-Z(CODE)FAR=8000-FFFF' RELAY.r01 RCOPY1.r01 RCOPY2.r01 RCOPY3.r01)
measure "2,000 conditional calls, 4 copies each" -S -cz80 -d "${relays[@]}"
measure "2,000 conditional calls, 4 copies each, no relay search" -S -cz80 -d -q "${relays[@]}"
