// A fresh compile run over the fake front end, and the internal error a
// call ends with.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "compiler/codegen/driver.h"
#include "fake_front_end.h"

namespace codegen_test {

class CodegenRun : public ::testing::Test {
 protected:
  void SetUp() override { start(3); }
  void start(int level, int model = 0) {
    codegen::begin_codegen_run();
    harness::reset_fake_front_end();
    harness::recorder().words.opt_level = level;
    harness::recorder().words.memory_model = model;
    codegen::init_target_P00();
  }
  template <typename F>
  std::string failure(F f) {
    try {
      f();
    } catch (const harness::InternalError& e) {
      return e.function + ": " + e.diagnostic + " " + std::to_string(e.p0);
    }
    return "no error";
  }
  std::string output() {
    std::string s;
    for (const auto& l : harness::recorder().lines) s += harness::format_line(l) + "\n";
    return s;
  }
};

}  // namespace codegen_test
