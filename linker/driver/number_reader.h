// Reads the number at a cursor in an option's argument: hexadecimal by
// default, decimal with the flag or after a leading ".". The caller puts
// the option into text slot 3 and its argument into slot 4 first; no digit
// raises error 51, a value beyond 32 bits error 52. Text after the digits
// is left at the cursor.
#pragma once

#include <cstdint>

namespace linker {

std::uint32_t read_option_number(bool decimal, const char*& cursor);

}  // namespace linker
