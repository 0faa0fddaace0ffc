// The engine's MMU flag for the code outside the engine that follows it (the
// typed values pick the width of an address by it): 1 while simulated memory
// is the flat 64 KB, 0 while the HD64180 MMU translates addresses.
#pragma once

namespace rimz80 {

// The current engine's MMU switch; 1, the start value, while no engine is
// current.
int mmu_off();

}  // namespace rimz80
