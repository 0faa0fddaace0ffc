/*
 * Wraps the shared test-support host for the compiler tests: installing it also resets the run
 * profile, and run_compiler runs gp_handler through it.
 */
#include "compiler_test_host.h"

#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/run_profile.h"

namespace compiler_test {

TestHost& install_test_host() {
  TestHost& host = test_support::install_test_host();
  compiler::set_run_profile(compiler::RunProfile{});
  return host;
}

int run_compiler(const std::vector<std::string>& words) {
  return test_support::run_tool_main(compiler::gp_handler, "ucxz80", words);
}

}  // namespace compiler_test
