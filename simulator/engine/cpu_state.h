// The simulated processor's registers. Flags live in six variables that are
// set eagerly by every instruction; the F byte is built from them only when
// something needs it, and bits 5 and 3 keep what was last written into F.
#pragma once

#include <cstdint>

namespace rimz80 {

// Indices of the main register array, in the order of the opcode's register
// field; element 6 holds the stored F byte.
enum Reg8 : uint8_t { kB = 0, kC = 1, kD = 2, kE = 3, kH = 4, kL = 5, kF = 6, kA = 7 };

// Interrupt mode codes as acceptance compares them.
enum InterruptModeCode : uint8_t { kIm0 = 2, kIm1 = 4, kIm2 = 8 };

struct CpuState {
  uint8_t r[8] = {};
  uint8_t alt[8] = {};
  uint16_t ix = 0, iy = 0, sp = 0, pc = 0;
  uint8_t i = 0;
  uint8_t r_counter = 0;
  uint8_t r_bit7 = 0;  // 0 or 0x80
  uint8_t iff1 = 0, iff2 = 0;
  uint8_t im_code = kIm0;
  uint32_t cycles = 0;
  // A flag is set when its variable is nonzero.
  uint16_t fs = 0, fz = 0, fh = 0, fpv = 0, fn = 0, fc = 0;
  // The instruction an IM 0 interrupt places on the data bus.
  uint8_t bus[4] = {};

  uint16_t pair(int hi) const { return static_cast<uint16_t>(r[hi] << 8 | r[hi + 1]); }
  void set_pair(int hi, uint16_t v) {
    r[hi] = static_cast<uint8_t>(v >> 8);
    r[hi + 1] = static_cast<uint8_t>(v);
  }
  uint16_t bc() const { return pair(kB); }
  uint16_t de() const { return pair(kD); }
  uint16_t hl() const { return pair(kH); }
  uint8_t r_value() const { return static_cast<uint8_t>(r_bit7 | (r_counter & 0x7F)); }
  void set_r(uint8_t v) {
    r_counter = v;
    r_bit7 = v & 0x80;
  }

  uint8_t pack_flags_S00() {
    r[kF] = static_cast<uint8_t>((r[kF] & 0x28) | (fs ? 0x80 : 0) | (fz ? 0x40 : 0) |
                                 (fh ? 0x10 : 0) | (fpv ? 0x04 : 0) | (fn ? 0x02 : 0) |
                                 (fc ? 0x01 : 0));
    return r[kF];
  }
  void unpack_flags_S00() {
    const uint8_t f = r[kF];
    fs = f & 0x80;
    fz = f & 0x40;
    fh = f & 0x10;
    fpv = f & 0x04;
    fn = f & 0x02;
    fc = f & 0x01;
  }
  void set_f(uint8_t f) {
    r[kF] = f;
    unpack_flags_S00();
  }
};

}  // namespace rimz80
