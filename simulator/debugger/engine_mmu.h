// The engine's MMU flag as the typed values read it. The type objects for
// type code 14 follow it at every lookup: the flag is 1 while simulated
// memory is the flat 64 KB, 0 while the 64180 MMU translates addresses.
#pragma once

#include "simulator/engine/mmu_flag.h"

namespace debugger {

inline bool mmu_is_off() { return rimz80::mmu_off() != 0; }

}  // namespace debugger
