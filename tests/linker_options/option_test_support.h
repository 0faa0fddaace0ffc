// Runs pieces of the linker with standard output captured and the end of a
// run turned into an exception, so a test sees the exact text, the status
// and the number of the error that stopped the run.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "linker/driver/argument_list.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/driver.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/option_table.h"

namespace options_test {

struct RunEnded {
  int status;
};

struct Captured {
  std::string output;
  int status = -1;  // -1: the code returned
  // The number of the first "Error[eN]" line, or -1.
  int error() const {
    const std::size_t at = output.find("Error[e");
    return at == std::string::npos ? -1 : std::stoi(output.substr(at + 7));
  }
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

inline const char kFatalLine[] = "\nFatal!\a Execution terminated...\n";

class LinkerTest : public testing::Test {
 protected:
  void SetUp() override {
    linker::reset_run_state();
    linker::set_fatal_exit_hook(throw_run_ended);
  }
  void TearDown() override { linker::set_fatal_exit_hook(nullptr); }

  // A new run: every setting back to its start.
  void restart() { linker::reset_run_state(); }

  // Parses the words (an input file is added) with a new option table and
  // applies both option passes, as the driver's pre-loader does.
  Captured run_options(std::vector<std::string> words) {
    words.insert(words.begin(), {"tovik", "x.r01"});
    table_ = std::make_unique<linker::OptionTable>();
    return capture([&] {
      table_->parse(linker::argument_list_from_words(words));
      table_->apply_passes();
    });
  }

  std::unique_ptr<linker::OptionTable> table_;
};

}  // namespace options_test
