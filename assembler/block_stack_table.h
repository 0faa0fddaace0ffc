// The message for a block end that does not match the innermost open
// block.
#pragma once

namespace assembler {

struct BlockMismatch {
  int top;       // kind of the open block
  int expected;  // kind the end closes; -1 any
  int message;
};

inline constexpr BlockMismatch kBlockMismatches[] = {
    {0, 1, 37},   // ENDM or EXITM not in macro
    {0, 2, 68},   // End of block-repeat without start
    {0, 3, 59},   // ENDIF without IF
    {0, 4, 82},   // Misplaced end of structured assembly
    {1, -1, 78},  // End of macro expected
    {2, -1, 79},  // End of repeat expected
    {3, -1, 80},  // End of conditional assembly expected
    {4, -1, 81},  // End of structured assembly expected
};

}  // namespace assembler
