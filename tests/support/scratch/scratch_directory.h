// Fresh directories for a test's files. Each one is removed when the test
// that made it ends, or kept and its path printed on the error stream when
// that test failed, so that the files of a failure can be looked at.
// Directories made outside a test go when the program ends.
#pragma once

#include <string>

namespace test_support {

// Makes an empty directory "<tag>_<process>_<n>" in the temporary directory
// and returns its path.
std::string make_scratch_directory(const std::string& tag);

// The same, and the working directory moves there; it moves back to where
// it was before the first such call when the directory is removed.
std::string enter_scratch_directory(const std::string& tag);

}  // namespace test_support
