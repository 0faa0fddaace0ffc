// The mnemonic and directive names of the simulator's assembly window, by
// number. The disassembler prints them; the one-line assembler looks its data
// directives up here too (numbers kFirstDirective to kLastDirective), so the
// two always agree on the spelling.
#pragma once

#include <cstdint>

namespace rimz80::disasm {

namespace mn {
enum : uint8_t {
  UNKNOWN, ADC, ADD, AND, BIT, CALL, CCF, CP, CPD, CPDR, CPI, CPIR, CPL, DAA, DEC,
  DI, DJNZ, EI, EX, EXX, HALT, IM, IN, INC, IND, INDR, INI, INIR, IN0, JP, JR,
  LD, LDD, LDDR, LDI, LDIR, MLT, NEG, NOP, OR, OTDM, OTDMR, OTDR, OTIM, OTIMR,
  OTIR, OUT, OUTD, OUTI, OUT0, POP, PUSH, RES, RET, RETI, RETN, RL, RLA, RLC,
  RLCA, RLD, RR, RRA, RRC, RRCA, RRD, RST, SBC, SCF, SET, SLA, SLP, SRA, SRL,
  SUB, TST, TSTIO, XOR, DEFB, DEFW, DEFD, DEFL, DEFS, DEFM, END,
};
}  // namespace mn

inline constexpr const char* kMnemonicNames[] = {
    "???",  "ADC",   "ADD",  "AND",   "BIT",  "CALL", "CCF",  "CP",    "CPD",  "CPDR",
    "CPI",  "CPIR",  "CPL",  "DAA",   "DEC",  "DI",   "DJNZ", "EI",    "EX",   "EXX",
    "HALT", "IM",    "IN",   "INC",   "IND",  "INDR", "INI",  "INIR",  "IN0",  "JP",
    "JR",   "LD",    "LDD",  "LDDR",  "LDI",  "LDIR", "MLT",  "NEG",   "NOP",  "OR",
    "OTDM", "OTDMR", "OTDR", "OTIM",  "OTIMR", "OTIR", "OUT", "OUTD",  "OUTI", "OUT0",
    "POP",  "PUSH",  "RES",  "RET",   "RETI", "RETN", "RL",   "RLA",   "RLC",  "RLCA",
    "RLD",  "RR",    "RRA",  "RRC",   "RRCA", "RRD",  "RST",  "SBC",   "SCF",  "SET",
    "SLA",  "SLP",   "SRA",  "SRL",   "SUB",  "TST",  "TSTIO", "XOR",  "DEFB", "DEFW",
    "DEFD", "DEFL",  "DEFS", "DEFM",  "END",
};

constexpr int kMnemonicCount = sizeof kMnemonicNames / sizeof kMnemonicNames[0];
static_assert(kMnemonicCount == 85);
static_assert(mn::END == 84);

// The seven directives the one-line assembler recognises.
constexpr int kFirstDirective = mn::DEFB;  // 78
constexpr int kLastDirective = mn::END;    // 84
static_assert(kFirstDirective == 78);

}  // namespace rimz80::disasm
