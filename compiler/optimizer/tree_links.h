// Label references and the unlinking of statements, shared by the block
// passes and the tree clean-ups.
#pragma once

#include "compiler/optimizer/cvm_view.h"

namespace optimizer {

// A referring record names the label: the count grows and a link is pushed.
void setup_label_X00(CvmRecord* record, Am* label);
// The record's link to the label is removed ("Nothing to delete!").
void delete_connection_X03(CvmRecord* record, Am* label);
// The same from a label CVM ("No connection" when the jump has no link).
void delete_CVM_connection(CvmRecord* jump, CvmRecord* label);
void delete_CVM_connection_X00(CvmRecord* jump, CvmRecord* label);
// Moves a jump, conditional jump or ?: reference from one label to another.
void retarget(CvmRecord* record, Am* from, Am* to);

// Takes a statement out of the statement chain.
void unlink_statement(CvmRecord* statement);
// Puts a statement into the chain after `after`.
void link_statement_after(CvmRecord* statement, CvmRecord* after);
// Unlinks a statement and gives it and its operands back.
void delete_statement(CvmRecord* statement);
// Gives a detached tree back (the record, its operands, not its `next`).
void free_tree(CvmRecord* record);


bool is_real_label(const CvmRecord* r);
// Not an operator, or a debugger step mark or scope record: the records
// that a block holding "only labels" may hold besides its labels.
bool is_passive(const CvmRecord* r);

}  // namespace optimizer
