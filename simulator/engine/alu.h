// Arithmetic and logic with their flag rules. Every routine sets the six
// flag variables eagerly; bits 5 and 3 of F are never computed.
#pragma once

#include <cstdint>

#include "simulator/engine/cpu_state.h"
#include "simulator/engine/hot_inline.h"

namespace rimz80 {

namespace alu {

// Carry out of bit 3 (H) of an 8-bit sum or difference, or out of bit 11
// of a 16-bit one: the operands' bit differs from the result's.
Z80_HOT_INLINE inline uint8_t half8(unsigned a, unsigned b, unsigned res) {
  return static_cast<uint8_t>((a ^ b ^ res) & kFlagH);
}
Z80_HOT_INLINE inline uint8_t half16(unsigned a, unsigned b, unsigned res) {
  return static_cast<uint8_t>(((a ^ b ^ res) >> 8) & kFlagH);
}

Z80_HOT_INLINE inline void logic_flags(CpuState& c, uint8_t res, bool half) {
  c.flags = static_cast<uint8_t>(c.szp[res] | (half ? kFlagH : 0));
}

Z80_HOT_INLINE inline uint8_t add8(CpuState& c, uint8_t a, uint8_t b, int cin) {
  const unsigned res = a + b + cin;
  c.flags = static_cast<uint8_t>(c.sz[res & 0xFF] | half8(a, b, res) |
                                 ((((res ^ a) & ~(a ^ b)) & 0x80) >> 5) | (res >> 8));
  return static_cast<uint8_t>(res);
}

// The difference as 32 bits: bit 8 and up are set on a borrow.
Z80_HOT_INLINE inline uint8_t sub8(CpuState& c, uint8_t a, uint8_t b, int cin) {
  const unsigned res = static_cast<unsigned>(a - b - cin);
  c.flags = static_cast<uint8_t>(c.sz[res & 0xFF] | half8(a, b, res) |
                                 ((((res ^ a) & ~(res ^ b)) & 0x80) >> 5) | kFlagN |
                                 ((res >> 8) & kFlagC));
  return static_cast<uint8_t>(res);
}

// The ALU group of the opcode's field: ADD ADC SUB SBC AND XOR OR CP.
Z80_HOT_INLINE inline void alu8(CpuState& c, int op, uint8_t b) {
  uint8_t& a = c.r[kA];
  switch (op) {
    case 0: a = add8(c, a, b, 0); break;
    case 1: a = add8(c, a, b, c.flags & kFlagC); break;
    case 2: a = sub8(c, a, b, 0); break;
    case 3: a = sub8(c, a, b, c.flags & kFlagC); break;
    case 4: a &= b; logic_flags(c, a, true); break;
    case 5: a ^= b; logic_flags(c, a, false); break;
    case 6: a |= b; logic_flags(c, a, false); break;
    default: sub8(c, a, b, 0); break;
  }
}

// INC and DEC keep C.
Z80_HOT_INLINE inline uint8_t inc8(CpuState& c, uint8_t v) {
  c.flags = static_cast<uint8_t>((c.flags & kFlagC) | c.inc[v]);
  return static_cast<uint8_t>(v + 1);
}

Z80_HOT_INLINE inline uint8_t dec8(CpuState& c, uint8_t v) {
  c.flags = static_cast<uint8_t>((c.flags & kFlagC) | c.dec[v]);
  return static_cast<uint8_t>(v - 1);
}

// ADD HL/IX/IY keeps S, Z and P/V.
Z80_HOT_INLINE inline uint16_t add16(CpuState& c, uint16_t a, uint16_t b) {
  const uint32_t res = static_cast<uint32_t>(a) + b;
  c.flags = static_cast<uint8_t>((c.flags & (kFlagS | kFlagZ | kFlagPV)) | half16(a, b, res) |
                                 (res >> 16));
  return static_cast<uint16_t>(res);
}

Z80_HOT_INLINE inline uint8_t sz16(uint32_t res) {
  return static_cast<uint8_t>(((res >> 8) & kFlagS) | ((res & 0xFFFF) == 0 ? kFlagZ : 0));
}

Z80_HOT_INLINE inline uint16_t adc16(CpuState& c, uint16_t a, uint16_t b) {
  const unsigned cin = c.flags & kFlagC;
  const uint32_t res = static_cast<uint32_t>(a) + b + cin;
  c.flags = static_cast<uint8_t>(sz16(res) | half16(a, b, res) |
                                 ((((res ^ a) & ~(a ^ b)) & 0x8000) >> 13) | (res >> 16));
  return static_cast<uint16_t>(res);
}

Z80_HOT_INLINE inline uint16_t sbc16(CpuState& c, uint16_t a, uint16_t b) {
  const unsigned cin = c.flags & kFlagC;
  const uint32_t res = static_cast<uint32_t>(a - b - cin);
  c.flags = static_cast<uint8_t>(sz16(res) | half16(a, b, res) |
                                 ((((res ^ a) & ~(res ^ b)) & 0x8000) >> 13) | kFlagN |
                                 ((res >> 16) & kFlagC));
  return static_cast<uint16_t>(res);
}

// CB rotates and shifts by the opcode's field (6, SLL, never reaches here).
Z80_HOT_INLINE inline uint8_t rotate(CpuState& c, int op, uint8_t v) {
  unsigned res = 0, out = 0;
  switch (op) {
    case 0: out = v >> 7; res = (v << 1) | out; break;             // RLC
    case 1: out = v & 1; res = (v >> 1) | (out << 7); break;       // RRC
    case 2: out = v >> 7; res = (v << 1) | (c.flags & kFlagC); break;        // RL
    case 3: out = v & 1; res = (v >> 1) | ((c.flags & kFlagC) << 7); break;  // RR
    case 4: out = v >> 7; res = v << 1; break;                     // SLA
    case 5: out = v & 1; res = (v >> 1) | (v & 0x80); break;       // SRA
    default: out = v & 1; res = v >> 1; break;                     // SRL
  }
  const uint8_t r8 = static_cast<uint8_t>(res);
  c.flags = static_cast<uint8_t>(c.szp[r8] | out);
  return r8;
}

// BIT keeps S, P/V and C.
Z80_HOT_INLINE inline void bit(CpuState& c, int b, uint8_t v) {
  c.flags = static_cast<uint8_t>((c.flags & (kFlagS | kFlagPV | kFlagC)) | kFlagH |
                                 ((v & (1 << b)) ? 0 : kFlagZ));
}

// After an addition the correction follows A and H, C is set with 0x60;
// after a subtraction it follows C and H alone and C stays. H after a
// subtraction keeps the published rule: it stays set only while A's low
// nibble is at most 5.
Z80_HOT_INLINE inline void daa(CpuState& c) {
  const uint8_t a = c.r[kA];
  const int lo = a & 15, hi = a >> 4;
  const bool fh = c.flag(kFlagH), fn = c.flag(kFlagN);
  bool fc = c.flag(kFlagC);
  uint8_t corr = 0;
  bool h;
  if (!fn) {
    if (fh || lo > 9) corr = 0x06;
    if (fc || hi > 9 || (lo > 9 && hi == 9)) {
      corr += 0x60;
      fc = true;
    }
    h = ((corr & 15) + lo) > 15;
  } else {
    if (fc && fh) corr = 0x9A;
    else if (fc) corr = 0xA0;
    else if (fh) corr = 0xFA;
    h = fh && lo <= 5;
  }
  const uint8_t res = static_cast<uint8_t>(a + corr);
  c.r[kA] = res;
  c.flags = static_cast<uint8_t>(c.szp[res] | (h ? kFlagH : 0) | (fn ? kFlagN : 0) |
                                 (fc ? kFlagC : 0));
}

}  // namespace alu
}  // namespace rimz80
