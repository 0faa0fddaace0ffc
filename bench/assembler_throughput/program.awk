# The assembler throughput program: about <lines> lines of plain Z80 code in
# blocks of ten (loads, ALU operations, bit operations on (IY+d), pushes,
# pops, a conditional relative jump to a label three blocks back), a RET
# every ten blocks, END. The code passes 64 KB, so no operand holds an
# absolute address.
# Labels end with a colon and numbers are decimal, so that GNU as for the Z80
# assembles the same text to the same bytes.
# Usage: awk -v lines=N -f program.awk > program.s01
BEGIN {
  split("NZ Z NC C", cond, " ")
  split("B C D E H L A", reg, " ")
  split("BC DE HL AF", pair, " ")
  split("ADD A,|ADC A,|SUB |SBC A,|AND |XOR |OR |CP ", alu, "|")
  blocks = int(lines / 10)
  if (blocks < 1) blocks = 1
  for (k = 0; k < blocks; k++) {
    d = k % 127
    printf "L%d: LD A,(IY+%d)\n", k, d
    printf " %s%s\n", alu[k % 8 + 1], reg[k % 7 + 1]
    printf " LD %s,%d\n", reg[(k + 3) % 7 + 1], k % 256
    printf " BIT %d,(IY+%d)\n", k % 8, (k * 7) % 127
    printf " SET %d,(IY+%d)\n", (k + 1) % 8, d
    printf " PUSH %s\n", pair[k % 4 + 1]
    printf " %s%d\n", alu[(k + 5) % 8 + 1], (k * 13) % 256
    printf " POP %s\n", pair[(k + 1) % 4 + 1]
    printf " LD (IX+%d),%s\n", (k * 3) % 127, reg[(k + 1) % 7 + 1]
    if (k % 10 == 9)
      print " RET"
    else
      printf " JR %s,L%d\n", cond[k % 4 + 1], (k > 3 ? k - 3 : 0)
  }
  print " END"
}
