// Moving, inserting and removing the statements of a recorded block, with
// letter m: the block's records and statement numbers follow. Directions:
// 0 after the target's statement, 1 before it.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "compiler/optimizer/model.h"

namespace optimizer {

// The number of the CVM's statement ("No stat number" when none of its
// CVMs is recorded).
std::uint32_t get_stat_X09(CvmRecord* cvm);
// The number of the nearest numbered statement after (0) or before (1)
// the CVM's statement, which goes to `out`; 0 and none at the block's end.
std::uint32_t check_nabo_stat(Block* block, CvmRecord* cvm, CvmRecord** out, int direction);
// A number for a statement placed next to the target's statement, midway
// to its neighbour's; -1 when there is none.
std::int64_t new_statement_number_X09(Block* block, CvmRecord* target, int direction);
// The statement takes a number further in the direction, midway to its
// neighbour's; a used-up gap numbers the whole block afresh. Gives the
// statement's new number.
std::int64_t change_statement_no(Block* block, CvmRecord* statement, std::uint32_t old_number, int direction);
// The line markers and statement positions before the statement move next
// to the target's statement (mode 0 after, 1 before) when the statement is
// the last of its line; mode 2 (deletion) leaves them. Gives the record
// after which the statement goes (mode 0) or the target.
CvmRecord* move_lokar_info(Block* block, CvmRecord* statement, CvmRecord* target, int mode);
// Moves a statement of the block (mode 0) or inserts a new one (mode 1)
// next to the target's statement; gives its new number, 0 when nothing
// was done (letter m off, already there, no number to be had).
std::uint32_t move_statement_X09(Block* block, CvmRecord* statement, CvmRecord* target, int direction, int mode);
// Links a new statement into the block next to the target's statement:
// before the target's markers (direction 1) or right after it (0). The
// records are left as they are.
void insert_statement(Block* block, CvmRecord* statement, CvmRecord* target, int direction);
// Moves a statement of the block next to the target's statement, with its
// markers, and leaves the records as they are: for a pass that records
// the block again afterwards.
void relink_statement(Block* block, CvmRecord* statement, CvmRecord* target, int direction);
// Deletes a statement; mode 0 takes its records out first (mode 1: the
// caller did). Gives 1, or 0 with letter m off.
int remove_statement(Block* block, CvmRecord* statement, int mode);

// Letter m: moves the store next to the target's statement (mode 0 after
// it, 1 before it) or deletes it (mode 2). A store that is its
// statement's whole operand moves or goes with its statement. A nested
// store leaves its expression, where its value takes its place; modes 0
// and 1 then make it a statement of its own next to the target, which
// joins `work` (a statement that goes, mode 2, leaves it). A nested store moves only when its expression always
// evaluates it and its value has no effect (the value is then computed
// in both places). Letter m off, or a store that cannot move: nothing,
// and 0. The records are left as they are: the caller records the block
// again. "No store" for a CVM that is no store.
int move_store(Block* block, CvmRecord* store, std::unordered_set<const CvmRecord*>* work, CvmRecord* target,
               int mode);
// The CVM is evaluated only on some paths through its statement: in an
// arm of a ?: or the value part of a control expression, or in a
// conditional jump of such a chain.
bool code_is_uncertain(const CvmRecord* cvm);

// Letter m: a root store of a local whose value reads only variables
// moves down to just before the next statement that uses the local or
// changes what the value reads, or to the end of the block. A statement
// in `moved` moves no more and no store moves past it; the ones moved
// join it. Gives 1 when any moved.
int rearrange_defs(Block* block, std::unordered_set<const CvmRecord*>* moved);

}  // namespace optimizer
