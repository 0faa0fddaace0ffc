// Whole-file reads and writes for tests, in bytes (no text conversion).
#pragma once

#include <string>

namespace test_support {

// Writes the text to the file, making its parent directories first.
void write_file(const std::string& name, const std::string& text);
// The file's bytes, or "" when it cannot be read.
std::string read_file(const std::string& name);
bool file_exists(const std::string& name);

}  // namespace test_support
