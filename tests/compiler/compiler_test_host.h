// An 18-slot host table for unit tests of the compiler core: console text
// and host messages are collected, the exit slot throws the status, files
// are real files in a scratch directory of the test's own.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/tool_host.h"
#include "tests/support/scratch/scratch_directory.h"
#include "tests/support/scratch/test_files.h"

namespace compiler_test {

struct TestExit {
  int status;
};

struct TestHost {
  std::string console;            // console text; host messages as "<message kind>text\n"
  std::vector<int> exits;         // statuses given to the exit slot
  std::vector<int> counts;        // error count after each counts call
  int console_reads = 0;
  int fail_allocations_after = -1;  // allocations allowed before all fail; -1 none fail
  int allocations = 0;
  bool fail_fclose = false;       // fclose of a written file reports lost data
  std::vector<std::string> removed;
};

// Installs the table and the library's run profile; the previous state is
// discarded.
TestHost& install_test_host();
TestHost& test_host();

// Runs gp_handler with the words (argv[0] added) and returns the status
// given to the exit slot.
int run_compiler(const std::vector<std::string>& words);

// A fresh directory for the test's files, removed when the test ends; the
// working directory moves there.
inline std::string enter_scratch_directory() { return test_support::enter_scratch_directory("ucx_test"); }
using test_support::file_exists;
using test_support::read_file;
using test_support::write_file;

}  // namespace compiler_test
