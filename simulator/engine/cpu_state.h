// The simulated processor's registers. The six flags live in one byte at
// their places in F, set eagerly by every instruction; the F byte is built
// from it only when something needs it, and bits 5 and 3 keep what was last
// written into F.
#pragma once

#include <array>
#include <cstdint>

namespace rimz80 {

// The flags' bits in F.
enum FlagBit : uint8_t {
  kFlagC = 0x01,
  kFlagN = 0x02,
  kFlagPV = 0x04,
  kFlagH = 0x10,
  kFlagZ = 0x40,
  kFlagS = 0x80
};
constexpr uint8_t kFlagBits = kFlagS | kFlagZ | kFlagH | kFlagPV | kFlagN | kFlagC;

// S and Z of a byte result, and with them P (even parity) in the P/V bit.
inline constexpr std::array<uint8_t, 256> kSzFlags = [] {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>((v & kFlagS) | (v == 0 ? kFlagZ : 0));
  return t;
}();
inline constexpr std::array<uint8_t, 256> kSzpFlags = [] {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) {
    int ones = 0;
    for (int b = 0; b < 8; ++b) ones += (v >> b) & 1;
    t[v] = static_cast<uint8_t>(kSzFlags[v] | ((ones & 1) == 0 ? kFlagPV : 0));
  }
  return t;
}();

// Indices of the main register array, in the order of the opcode's register
// field; element 6 holds the stored F byte.
enum Reg8 : uint8_t { kB = 0, kC = 1, kD = 2, kE = 3, kH = 4, kL = 5, kF = 6, kA = 7 };

// Interrupt mode codes as acceptance compares them.
enum InterruptModeCode : uint8_t { kIm0 = 2, kIm1 = 4, kIm2 = 8 };
// The flags INC and DEC of a byte leave but C, by the byte before.
inline constexpr std::array<uint8_t, 256> kIncFlags = [] {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) {
    const int res = (v + 1) & 0xFF;
    t[v] = static_cast<uint8_t>(kSzFlags[res] | ((v & 15) == 15 ? kFlagH : 0) |
                                (v == 0x7F ? kFlagPV : 0));
  }
  return t;
}();
inline constexpr std::array<uint8_t, 256> kDecFlags = [] {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) {
    const int res = (v - 1) & 0xFF;
    t[v] = static_cast<uint8_t>(kSzFlags[res] | ((v & 15) == 0 ? kFlagH : 0) |
                                (v == 0x80 ? kFlagPV : 0) | kFlagN);
  }
  return t;
}();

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
  // The flags S Z H P/V N C (FlagBit); bits 5 and 3 are always clear here.
  uint8_t flags = 0;
  // The instruction an IM 0 interrupt places on the data bus.
  uint8_t bus[4] = {};
  // Copies of the flag tables, which the handlers reach at a fixed offset
  // from the processor state rather than through an address of their own.
  std::array<uint8_t, 256> sz = kSzFlags;
  std::array<uint8_t, 256> szp = kSzpFlags;
  std::array<uint8_t, 256> inc = kIncFlags;
  std::array<uint8_t, 256> dec = kDecFlags;

  bool flag(uint8_t bit) const { return (flags & bit) != 0; }
  void set_flag(uint8_t bit, bool on) {
    flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
  }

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
    r[kF] = static_cast<uint8_t>((r[kF] & 0x28) | flags);
    return r[kF];
  }
  void unpack_flags_S00() { flags = r[kF] & kFlagBits; }
  void set_f(uint8_t f) {
    r[kF] = f;
    unpack_flags_S00();
  }
};

}  // namespace rimz80
