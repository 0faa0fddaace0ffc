// A value the linker computes: the tag sequence that pushes it onto the
// linker's expression stack, staged into the open machine record.
#pragma once

#include <cstddef>

namespace assembler {

struct ExpressionNode;

// Solved absolute: t_push_abs; solved relocatable: t_push_rel; complex:
// its postfix items with the operators' tags.
void dump_object_expression_A23(ExpressionNode* expression);

// An upper bound of the bytes the sequence takes (room to ask for).
std::size_t object_expression_room_A23(const ExpressionNode* expression);

}  // namespace assembler
