// The Z80 target's entries in the target description record: its revision,
// notice year and the "-u{aru}" option with its handler.
#pragma once

#include <cstdint>

#include "compiler/frontend/cfe_data.h"

namespace compiler {

// Stores the Z80 entries (the same with and without arguments) and clears
// the option word of a previous run.
CfeData* target_cfe_data_P00(CfeData* record, CfeBehaviour* behaviour, int no_arguments);

// Bits of the code generator's option word set by "-u{aru}".
enum Z80OptionBit : std::uint32_t {
  kAlternateRegisters = 0x1,    // a
  kRstFunctions = 0x2,          // r
  kUndocumentedInstructions = 0x4,  // u
};

std::uint32_t z80_option_word_P00();

}  // namespace compiler
