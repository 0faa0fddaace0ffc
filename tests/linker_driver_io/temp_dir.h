// A fresh working directory for a test: the shared scratch-directory layer
// (removed when the test ends, kept when it failed); the working directory
// moves back when the object goes.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/scratch/scratch_directory.h"
#include "tests/support/scratch/test_files.h"

namespace linker_io_test {

class TempDir {
 public:
  TempDir() : old_(std::filesystem::current_path()), path_(test_support::enter_scratch_directory("tovik_io")) {}
  ~TempDir() { std::filesystem::current_path(old_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

  void write(const std::string& name, const std::string& text) const { test_support::write_file(name, text); }
  static std::string read(const std::string& name) { return test_support::read_file(name); }

 private:
  std::filesystem::path old_;
  std::string path_;
};

}  // namespace linker_io_test
