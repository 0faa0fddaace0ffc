// An 18-slot host table for unit tests of a tool's core: console text and
// host messages are collected, the exit slot throws the status, files are
// real files (in a scratch directory of the test's own).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/tool_host.h"

namespace test_support {

struct TestExit {
  int status;
};

struct TestHost {
  std::string console;              // console text; host messages as "<message kind>text\n"
  std::vector<int> exits;           // statuses given to the exit slot
  std::vector<int> counts;          // error count after each counts call
  int console_reads = 0;            // getc on the console
  int fail_allocations_after = -1;  // allocations allowed before all fail; -1 none fail
  int allocations = 0;
  bool fail_fclose = false;         // fclose of a written file reports lost data
  std::vector<std::string> removed;
};

// Installs the table into the core's host table and returns the state it
// records into; the previous state and the blocks of the previous run go.
TestHost& install_test_host();
TestHost& test_host();
tool_host_table test_host_table();

using ToolMain = int (*)(int argc, char** argv);

// Runs a tool's main routine with the words (`program` as argv[0]) and
// returns the status given to the exit slot, -1 if it returned instead.
int run_tool_main(ToolMain tool_main, const char* program, const std::vector<std::string>& words);

}  // namespace test_support
