// Operand codes of the decoding tables. A code names what the operand is;
// how it is printed and how many bytes it takes from the instruction stream
// is decided in one place, print_operand.
#pragma once

#include <cstdint>

namespace rimz80::disasm {

namespace op {
enum : uint8_t {
  none,
  // registers ("AFx" is AF')
  A, B, C, D, E, H, L, I, R, AF, AFx, BC, DE, HL, SP,
  // register indirect
  iBC, iDE, iHL, iSP, iC,
  // the index register of a DD or FD instruction: itself, (IX) of JP, its
  // halves, and the indexed form (IX+d)
  X, iX, XH, XL, Xd,
  // conditions; carry is the register C
  NZ, Z, NC, PO, PE, P, M,
  bit,   // bits 3 to 5 of the last opcode byte
  n,     // immediate byte
  nn,    // immediate word
  port,  // "(n)"
  rel,   // relative target of JR and DJNZ
  jump,  // jump or call address
  mem,   // "(nn)"
  im0, im1, im2,
  rst,   // restart vector, from the opcode
};
}  // namespace op

}  // namespace rimz80::disasm
