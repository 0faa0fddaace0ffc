// The lists the offset passes work from: the unsolved operand expressions,
// the undefined labels of each open expression, and the expressions to
// revisit before the object module is written.
#pragma once

#include <vector>

#include "assembler/expression.h"

namespace assembler {

// Mode 0 append, 2 next (null at the end, then from the start), 3 empty,
// 4 count the undefined-label cells of open expressions into node->value,
// 5 from the start.
PostfixHeader* mark_or_get_unsolved_A08(int mode, ExpressionNode* node);
// The members of the unsolved list that may still be open, in creation
// order; mode 4 drops those found solved.
const std::vector<PostfixHeader*>& live_unsolved_A08();
// Marks a round of the offset passes: until its end, a label expression
// evaluated once as a referenced label is not evaluated again.
void begin_evaluation_round_A08();
void end_evaluation_round_A08();
// Mode 0 puts the label in front of the header's list, 2 empties it.
void mark_or_get_undef_A08(int mode, PostfixHeader* header, AmBlock* label);
void mark_undefs(PostfixHeader* header);
// Mode 0 empties, 1 appends once, 2 next (from the start with restart).
ExpressionNode* mark_or_get_expression_A08(int mode, ExpressionNode* node, int restart);

// The directives' operand reader: one expression into the node; 0 when
// the parser accepted it.
int parse_operand_expression_A07(ExpressionNode* node, int search_kind_flag, int no_advance);
// The last operand read for the current statement was rejected by the
// parser, which has reported it: what is left of the line is no second fault.
bool operand_rejected_A07();
void reset_operand_reader_A07();

void print_expression_A08(const char* prefix, ExpressionNode* node);
void string_to_expression_A08(const char* text, ExpressionNode* node, int search_kind_flag);

void reset_expression_lists_A08();
void reset_evaluation_A08();

}  // namespace assembler
