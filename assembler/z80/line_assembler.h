// One statement assembled at one address: the code bytes and the
// diagnostics. The tests use it, and the simulator's line assembler builds
// on it. Every call starts from a clean vocabulary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assembler::z80 {

// What the caller knows of a name the line itself does not define: a label
// of an earlier line, a symbol of the loaded program, or nothing.
struct LineSymbol {
  enum Kind { unknown, line_label, program_symbol, register_variable };
  Kind kind = unknown;
  std::int32_t value = 0;
};
using LineSymbolLookup = LineSymbol (*)(const char* name);

struct LineOptions {
  int processor = 0;  // "-v": 0 Z80, 1 HD64180
  bool undocumented = false;  // "-uu"
  bool jump_optimisation = false;
  // With a look-up the statement is one of a series: names of earlier lines
  // and of the program are asked for, a label of an earlier line in the
  // label field is error 42, and a name nobody defines is error 54.
  LineSymbolLookup symbols = nullptr;
};

struct LineDiagnostic {
  bool error;
  int number;
  std::string text;  // the text argument, if any
  std::int32_t argument = 0;  // the number argument at the time of the report
};

struct LineResult {
  std::vector<std::uint8_t> code;    // the code bytes (0 where the linker fills in)
  std::vector<std::uint8_t> object;  // the object records the bytes stand for
  std::vector<LineDiagnostic> diagnostics;
  std::int32_t size = 0;
  bool has_form = false;
  int min_cycles = 0;
  int max_cycles = 0;
  // The name of the label field and its value, when the line defines one.
  std::string label;
  std::int32_t label_value = 0;

  bool has_error(int number) const;
  bool has_warning(int number) const;
  int errors() const;
};

// Diagnostics still reach the bound core services; the result keeps a copy.
LineResult assemble_statement(const char* text, std::int32_t address, const LineOptions& options = {});

}  // namespace assembler::z80
