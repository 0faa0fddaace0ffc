// Start values of everything the placement, input-file, symbol, check,
// address, fill, checksum and image options record (start of a run).
#pragma once

namespace linker {

void reset_link_option_records();

}  // namespace linker
