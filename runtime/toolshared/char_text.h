// A character as the tools show it in a message: itself when printable,
// a C escape for the common controls, else \xhh.
#pragma once

namespace toolshared {

// The text lives in a buffer that the next call reuses.
const char* char_text(int c);

}  // namespace toolshared
