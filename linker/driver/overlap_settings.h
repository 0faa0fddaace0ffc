// The overlap-check settings: "-z" sets them, the selection of the 8051 and
// x51 processors sets bits 0 and 1, and the overlap checks read them.
#pragma once

#include <cstdint>

namespace linker {

// 1 at the start of a run; "-z" alone switches the overlap checks off (0).
extern std::uint8_t overlap_check_on;

// Bit 0: overlaps in bit memory are ignored; bit 1: in SFR memory; bit 2:
// absolute overlaps are ignored.
extern std::uint8_t overlap_check_settings;
enum : std::uint8_t {
  kIgnoreBitOverlaps = 0x1,
  kIgnoreSfrOverlaps = 0x2,
  kIgnoreAbsoluteOverlaps = 0x4,
};

// Set once "-zs" is met: the SFR switch is also set by selecting the 8051 or
// the x51, but only the option earns warning 68 on a processor without SFRs.
extern bool sfr_overlap_option_given;

}  // namespace linker
