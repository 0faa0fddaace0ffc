// The break type word: the low 16 bits are memory attribute bits, the high
// bits break kinds, shared with the stop word that runs return.
#pragma once

#include <cstdint>

namespace rimz80 {

constexpr uint32_t kAttributeMask = 0x0000FFFF;
constexpr uint32_t kKindMask = 0xFFFF0000;

constexpr uint32_t kKindBreakpoint = 0x00010000;
constexpr uint32_t kKindStatement = 0x00020000;
constexpr uint32_t kKindEntered = 0x00040000;
constexpr uint32_t kKindLeft = 0x00080000;
constexpr uint32_t kKindExit = 0x00100000;
constexpr uint32_t kKindLongjmp = 0x00200000;
constexpr uint32_t kKindPutchar = 0x00400000;
constexpr uint32_t kKindGetchar = 0x00800000;
constexpr uint32_t kKindMonitor = 0x01000000;
constexpr uint32_t kKindStackOverflow = 0x02000000;
constexpr uint32_t kKindVirtualIo = 0x04000000;
constexpr uint32_t kKindStop = 0x10000000;
constexpr uint32_t kKindGoto = 0x20000000;

constexpr uint32_t kKindsTermio = kKindPutchar | kKindGetchar;
// The kinds get_break_types gives with all set.
constexpr uint32_t kKindsKernel = 0x303F0000;
// Kinds realised by FETCH bits that a change of execution mode moves.
constexpr uint32_t kKindsFetchMoved = 0x20FF0000;
// Leaving a run clears these from the stop word.
constexpr uint32_t kLeaveClears = 0x30030000;

// Execution modes of the break layer.
constexpr uint32_t kModeMonitor = 30;
constexpr uint32_t kModeAttributes = 32;
constexpr uint32_t kModeSingleStep = 33;

constexpr int kPortion = 100;

}  // namespace rimz80
