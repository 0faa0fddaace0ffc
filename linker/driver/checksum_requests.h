// Whether "-J" asked for a checksum.
//
// Stand-in: the checksum options arrive with the address, fill, checksum
// and image options; until then no checksum exists.
#pragma once

namespace linker {

bool checksum_commands_exist();

}  // namespace linker
