// The engine's MMU flag as the typed values read it. The type objects for
// type code 14 follow it at every lookup: 1 while simulated memory is the
// flat 64 KB, 0 while the 64180 MMU translates addresses.
//
// Until the simulator engine publishes its own flag, the flag lives here as
// a settable variable; the engine's option handling and tests set it.
#pragma once

namespace debugger {

namespace engine_stub {
inline int mmu_off = 1;
}  // namespace engine_stub

inline bool mmu_is_off() { return engine_stub::mmu_off != 0; }

}  // namespace debugger
