// The shared test host, set up for the assembler core.
#pragma once

#include <string>
#include <vector>

#include "tests/support/host/test_host.h"
#include "tests/support/scratch/scratch_directory.h"
#include "tests/support/scratch/test_files.h"

namespace assembler_test {

using test_support::TestExit;
using test_support::TestHost;
using test_support::test_host;
using test_support::test_host_table;

// Installs the table and the assembler's default run profile.
TestHost& install_test_host();

// Runs the assembler's main routine with the words (argv[0] added) and
// returns the exit status.
int run_assembler(const std::vector<std::string>& words);

// A fresh directory for the test's files, removed when the test ends; the
// working directory moves there.
inline std::string enter_scratch_directory() { return test_support::enter_scratch_directory("asm_test"); }
using test_support::file_exists;
using test_support::write_file;

}  // namespace assembler_test
