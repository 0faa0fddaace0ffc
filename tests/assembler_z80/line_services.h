// Core services for tests of single statements: memory from the C heap
// (counted), internal errors kept, a fatal stop that throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assembler/z80/line_assembler.h"

namespace z80_test {

struct FatalStop {};

struct Services {
  std::size_t allocated = 0;
  std::vector<std::string> internal_errors;
  int user_errors = 0;
  int user_warnings = 0;
};

Services& services();
// Binds the test services and forgets what earlier tests recorded.
void bind_test_services();

std::string hex(const std::vector<std::uint8_t>& bytes);

assembler::z80::LineResult line(const char* text, std::int32_t address = 0,
                                assembler::z80::LineOptions options = {});

}  // namespace z80_test
