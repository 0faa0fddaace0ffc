#!/bin/bash
# External benchmark of the linker program (not run by CTest): wall time and
# peak memory of the Linker phase ("-d") for
#   1. an 8051 program of 5,000 functions and 20,000 calls, each function
#      with static locals, without and with the call-graph listing;
#   2. a call chain of 60,000 functions (the searches keep their own stacks).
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

zones=('-Z(CODE)CODE=0-FFFF' '-Z(XDATA)C_ARGX=0-FFFF')
program WEB 5000 4 3
measure "5,000 functions, 20,000 calls" -S -c8051 -d WEB.r01 "${zones[@]}"
measure "5,000 functions, 20,000 calls, call graph listed" -S -c8051 -d -xo -l web.map WEB.r01 "${zones[@]}"
program CHAIN 60000 1 1
measure "a chain of 60,000 calls" -S -c8051 -d CHAIN.r01 "${zones[@]}"
measure "a chain of 60,000 calls, call graph listed" -S -c8051 -d -xo -l chain.map CHAIN.r01 "${zones[@]}"
