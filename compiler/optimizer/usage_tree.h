// The ordered search of a block's usage trees: constants by parst and
// value image, objects by identity, expressions by op and operand usages.
#pragma once

#include "compiler/optimizer/model.h"

namespace optimizer {

// The record of the tree that compares equal to the CVM, or a new one
// (`created` then true).
UsageRecord* find_usage_X05(UsageTree*& tree, const CvmRecord* cvm, unsigned class_word, bool* created);
// <0, 0, >0 as the CVM's key is below, equal to or above the record's.
int compare_object_X05(const CvmRecord* cvm, unsigned class_word, const UsageRecord* record);
// The CVM that stands for a record in comparisons.
const CvmRecord* representative(const UsageRecord* record);
// A value that no other occurrence can share.
bool never_shared(const CvmRecord* cvm);
// The tree a class word belongs in.
UsageTree*& tree_for(Block* block, unsigned class_word);
// Unlinks an empty record from its tree and frees it.
void remove_empty_usage_record(Block* block, UsageRecord* record);

}  // namespace optimizer
