// Clock cycles per instruction in the two timing sets, written as the rows of
// the timing tables: the decoding group, the opcode bytes the row covers
// ("a-b" is a range), and the cycles in the Z80 and HD64180 sets. A pair
// {not taken, taken} serves conditional jumps, calls and returns; DJNZ counts
// "B reached 0" first; block instructions count the last (or non-repeating)
// iteration first and a repeating iteration second. HALT and SLP charge
// nothing and have no row.
//
// The per-opcode lookup tables the interpreter reads are expanded from these
// rows at compile time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rimz80 {

enum class TimingGroup : uint8_t { main, cb, ed, ed180, index, index_cb, index_undoc };
constexpr int kTimingGroups = 7;

struct TimingRow {
  TimingGroup group;
  std::string_view opcodes;
  uint8_t z80, z80_taken;
  uint8_t hd, hd_taken;
};

using G = TimingGroup;

inline constexpr TimingRow kTimingRows[] = {
    // unprefixed
    {G::main, "00", 4, 4, 3, 3},                                   // NOP
    {G::main, "01 11 21 31", 10, 10, 9, 9},                        // LD rr,nn
    {G::main, "02 12", 7, 7, 7, 7},                                // LD (BC),A  LD (DE),A
    {G::main, "0A 1A", 7, 7, 6, 6},                                // LD A,(BC)  LD A,(DE)
    {G::main, "03 13 23 33 0B 1B 2B 3B", 6, 6, 4, 4},              // INC rr, DEC rr
    {G::main, "04 0C 14 1C 24 2C 3C 05 0D 15 1D 25 2D 3D", 4, 4, 4, 4},  // INC r, DEC r
    {G::main, "34 35", 11, 11, 10, 10},                            // INC (HL), DEC (HL)
    {G::main, "06 0E 16 1E 26 2E 3E", 7, 7, 6, 6},                 // LD r,n
    {G::main, "36", 10, 10, 9, 9},                                 // LD (HL),n
    {G::main, "07 0F 17 1F", 4, 4, 3, 3},                          // RLCA RRCA RLA RRA
    {G::main, "08", 4, 4, 4, 4},                                   // EX AF,AF'
    {G::main, "09 19 29 39", 11, 11, 7, 7},                        // ADD HL,rr
    {G::main, "10", 8, 13, 7, 9},                                  // DJNZ e
    {G::main, "18", 12, 12, 8, 8},                                 // JR e
    {G::main, "20 28 30 38", 7, 12, 6, 8},                         // JR cc,e
    {G::main, "22", 16, 16, 16, 16},                               // LD (nn),HL
    {G::main, "2A", 16, 16, 15, 15},                               // LD HL,(nn)
    {G::main, "32", 13, 13, 13, 13},                               // LD (nn),A
    {G::main, "3A", 13, 13, 12, 12},                               // LD A,(nn)
    {G::main, "27", 4, 4, 4, 4},                                   // DAA
    {G::main, "2F 37 3F", 4, 4, 3, 3},                             // CPL SCF CCF
    {G::main, "40-45 47-4D 4F 50-55 57-5D 5F 60-65 67-6D 6F 78-7D 7F", 4, 4, 4, 4},  // LD r,r'
    {G::main, "46 4E 56 5E 66 6E 7E", 7, 7, 6, 6},                 // LD r,(HL)
    {G::main, "70-75 77", 7, 7, 7, 7},                             // LD (HL),r
    {G::main, "80-85 87-8D 8F 90-95 97-9D 9F A0-A5 A7-AD AF B0-B5 B7-BD BF", 4, 4, 4, 4},
    {G::main, "86 8E 96 9E A6 AE B6 BE", 7, 7, 6, 6},              // ALU A,(HL)
    {G::main, "C6 CE D6 DE E6 EE F6 FE", 7, 7, 6, 6},              // ALU A,n
    {G::main, "C0 C8 D0 D8 E0 E8 F0 F8", 5, 11, 5, 10},            // RET cc
    {G::main, "C1 D1 E1 F1", 10, 10, 9, 9},                        // POP qq
    {G::main, "C2 CA D2 DA E2 EA F2 FA", 10, 10, 6, 9},            // JP cc,nn
    {G::main, "C3", 10, 10, 9, 9},                                 // JP nn
    {G::main, "C4 CC D4 DC E4 EC F4 FC", 10, 17, 6, 16},           // CALL cc,nn
    {G::main, "C5 D5 E5 F5", 11, 11, 11, 11},                      // PUSH qq
    {G::main, "C7 CF D7 DF E7 EF F7 FF", 11, 11, 11, 11},          // RST p
    {G::main, "C9", 10, 10, 9, 9},                                 // RET
    {G::main, "CD", 17, 17, 16, 16},                               // CALL nn
    {G::main, "D3", 11, 11, 10, 10},                               // OUT (n),A
    {G::main, "D9", 4, 4, 3, 3},                                   // EXX
    {G::main, "DB", 11, 11, 9, 9},                                 // IN A,(n)
    {G::main, "E3", 19, 19, 16, 16},                               // EX (SP),HL
    {G::main, "E9", 4, 4, 3, 3},                                   // JP (HL)
    {G::main, "EB", 4, 4, 3, 3},                                   // EX DE,HL
    {G::main, "F3 FB", 4, 4, 3, 3},                                // DI, EI
    {G::main, "F9", 6, 6, 4, 4},                                   // LD SP,HL

    // CB prefix (prefix included)
    {G::cb, "00-05 07-0D 0F 10-15 17-1D 1F 20-25 27-2D 2F 38-3D 3F", 8, 8, 7, 7},  // rot r
    {G::cb, "06 0E 16 1E 26 2E 3E", 15, 15, 13, 13},               // rotate/shift (HL)
    {G::cb, "40-45 47-4D 4F 50-55 57-5D 5F 60-65 67-6D 6F 70-75 77-7D 7F", 8, 8, 6, 6},
    {G::cb, "46 4E 56 5E 66 6E 76 7E", 12, 12, 9, 9},              // BIT b,(HL)
    {G::cb, "80-85 87-8D 8F 90-95 97-9D 9F A0-A5 A7-AD AF B0-B5 B7-BD BF", 8, 8, 7, 7},
    {G::cb, "C0-C5 C7-CD CF D0-D5 D7-DD DF E0-E5 E7-ED EF F0-F5 F7-FD FF", 8, 8, 7, 7},
    {G::cb, "86 8E 96 9E A6 AE B6 BE C6 CE D6 DE E6 EE F6 FE", 15, 15, 13, 13},

    // ED prefix, both processors
    {G::ed, "40 48 50 58 60 68 78 70", 12, 12, 9, 9},              // IN r,(C), IN (C)
    {G::ed, "41 49 51 59 61 69 79", 12, 12, 10, 10},               // OUT (C),r
    {G::ed, "42 52 62 72 4A 5A 6A 7A", 15, 15, 10, 10},            // SBC/ADC HL,rr
    {G::ed, "43 53 63 73", 20, 20, 19, 19},                        // LD (nn),rr
    {G::ed, "4B 5B 6B 7B", 20, 20, 18, 18},                        // LD rr,(nn)
    {G::ed, "44", 8, 8, 6, 6},                                     // NEG
    {G::ed, "45 4D", 14, 14, 12, 12},                              // RETN, RETI
    {G::ed, "46 56 5E", 8, 8, 6, 6},                               // IM 0/1/2
    {G::ed, "47 4F 57 5F", 9, 9, 6, 6},                            // LD I,A ... LD A,R
    {G::ed, "67 6F", 18, 18, 16, 16},                              // RRD, RLD
    {G::ed, "A0-A3 A8-AB", 16, 16, 12, 12},                        // LDI ... OUTD
    {G::ed, "B0-B3 B8-BB", 16, 21, 12, 14},                        // LDIR ... OTDR

    // ED prefix, HD64180 only (the Z80 columns are never used)
    {G::ed180, "00 08 10 18 20 28 38 30", 0, 0, 12, 12},           // IN0 r,(n), IN0 (n)
    {G::ed180, "01 09 11 19 21 29 39", 0, 0, 13, 13},              // OUT0 (n),r
    {G::ed180, "04 0C 14 1C 24 2C 3C", 0, 0, 7, 7},                // TST r
    {G::ed180, "34", 0, 0, 10, 10},                                // TST (HL)
    {G::ed180, "64", 0, 0, 9, 9},                                  // TST n
    {G::ed180, "74", 0, 0, 12, 12},                                // TSTIO n
    {G::ed180, "4C 5C 6C 7C", 0, 0, 17, 17},                       // MLT rr
    {G::ed180, "83 8B", 0, 0, 14, 14},                             // OTIM, OTDM
    {G::ed180, "93 9B", 0, 0, 14, 16},                             // OTIMR, OTDMR

    // DD / FD prefix (prefix included)
    {G::index, "09 19 29 39", 15, 15, 10, 10},                     // ADD IX,rr
    {G::index, "21", 14, 14, 12, 12},                              // LD IX,nn
    {G::index, "22", 20, 20, 19, 19},                              // LD (nn),IX
    {G::index, "2A", 20, 20, 18, 18},                              // LD IX,(nn)
    {G::index, "23 2B", 10, 10, 7, 7},                             // INC IX, DEC IX
    {G::index, "34 35", 23, 23, 18, 18},                           // INC/DEC (IX+d)
    {G::index, "36", 19, 19, 15, 15},                              // LD (IX+d),n
    {G::index, "46 4E 56 5E 66 6E 7E", 19, 19, 14, 14},            // LD r,(IX+d)
    {G::index, "70-75 77", 19, 19, 15, 15},                        // LD (IX+d),r
    {G::index, "86 8E 96 9E A6 AE B6 BE", 19, 19, 14, 14},         // ALU A,(IX+d)
    {G::index, "E1", 14, 14, 12, 12},                              // POP IX
    {G::index, "E3", 23, 23, 19, 19},                              // EX (SP),IX
    {G::index, "E5", 15, 15, 14, 14},                              // PUSH IX
    {G::index, "E9", 8, 8, 6, 6},                                  // JP (IX)
    {G::index, "F9", 10, 10, 7, 7},                                // LD SP,IX

    // DD CB d op / FD CB d op, by the operation byte
    {G::index_cb, "06 0E 16 1E 26 2E 3E", 23, 23, 19, 19},         // rotate/shift (IX+d)
    {G::index_cb, "46 4E 56 5E 66 6E 76 7E", 20, 20, 15, 15},      // BIT b,(IX+d)
    {G::index_cb, "86 8E 96 9E A6 AE B6 BE C6 CE D6 DE E6 EE F6 FE", 23, 23, 19, 19},

    // undocumented index halves ("-uu")
    {G::index_undoc, "24 25 2C 2D", 8, 8, 8, 8},                   // INC/DEC IXH, IXL
    {G::index_undoc, "26 2E", 11, 11, 11, 11},                     // LD IXH,n  LD IXL,n
    {G::index_undoc, "44 45 4C 4D 54 55 5C 5D 7C 7D", 8, 8, 8, 8}, // LD r,IXH/IXL
    {G::index_undoc, "60-63 67 68-6B 6F", 8, 8, 8, 8},             // LD IXH/IXL,r
    {G::index_undoc, "64 65 6C 6D", 8, 8, 8, 8},                   // LD IXH/IXL,IXH/IXL
    {G::index_undoc, "84 85 8C 8D 94 95 9C 9D A4 A5 AC AD B4 B5 BC BD", 8, 8, 8, 8},
};

