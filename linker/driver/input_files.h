// The input files named on the command line, in the order they were named.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace linker {

struct InputFileRequest {
  std::string name;
  int load_mode = 1;            // 1 plain, 2 forced load, 3 conditional load
  std::uint32_t properties = 0; // 1 empty load, 4 forced root
  // The full name the file was found under (the name as given when it was
  // not found); set after parsing (resolve_input_files, files.h).
  std::string resolved_name;
};

void register_input_file(const char* name, int load_mode, std::uint32_t properties);
const std::vector<InputFileRequest>& registered_input_files();
std::vector<InputFileRequest>& mutable_input_files();
void reset_input_files();

}  // namespace linker
