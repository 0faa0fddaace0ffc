/*
 * Puts the default run profile back with each newly installed host, so settings from one test
 * don't reach the next.
 */
#include "test_host.h"

#include "assembler/run.h"
#include "assembler/run_profile.h"

namespace assembler_test {

TestHost& install_test_host() {
  TestHost& host = test_support::install_test_host();
  assembler::set_run_profile(assembler::RunProfile{});
  return host;
}

int run_assembler(const std::vector<std::string>& words) {
  return test_support::run_tool_main(assembler::assembler_main_A01, "qelz80", words);
}

}  // namespace assembler_test
