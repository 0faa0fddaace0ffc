// Names laid out in columns for the lists that errors print (available
// processors, available output formats).
#pragma once

#include <string>
#include <vector>

namespace linker {

// Sorted byte-wise; each column as wide as the longest name (at least 4)
// plus 2; as many columns as fit in 70; each line begins "\n    "; a final
// "\n" ends the text.
std::string list_in_columns(std::vector<std::string> names);

}  // namespace linker
