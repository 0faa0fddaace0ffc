// Arithmetic and logic with their flag rules. Every routine sets the six
// flag variables eagerly; bits 5 and 3 of F are never computed.
#pragma once

#include <array>
#include <cstdint>

#include "simulator/engine/cpu_state.h"
#include "simulator/engine/hot_inline.h"

namespace rimz80 {

// 1 when the byte has an even number of one bits.
inline constexpr std::array<uint8_t, 256> kParity = [] {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) {
    int ones = 0;
    for (int b = 0; b < 8; ++b) ones += (v >> b) & 1;
    t[v] = (ones & 1) == 0;
  }
  return t;
}();

namespace alu {

Z80_HOT_INLINE inline void logic_flags(CpuState& c, uint8_t res, bool half) {
  c.fs = res & 0x80;
  c.fz = res == 0;
  c.fh = half;
  c.fpv = kParity[res];
  c.fn = 0;
  c.fc = 0;
}

Z80_HOT_INLINE inline uint8_t add8(CpuState& c, uint8_t a, uint8_t b, int cin) {
  const unsigned res = a + b + cin;
  c.fs = res & 0x80;
  c.fz = (res & 0xFF) == 0;
  c.fh = ((a & 15) + (b & 15) + cin) & 0x10;
  c.fpv = ((res ^ a) & ~(a ^ b)) & 0x80;
  c.fn = 0;
  c.fc = res > 0xFF;
  return static_cast<uint8_t>(res);
}

Z80_HOT_INLINE inline uint8_t sub8(CpuState& c, uint8_t a, uint8_t b, int cin) {
  const unsigned res = static_cast<unsigned>(a - b - cin);
  c.fs = res & 0x80;
  c.fz = (res & 0xFF) == 0;
  c.fh = (a & 15) < (b & 15) + cin;
  c.fpv = ((res ^ a) & ~(res ^ b)) & 0x80;
  c.fn = 1;
  c.fc = a < b + cin;
  return static_cast<uint8_t>(res);
}

// The ALU group of the opcode's field: ADD ADC SUB SBC AND XOR OR CP.
Z80_HOT_INLINE inline void alu8(CpuState& c, int op, uint8_t b) {
  uint8_t& a = c.r[kA];
  switch (op) {
    case 0: a = add8(c, a, b, 0); break;
    case 1: a = add8(c, a, b, c.fc ? 1 : 0); break;
    case 2: a = sub8(c, a, b, 0); break;
    case 3: a = sub8(c, a, b, c.fc ? 1 : 0); break;
    case 4: a &= b; logic_flags(c, a, true); break;
    case 5: a ^= b; logic_flags(c, a, false); break;
    case 6: a |= b; logic_flags(c, a, false); break;
    default: sub8(c, a, b, 0); break;
  }
}

Z80_HOT_INLINE inline uint8_t inc8(CpuState& c, uint8_t v) {
  const uint8_t res = static_cast<uint8_t>(v + 1);
  c.fs = res & 0x80;
  c.fz = res == 0;
  c.fh = (v & 15) == 15;
  c.fpv = v == 0x7F;
  c.fn = 0;
  return res;
}

Z80_HOT_INLINE inline uint8_t dec8(CpuState& c, uint8_t v) {
  const uint8_t res = static_cast<uint8_t>(v - 1);
  c.fs = res & 0x80;
  c.fz = res == 0;
  c.fh = (v & 15) == 0;
  c.fpv = v == 0x80;
  c.fn = 1;
  return res;
}

Z80_HOT_INLINE inline uint16_t add16(CpuState& c, uint16_t a, uint16_t b) {
  const uint32_t res = static_cast<uint32_t>(a) + b;
  c.fh = ((a & 0xFFF) + (b & 0xFFF)) & 0x1000;
  c.fn = 0;
  c.fc = res > 0xFFFF;
  return static_cast<uint16_t>(res);
}

Z80_HOT_INLINE inline uint16_t adc16(CpuState& c, uint16_t a, uint16_t b) {
  const int cin = c.fc ? 1 : 0;
  const uint32_t res = static_cast<uint32_t>(a) + b + cin;
  c.fs = res & 0x8000;
  c.fz = (res & 0xFFFF) == 0;
  c.fh = ((a & 0xFFF) + (b & 0xFFF) + cin) & 0x1000;
  c.fpv = ((res ^ a) & ~(a ^ b)) & 0x8000;
  c.fn = 0;
  c.fc = res > 0xFFFF;
  return static_cast<uint16_t>(res);
}

Z80_HOT_INLINE inline uint16_t sbc16(CpuState& c, uint16_t a, uint16_t b) {
  const int cin = c.fc ? 1 : 0;
  const uint32_t res = static_cast<uint32_t>(a - b - cin);
  c.fs = res & 0x8000;
  c.fz = (res & 0xFFFF) == 0;
  c.fh = (a & 0xFFF) < (b & 0xFFF) + cin;
  c.fpv = ((res ^ a) & ~(res ^ b)) & 0x8000;
  c.fn = 1;
  c.fc = a < b + cin;
  return static_cast<uint16_t>(res);
}

// CB rotates and shifts by the opcode's field (6, SLL, never reaches here).
Z80_HOT_INLINE inline uint8_t rotate(CpuState& c, int op, uint8_t v) {
  unsigned res = 0, out = 0;
  switch (op) {
    case 0: out = v >> 7; res = (v << 1) | out; break;             // RLC
    case 1: out = v & 1; res = (v >> 1) | (out << 7); break;       // RRC
    case 2: out = v >> 7; res = (v << 1) | (c.fc ? 1 : 0); break;  // RL
    case 3: out = v & 1; res = (v >> 1) | (c.fc ? 0x80 : 0); break;  // RR
    case 4: out = v >> 7; res = v << 1; break;                     // SLA
    case 5: out = v & 1; res = (v >> 1) | (v & 0x80); break;       // SRA
    default: out = v & 1; res = v >> 1; break;                     // SRL
  }
  const uint8_t r8 = static_cast<uint8_t>(res);
  logic_flags(c, r8, false);
  c.fc = static_cast<uint16_t>(out);
  return r8;
}

Z80_HOT_INLINE inline void bit(CpuState& c, int b, uint8_t v) {
  c.fz = !(v & (1 << b));
  c.fh = 1;
  c.fn = 0;
}

// After an addition the correction follows A and H, C is set with 0x60;
// after a subtraction it follows C and H alone and C stays. H after a
// subtraction keeps the published rule: it stays set only while A's low
// nibble is at most 5.
Z80_HOT_INLINE inline void daa(CpuState& c) {
  const uint8_t a = c.r[kA];
  const int lo = a & 15, hi = a >> 4;
  uint8_t corr = 0;
  uint16_t h;
  if (!c.fn) {
    if (c.fh || lo > 9) corr = 0x06;
    if (c.fc || hi > 9 || (lo > 9 && hi == 9)) {
      corr += 0x60;
      c.fc = 1;
    }
    h = ((corr & 15) + lo) > 15;
  } else {
    if (c.fc && c.fh) corr = 0x9A;
    else if (c.fc) corr = 0xA0;
    else if (c.fh) corr = 0xFA;
    h = c.fh && lo <= 5;
  }
  const uint8_t res = static_cast<uint8_t>(a + corr);
  c.r[kA] = res;
  c.fs = res & 0x80;
  c.fz = res == 0;
  c.fh = h;
  c.fpv = kParity[res];
}

}  // namespace alu
}  // namespace rimz80
