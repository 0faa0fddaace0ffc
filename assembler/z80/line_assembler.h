// One statement assembled at one address: the code bytes and the
// diagnostics. The tests use it, and the simulator's line assembler builds
// on it. Every call starts from a clean vocabulary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assembler::z80 {

struct LineOptions {
  int processor = 0;  // "-v": 0 Z80, 1 HD64180
  bool undocumented = false;  // "-uu"
  bool jump_optimisation = false;
};

struct LineDiagnostic {
  bool error;
  int number;
  std::string text;  // the text argument, if any
};

struct LineResult {
  std::vector<std::uint8_t> code;    // the code bytes (0 where the linker fills in)
  std::vector<std::uint8_t> object;  // the object records the bytes stand for
  std::vector<LineDiagnostic> diagnostics;
  std::int32_t size = 0;
  bool has_form = false;
  int min_cycles = 0;
  int max_cycles = 0;

  bool has_error(int number) const;
  bool has_warning(int number) const;
  int errors() const;
};

// Diagnostics still reach the bound core services; the result keeps a copy.
LineResult assemble_statement(const char* text, std::int32_t address, const LineOptions& options = {});

}  // namespace assembler::z80
