/*
 * Keeps the driver's phase in one word that is 0 or a single state bit, so one mask can test for
 * several phases.
 */
#include "simulator/engine/kernel/kernel_state.h"

namespace rimz80 {

namespace {
uint16_t g_state = 0;
}  // namespace

uint16_t set_kernel_state(uint16_t state) {
  switch (state) {
    case kStateStart:
    case kStateFirstLoad:
    case kStateInitialise:
    case kStateAssemblerLevel:
    case kStateSourceLevel:
    case kStateUnused:
    case kStateExit: g_state = state; break;
    // A combined or unknown value, such as 3, leaves the word unchanged.
    default: break;
  }
  return g_state;
}

bool in_kernel_state(uint16_t mask) { return (g_state & mask) != 0; }
uint16_t kernel_state_word() { return g_state; }
void reset_kernel_state() { g_state = 0; }

}  // namespace rimz80
