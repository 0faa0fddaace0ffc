/*
 * Keeps one global option object whose address survives every reset.
 */
#include "assembler/option_state.h"

namespace assembler {

OptionState g_option_state;

OptionState& options() { return g_option_state; }
void reset_option_state_A01() { g_option_state = OptionState{}; }

}  // namespace assembler
