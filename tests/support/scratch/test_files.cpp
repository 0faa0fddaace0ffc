/*
 * Small helpers that move whole files between disk and strings in binary mode, with relative names
 * taken from the current working directory.
 */
#include "tests/support/scratch/test_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace test_support {

void write_file(const std::string& name, const std::string& text) {
  const std::filesystem::path path(name);
  // A bare file name has no parent, and there is then no directory to make.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(name, std::ios::binary) << text;
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  // A stream that failed to open yields no characters, so a missing file and an empty one both
  // give "".
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool file_exists(const std::string& name) { return std::filesystem::exists(name); }

}  // namespace test_support
