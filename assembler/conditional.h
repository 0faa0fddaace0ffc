// Conditional assembly (.IF, .ELSE, .ENDIF): the state word the scanner
// consults before each token, the stack of enclosing states, the depth of
// open blocks, and the skipper of inactive lines.
#pragma once

#include <cstdint>

namespace assembler {

struct IdentNode;

enum ConditionalState : int {
  kOutsideConditional = 0,
  kAfterUnbalancedEnd = 1,
  kTrueIf = 2,
  kElseAfterFalse = 3,
  kFalseIf = 4,
  kSkipToEnd = 5,
};
inline constexpr int kHandedBackMark = 0x80;

int conditional_state_A12();
int conditional_depth_A12();
void set_conditional_depth_A12(int depth);

void cond_if_A12(std::int32_t condition);
int cond_else_A12();
int cond_endif_A12();
// The block end without the statement skip (the block skipper closes a
// nested level with it).
void close_conditional_level_A12();
void push_conditional_A12(int state);
void pop_conditional_A12();

void reset_conditional_state_A10();

// The directive bodies of .IF, .ELSE and .ENDIF.
void if_directive_A10(IdentNode* label);
void else_directive_A10(IdentNode* label);
void endif_directive_A10(IdentNode* label);

// The scanner's hook while the state is 1, 4 or 5.
void skip_inactive_block();

// The class of a conditional keyword for the block skipper: 1 opens a
// block, 2 is an alternative, 3 closes a block.
int conditional_class_of(const IdentNode* node);

}  // namespace assembler
