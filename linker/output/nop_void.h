// The shared empty body, used as a no-op callback and as the no-op slots of
// several interfaces.
#pragma once

namespace linker {

inline void nop_void() {}

}  // namespace linker
