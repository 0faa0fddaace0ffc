// The numbers of the statement-info records: the step-kind numbering that
// records use (SI_SK) against the linker's own, the encoder's COMMON block
// and the opcodes of the line program.
#pragma once

#include <cstdint>

namespace linker {

inline constexpr std::uint8_t kStatementInfoTag = 0xD5;
inline constexpr std::uint8_t kStatementInfoCommonSubTag = 1;
inline constexpr std::uint8_t kStatementInfoDataSubTag = 2;

// kStepKindOfSiSk[w] is the step kind of record kind w (1 to 12); 0 unused.
inline constexpr std::int32_t kStepKindOfSiSk[13] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 11, 4, 12, 10};
// kSiSkOfStepKind[k] is the record kind of step kind k (1 to 12); 0 unused.
inline constexpr std::int32_t kSiSkOfStepKind[13] = {0, 1, 2, 3, 10, 4, 5, 6, 7, 8, 12, 9, 11};

// Record kinds whose steps carry a symbol, a type, or a pair and value.
constexpr bool si_sk_uses_symbol(std::int32_t w) { return w == 4 || w == 6 || w == 7; }
constexpr bool si_sk_uses_type(std::int32_t w) { return w == 5 || w == 8; }
inline constexpr std::int32_t kSiSkPair = 11;

// The COMMON block every encoder writes (beside its address unit).
struct StatementInfoParameters {
  std::int16_t base1, base2, base3;
  std::uint16_t range1, range2, range3;
  std::uint8_t opcode_base;
};
inline constexpr StatementInfoParameters kEncoderParameters{0, -8, -20, 5, 17, 41, 14};
inline constexpr std::uint8_t kEncoderOperandCounts[14] = {0, 0, 1, 1, 1, 1, 1,
                                                          0, 1, 0, 1, 1, 1, 1};

// Opcode 7 advances by K units, K computed from the encoder's parameters
// (not the block in use): (0x10000 - N * 256 - 1) / range1 / range2 / range3.
inline constexpr std::uint32_t kConstAddAdvance =
    static_cast<std::uint16_t>(0x10000 - kEncoderParameters.opcode_base * 256 - 1) /
    kEncoderParameters.range1 / kEncoderParameters.range2 / kEncoderParameters.range3;
static_assert(kConstAddAdvance == 17);

enum StatementInfoOpcode : std::uint8_t {
  kSiExtended = 0,
  kSiEmitRow = 1,
  kSiAdvanceAddress = 2,
  kSiAdvanceStartLine = 3,
  kSiSetEndLineDelta = 4,
  kSiAdvanceStartColumn = 5,
  kSiAdvanceEndColumn = 6,
  kSiConstAddAddress = 7,
  kSiSetKind = 8,
  kSiDropSuccessor = 9,
  kSiAddSuccessor = 10,
  kSiSetType = 11,
  kSiSetSymbol = 12,
  kSiSetKind4Symbol = 13,
  kSiFirstSpecial = 14,
};
enum : std::uint8_t { kSiExtendedRange = 3, kSiExtendedPair = 4 };

}  // namespace linker