// Cycles of one opcode: {condition false or last iteration, taken or repeating}.
struct Cycles {
  uint8_t lo;
  uint8_t hi;
};

constexpr uint8_t kNoTiming = 0xFF;

struct TimingSet {
  std::array<std::array<Cycles, 256>, kTimingGroups> group;
  constexpr const std::array<Cycles, 256>& operator[](TimingGroup g) const {
    return group[static_cast<int>(g)];
  }
};

namespace timing_detail {

constexpr int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Calls f(opcode) for every opcode of a row's text.
template <class F>
constexpr void for_each_opcode(std::string_view text, F f) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const int first = hex_digit(text[i]) * 16 + hex_digit(text[i + 1]);
    int last = first;
    i += 2;
    if (i < text.size() && text[i] == '-') {
      last = hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]);
      i += 3;
    }
    for (int op = first; op <= last; ++op) f(op);
  }
}

constexpr TimingSet expand(bool hd64180) {
  TimingSet set{};
  for (auto& g : set.group)
    for (auto& c : g) c = {kNoTiming, kNoTiming};
  for (const TimingRow& row : kTimingRows) {
    auto& g = set.group[static_cast<int>(row.group)];
    const Cycles c = hd64180 ? Cycles{row.hd, row.hd_taken} : Cycles{row.z80, row.z80_taken};
    for_each_opcode(row.opcodes, [&](int op) { g[op] = c; });
  }
  return set;
}

}  // namespace timing_detail

inline constexpr TimingSet kZ80Timing = timing_detail::expand(false);
inline constexpr TimingSet kHd64180Timing = timing_detail::expand(true);

}  // namespace rimz80
