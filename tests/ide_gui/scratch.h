// A fresh directory per test, removed when the test ends (kept when it
// failed): the shared scratch-directory layer under its GUI tests' name.
#pragma once

#include <string>

#include "tests/support/scratch/scratch_directory.h"

class ScratchDirectory {
 public:
  ScratchDirectory() : path_(test_support::make_scratch_directory("ide_gui")) {}
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};
