// Runs a piece of the linker with its standard output captured and its end
// of run turned into an exception, so a test sees both the exact text and
// the exit status.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "linker/driver/driver.h"
#include "linker/driver/internal_error.h"

namespace linker_test {

struct RunEnded {
  int status;
};

struct Captured {
  std::string output;
  int status = -1;  // -1: the code returned
};

inline void throw_run_ended(int status) { throw RunEnded{status}; }

inline Captured capture(const std::function<void()>& body) {
  Captured result;
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  try {
    body();
  } catch (const RunEnded& end) {
    result.status = end.status;
  }
  std::fflush(stdout);
  result.output = testing::internal::GetCapturedStdout();
  return result;
}

// Every test starts from a fresh run with the throwing end of run.
class LinkerRunTest : public testing::Test {
 protected:
  void SetUp() override {
    linker::reset_run_state();
    linker::set_fatal_exit_hook(throw_run_ended);
  }
  void TearDown() override { linker::set_fatal_exit_hook(nullptr); }
};

inline const char kFatalLine[] = "\nFatal!\a Execution terminated...\n";

}  // namespace linker_test
