// Runs option words through a fresh option table, as the driver does up to
// its apply passes, with standard output captured and the end of a run
// turned into an exception: a test sees the exact messages, the exit status
// and the records the handlers made.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "linker/driver/argument_list.h"
#include "linker/driver/driver.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/option_table.h"
#include "linker/input/object_records.h"
#include "linker/input/string_table.h"

namespace placement_options_test {

struct RunEnded {
  int status;
};

struct Captured {
  std::string output;
  int status = -1;  // -1: the handlers returned
};

inline void throw_run_ended(int status) { throw RunEnded{status}; }

inline const char kFatalLine[] = "\nFatal!\a Execution terminated...\n";

class OptionRunTest : public testing::Test {
 protected:
  void SetUp() override {
    linker::reset_run_state();
    linker::reset_object_records();
    linker::init_string_table();
    linker::set_fatal_exit_hook(throw_run_ended);
  }
  void TearDown() override { linker::set_fatal_exit_hook(nullptr); }

  static Captured capture(const std::function<void()>& body) {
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

  // "tovik x.r01" and the words: parsed, then both apply passes.
  Captured run(std::vector<std::string> words) {
    words.insert(words.begin(), {"tovik", "x.r01"});
    table_ = std::make_unique<linker::OptionTable>();
    return capture([&] {
      table_->parse(linker::argument_list_from_words(words));
      table_->apply_passes();
    });
  }

  // A run that must end with exit 3 and exactly this output.
  void expect_stop(std::vector<std::string> words, const std::string& output) {
    Captured result = run(words);
    EXPECT_EQ(result.status, 3) << words.back();
    EXPECT_EQ(result.output, output) << words.back();
  }

  std::unique_ptr<linker::OptionTable> table_;
};

}  // namespace placement_options_test
