#include "linker/driver/checksum_requests.h"

namespace linker {

bool checksum_commands_exist() { return false; }

}  // namespace linker
