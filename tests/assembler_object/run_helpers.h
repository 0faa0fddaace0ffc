// Runs of the console assembler in a scratch directory, for the object
// and listing checks.
#pragma once

#include <string>
#include <vector>

#include "tests/support/scratch/test_files.h"
#include "tests/support_r01/r01_reader.h"

namespace object_test {

struct Run {
  int status = -1;
  std::string console;
  std::string dir;
};

// Writes t.s01 (lines joined with '\n', a final '\n' added) into a fresh
// directory, removed when the test ends, and runs qelz80 there with the
// options and "t.s01".
Run assemble(const std::vector<std::string>& lines, const std::string& options);

using test_support::read_file;
// The object of the run, read back.
r01::File object_of(const Run& run, const char* name = "t.r01");
// The records of the first module as hex lines.
std::vector<std::string> record_lines(const r01::File& file);
bool contains_line(const std::string& text, const std::string& line);

}  // namespace object_test
