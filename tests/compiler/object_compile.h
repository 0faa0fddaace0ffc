// Compiles a source in a scratch directory through the whole run and gives
// what it left: status, console text, the object read record by record and
// the assembler output.
#pragma once

#include <string>
#include <vector>

#include "tests/support_r01/r01_reader.h"

namespace compiler_test {

struct Compiled {
  int status = -1;
  std::string console;
  bool object_exists = false;
  std::vector<std::uint8_t> bytes;
  r01::File object;
  bool asm_exists = false;
  std::string assembler;  // the .s01 text
};

// The source is prog.c; the options come before it. The clock and the time
// zone are fixed, so the header date is 5 March 2024.
// With fail_fclose the host's fclose of a written file reports lost data.
Compiled compile_program(const std::string& source, const std::vector<std::string>& options = {},
                         bool fail_fclose = false);

// The records of the single module, without the header's date.
std::vector<std::string> record_texts(const r01::File& file);

}  // namespace compiler_test
