// An 18-slot host table for unit tests of the assembler core: console text
// is collected, the exit slot throws the status, files are real files.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/tool_host.h"
#include "tests/support/scratch/scratch_directory.h"
#include "tests/support/scratch/test_files.h"

namespace assembler_test {

struct TestExit {
  int status;
};

struct TestHost {
  std::string console;           // everything written to the console
  std::vector<int> exits;        // statuses given to the exit slot
  int allocations = 0;
  int console_reads = 0;         // getc on the console
  bool fail_allocations = false;
  bool fail_fclose = false;      // fclose reports an error (lost data)
  std::vector<std::string> removed;
  std::vector<std::string> opened;
};

// Installs the table into the core's host table and returns the state it
// records into; the previous state is discarded.
TestHost& install_test_host();
TestHost& test_host();
tool_host_table test_host_table();

// Runs the assembler's main routine with the words (argv[0] added) and
// returns the exit status.
int run_assembler(const std::vector<std::string>& words);

// A fresh directory for the test's files, removed when the test ends; the
// working directory moves there.
inline std::string enter_scratch_directory() { return test_support::enter_scratch_directory("asm_test"); }
using test_support::file_exists;
using test_support::write_file;

}  // namespace assembler_test
