#!/bin/bash
# Writes a generated program of N modules in one assembler dialect:
#   linker_program.sh <qel|sdas> <modules> <directory>
# Module m is m<m>.s01 (qel) or m<m>.s (sdas) and exports s<m>_0 to s<m>_15,
# each a label in the code segment; four of them call a symbol of another
# module (modules m+1, m+2, m+3 and m+N/2), two load a local label's address.
# The image is 29 bytes a module, so 2,000 modules still fit in 64 KB; both
# dialects give the same bytes when their code segments start at 0.
set -eu
dialect=${1:?qel or sdas}
modules=${2:?number of modules}
dir=${3:?directory}
mkdir -p "$dir"
awk -v dialect="$dialect" -v n="$modules" -v dir="$dir" '
function ext(m, j,   t) {
  t = (j < 3) ? (m + j + 1) % n : (m + int(n / 2)) % n
  return "s" t "_" ((m + j * 5) % 16)
}
BEGIN {
  for (m = 0; m < n; m++) {
    q = dialect == "qel"
    file = dir "/m" m (q ? ".s01" : ".s")
    print (q ? "\tNAME\tm" m : "\t.module\tm" m) > file
    for (k = 0; k < 16; k++) print (q ? "\tPUBLIC\ts" : "\t.globl\ts") m "_" k > file
    for (j = 0; j < 4; j++) print (q ? "\tEXTERN\t" : "\t.globl\t") ext(m, j) > file
    print (q ? "\tRSEG\tCODE" : "\t.area\t_CODE") > file
    j = 0
    for (k = 0; k < 16; k++) {
      label = "s" m "_" k ":\t"
      if (k % 4 == 3) print label "call\t" ext(m, j++) > file
      else if (k == 5 || k == 10) print label "ld\thl," (q ? "" : "#") "s" m "_" (k - 5) > file
      else print label (k % 2 ? "inc\ta" : "dec\ta") > file
    }
    print "\tret" > file
    if (q) print "\tEND" > file
    close(file)
  }
}'
