// The processor and format tables are not part of the linker yet, so both
// lists are empty.
#include "linker/driver/available_lists.h"

namespace linker {

std::string list_available_cpus() { return std::string(); }
std::string list_available_formats() { return std::string(); }

}  // namespace linker
