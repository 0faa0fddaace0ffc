// Register codes, condition codes and the register sets of the instruction
// forms. A form's register mask tests bit (code - 256) of the operand.
#pragma once

#include <cstdint>

namespace assembler::z80 {

enum Register : std::uint16_t {
  kA = 256, kB = 257, kC = 258, kD = 259, kE = 260, kH = 261, kL = 262,
  kI = 263, kR = 264,
  kAF = 266, kBC = 267, kDE = 268, kHL = 269, kIX = 270, kIY = 271, kSP = 272,
  kAFAlt = 273,
  kIXL = 274, kIXH = 275, kIYL = 276, kIYH = 277,
};

inline constexpr std::uint16_t kFirstRegister = 256;
inline constexpr std::uint16_t kLastRegister = 277;

constexpr std::uint32_t bit(Register r) { return 1u << (r - kFirstRegister); }

enum Condition : std::uint16_t {
  kNZ = 0, kZ = 1, kNC = 2, kCarry = 3, kPO = 4, kPE = 5, kP = 6, kM = 7,
};

namespace sets {
inline constexpr std::uint32_t r = bit(kA) | bit(kB) | bit(kC) | bit(kD) | bit(kE) | bit(kH) | bit(kL);
inline constexpr std::uint32_t a_to_e = bit(kA) | bit(kB) | bit(kC) | bit(kD) | bit(kE);
inline constexpr std::uint32_t ss = bit(kBC) | bit(kDE) | bit(kHL) | bit(kSP);
inline constexpr std::uint32_t pp = bit(kBC) | bit(kDE) | bit(kIX) | bit(kSP);
inline constexpr std::uint32_t rr = bit(kBC) | bit(kDE) | bit(kIY) | bit(kSP);
inline constexpr std::uint32_t qq = bit(kAF) | bit(kBC) | bit(kDE) | bit(kHL);
inline constexpr std::uint32_t h = bit(kIXH) | bit(kIXL) | bit(kIYH) | bit(kIYL);
inline constexpr std::uint32_t x = bit(kIX) | bit(kIY);
inline constexpr std::uint32_t m = bit(kBC) | bit(kDE) | bit(kHL) | bit(kIX) | bit(kIY) | bit(kSP);
inline constexpr std::uint32_t air = bit(kA) | bit(kI) | bit(kR);
inline constexpr std::uint32_t bc_de_hl = bit(kBC) | bit(kDE) | bit(kHL);
inline constexpr std::uint32_t af_pair = bit(kAF) | bit(kAFAlt);
}  // namespace sets

// The 3-bit field of the 8-bit registers: B 0 ... L 5, (HL) 6, A 7; -1 for
// any other register.
constexpr int register_field(std::uint16_t code) {
  switch (code) {
    case kB: return 0;
    case kC: return 1;
    case kD: return 2;
    case kE: return 3;
    case kH: return 4;
    case kL: return 5;
    case kA: return 7;
    default: return -1;
  }
}

// Register pairs in bits 4..5; -1 for any other register.
constexpr int pair_bits(std::uint16_t code) {
  switch (code) {
    case kBC: return 0x00;
    case kDE: return 0x10;
    case kHL: case kIX: case kIY: return 0x20;
    case kSP: case kAF: return 0x30;
    default: return -1;
  }
}

// 0xDD for IX and its halves, 0xFD for IY and its halves, 0 otherwise.
constexpr int index_prefix(std::uint16_t code) {
  switch (code) {
    case kIX: case kIXH: case kIXL: return 0xDD;
    case kIY: case kIYH: case kIYL: return 0xFD;
    default: return 0;
  }
}

}  // namespace assembler::z80
