/*
 * Holds the back end's settings in one record, written by the option, directive and line assembler
 * entry points and read through small accessors.
 */
#include "assembler/z80/processor_options.h"

#include "assembler/back_end.h"
#include "assembler/option_state.h"
#include "assembler/options.h"

namespace assembler::z80 {
namespace {

struct ProcessorState {
  int processor = 0;
  int undocumented = 0;
  std::uint32_t flags = 0;
  bool jump_optimisation = false;
};

ProcessorState state;

}  // namespace

int processor_flag() { return state.processor; }

// Only bit 0 of the option value counts: 3 gives 1 and 2 gives 0.
void init_processor_options_B00() { state.processor = (options().processor & 1) ? 1 : 0; }

void set_processor_flag(int flag) { state.processor = flag & 1; }

int undoc_option_B00(const char* text) {
  // The text must be exactly "u"; 1 is returned for anything else and leaves the state alone.
  if (text == nullptr || text[0] != 'u' || text[1] != '\0') return 1;
  state.flags = 8;
  ++state.undocumented;
  return 0;
}

int undocumented_count() { return state.undocumented; }

bool jump_optimisation() { return state.jump_optimisation; }
void set_jump_optimisation(bool on) { state.jump_optimisation = on; }

void reset_processor_options_B00() { state = ProcessorState{}; }

}  // namespace assembler::z80

namespace assembler {

// Called once per run while the options are registered, before the
// command line is read: the count starts again at 0.
void init_undoc_option_B00() {
  // The processor and the jump switch keep their values here; reset_processor_options_B00 clears
  // those as well.
  z80::state.undocumented = 0;
  z80::state.flags = 0;
  add_option_A01("-uu           Enable undocumented instructions", z80::undoc_option_B00, nullptr,
                 0x1A18);
}

std::uint32_t processor_flags_B00() { return z80::state.flags; }

}  // namespace assembler
