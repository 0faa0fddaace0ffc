// Runs assembler drivers of the run-time library in the simulator: each
// case loads every register (the inputs and markers elsewhere), calls a
// routine and prints the registers, flags and SP as it returned, and any
// memory the case names, through ?C_PUTCHAR.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace c_runtime {

struct Regs {
  std::uint16_t af = 0, bc = 0, de = 0, hl = 0, ix = 0, iy = 0;
  std::uint16_t af2 = 0, bc2 = 0, de2 = 0, hl2 = 0;
};

struct MemoryDump {
  std::uint16_t address;
  int length;
};

struct Case {
  std::string routine;                 // the CALL's target
  Regs in;
  std::vector<std::uint16_t> pushed;   // words pushed before the call, in order
  std::vector<std::string> before;     // assembler lines ahead of the register loads
  std::vector<std::string> after_call; // lines right behind the CALL (in-line data)
  std::vector<MemoryDump> memory;      // printed after the registers
  std::string call = "CALL";           // or RST 10H and the like, with `routine` empty
  std::vector<std::string> externs;    // further symbols the lines use
  std::vector<std::string> after_dump; // lines between the case's dump and its memory dumps
  bool caller_removes = false;         // the pushed words stay for the driver to remove (C calls)
};

// In `before` and `after_call`, "@K" stands for the case's number, so that
// labels and tags of a case are its own: a dump whose tag is
// 8000H + @K * 256 + j is the case's dump number j.


struct Dump {
  std::uint16_t tag = 0;  // the case's number, or 8000H + number * 256 + j
  std::uint16_t sp = 0;
  Regs regs;
};

// A case's first dump is the one checked against its contract: the case's
// own after the call, or for a switch the one at the label it reached.
struct Result {
  bool ran = false;
  std::uint16_t sp = 0;  // SP as the routine left it
  Regs out;
  std::uint16_t tag = 0;
  std::vector<Dump> dumps;  // every dump of the case, in order
  std::vector<std::vector<std::uint8_t>> memory;
};

struct Variant {
  const char* library;  // "clz80l.r01" ...
  const char* startup;  // "cstartup.r01" or "cstartup64.r01"
  const char* board;    // "lnkz80.xcl" ...
  bool hd64180;
};

inline constexpr Variant kVariants[] = {
    {"clz80l.r01", "cstartup.r01", "lnkz80.xcl", false},
    {"clz80b.r01", "cstartup.r01", "lnkz80b.xcl", false},
    {"cl64180l.r01", "cstartup64.r01", "lnk64.xcl", true},
    {"cl64180b.r01", "cstartup64.r01", "lnk64b.xcl", true},
};

// Assembles, links and runs the cases; `log` receives the tools' output
// when something fails. One Result per case, in order; a case whose dump
// is missing has `ran` false.
std::vector<Result> run_cases(const std::vector<Case>& cases, const Variant& variant, std::string& log);

// Assembles a whole driver source and links it with the variant's
// start-up and library; the linker's exit status, its messages in `log`.
int link_driver(const std::string& source, const Variant& variant, std::string& log);

// Runs a whole driver program (its own main) and returns the T-states the
// simulator counted up to ?C_EXIT, or -1.
long long run_cycles(const std::vector<std::string>& main_lines, const Variant& variant, std::string& log);

// The in-line byte count of a routine in the simulator's table (positive:
// that many bytes; negative: a switch table kind), or 0 when it has none.
int simulator_inline_code(const std::string& routine);

}  // namespace c_runtime
