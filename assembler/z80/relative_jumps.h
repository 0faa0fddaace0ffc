// Settling the size of jumps and calls between the passes: the distance to
// the target decides whether a conditional JP can become JR and whether a
// JR must become JP.
#pragma once

#include <cstdint>

namespace assembler {
struct StatementRecord;
struct ExpressionNode;
}

namespace assembler::z80 {

enum DisplacementSize : int { kCannotTell = -1, kShort = 1, kLong = 2, kTooFar = 3 };

// By the distance from the first byte of the instruction to the target.
DisplacementSize classify_distance(std::int64_t distance);

// -1, 1 or 2; reports 418 and 407 against the statement. Sets *outside
// when the target lies outside the statement's segment.
int get_size_of_disp(StatementRecord* s, ExpressionNode* target, bool relative, bool* outside);

}  // namespace assembler::z80
