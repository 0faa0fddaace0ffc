// The overlap-check settings that "-z" and the processor selection share.
// The "-z" handler and the overlap checks own their meaning; until they
// exist only the processor selection writes the byte.
#pragma once

#include <cstdint>

namespace linker {

// Bit 0: overlaps in bit memory are ignored; bit 1: in SFR memory.
extern std::uint8_t overlap_check_settings;

}  // namespace linker
