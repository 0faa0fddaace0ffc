// Cross-reference lists (letter D): the usage records of one value across
// the blocks of the function, per op and value, each list in block order.
// They tell which block a usage record belongs to and what the record of a
// value is in another block.
#pragma once

#include "compiler/optimizer/model.h"

namespace optimizer {

struct Xref;

// The block keeps cross references from now on: every usage record of it
// joins the lists.
void build_xrefs_X11(Block* block);
// The record of the CVM joins the list of its value.
void add_xref_X11(Block* block, CvmRecord* cvm);
// The block's entry leaves the value's list ("Corrupt xlist" when it names
// another record, "Xlist not found" when there is none); a list left
// empty goes, and an op left without values too.
void remove_xlist_X11(Xref* xref, Block* block, UsageRecord* usage);
// The usage record of the CVM's value in the block, or none.
UsageRecord* get_usage_in_block_X11(const CvmRecord* cvm, const Block* block);
Block* get_block_from_usage_X11(const UsageRecord* usage);
// A record that goes takes its entry with it; a block whose records are
// freed takes all of its entries.
void drop_usage_xref(Block* block, UsageRecord* usage);
void drop_block_xrefs(Block* block);
// The lists of a function start empty.
void reset_xrefs();

}  // namespace optimizer
