// The text of a module's address-type byte in messages, as
// "<0x3: 16-bit, little-endian>".
#pragma once

#include <cstdint>

namespace linker {

// Two buffers (0 and 1), so that two texts can stand in one message; the
// text stays valid until the same buffer is used again.
const char* address_type_text(int buffer, std::uint8_t address_type);

}  // namespace linker
