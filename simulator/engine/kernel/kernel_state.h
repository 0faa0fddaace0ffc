// The kernel state word: the one-hot phase of the driver's life.
#pragma once

#include <cstdint>

namespace rimz80 {

enum KernelState : uint16_t {
  kStateStart = 1,
  kStateFirstLoad = 2,
  kStateInitialise = 4,
  kStateAssemblerLevel = 8,
  kStateSourceLevel = 16,
  kStateUnused = 32,
  kStateExit = 64,
};

// Sets the word when the value is one of the states; returns the word.
uint16_t set_kernel_state(uint16_t state);
// True when the word has a bit of the mask.
bool in_kernel_state(uint16_t mask);
uint16_t kernel_state_word();
void reset_kernel_state();

}  // namespace rimz80
