// The rewrites the block passes make on each recorded block: the strength
// reduction of sums and differences of one value, and the forming of
// compound assignments from stores of an operation on their own target.
#pragma once

#include <cstdint>

#include "compiler/optimizer/model.h"

namespace optimizer {

// The assignment op of a binary or unary operation (direction bit 4 set)
// or the operation of an assignment (bit 4 clear); "Illegal cvm" for an op
// outside the table.
std::int32_t get_corresponding_cvm_X12(std::int32_t op, int direction);

// The per-block driver: strength reduction, with letter P the constant
// substitution, with letter F the constant folding, then with letter T the
// compound assignments. The block's usage records describe the block as
// it is afterwards. Gives 1 when anything was rewritten.
int block_passes_X12(Block* block);

// Before the blocks of a function: which of its frame objects have their
// address taken as a value.
void prepare_block_passes(CvmRecord* enter);
// Letter P: loads of a variable that holds a copy of another read the
// other, later occurrences of a value a store put into a simple variable
// read the variable, loads of a variable that holds a constant stored
// earlier in the block become the constant; with letter m, stores inside
// expressions become statements first, a store the block overwrites
// before any read goes, and stores of locals move down to their next use.
int substitution_X09(Block* block);
// y = (x = e) + 1 becomes x = e; y = e + 1 (a simple e) or y = x + 1.
int split_nested_stores_X09(Block* block);
// The nested store's value can take its place in its expression: one
// value of the store's type (an integer constant is retyped).
bool value_can_replace_store(const CvmRecord* store);
// The nested store leaves its expression, where its value takes its
// place, and becomes the operand of a new expression statement, unlinked,
// with a copy of the value. `name` is the caller's for the internal error
// of a store that is no operand of its parent.
CvmRecord* split_off_store(CvmRecord* store, const char* name);

// Sums e + e become e << 1 and differences e - e become 0 where both
// operands are one value (one usage record, no change between them).
int strength_reduction(Block* block);
// Stores x = x op y (and chains x = (x + a) - b) become x op= y.
int form_compound_assignments_X12(Block* block);

// Frees the block's usage records, defs and alias lists and records its
// statements again.
void rescan_block(Block* block);

}  // namespace optimizer
