// The data directives' names, as the disassembler lists them (78 to 84).
#pragma once

#include "simulator/engine/inline_asm/data_directives.h"

namespace rimz80::inline_asm {

struct DataDirectiveName {
  const char* name;
  DataDirective directive;
};

inline constexpr DataDirectiveName kDataDirectiveNames[] = {
    {"DEFB", DataDirective::defb}, {"DEFW", DataDirective::defw}, {"DEFD", DataDirective::defd},
    {"DEFL", DataDirective::defl}, {"DEFS", DataDirective::defs}, {"DEFM", DataDirective::defm},
    {"END", DataDirective::end},
};

}  // namespace rimz80::inline_asm
