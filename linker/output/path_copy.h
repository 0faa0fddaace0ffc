// The file name that "-o" keeps for the debug output and the default
// output name: the name rebuilt as its parent directory joined with its last
// element.
#pragma once

#include <string>

namespace linker {

// The given text itself when the rebuilt path is empty.
std::string normalize_path_copy(const std::string& text);

}  // namespace linker
