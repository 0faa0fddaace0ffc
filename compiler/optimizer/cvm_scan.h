// The data-flow scan: walks statement trees in evaluation order and keeps
// each block's usage records, occurrence lists and events.
#pragma once

#include "compiler/optimizer/model.h"

namespace optimizer {

enum ScanMode : std::uint32_t {
  kInitial = 1, kSideBranch = 2, kInsert = 4, kSwap = 8, kRenumber = 16, kCrossRef = 32,
  kDependency = 10,
  kWhichFirst = 0x100, kSideEffectQuery = 0x200, kStatNoQuery = 0x400, kPointerQuery = 0x800,
};

struct ScanRecord {
  Block* block;
  std::uint32_t stat_no;
  std::uint32_t new_stat_no;
  CvmRecord* top;
  CvmRecord* found;  // also the second record of a which-first query
  int result;
  std::uint32_t mode;
};

std::uint32_t scan_cvm_X04(ScanRecord* scan, CvmRecord* cvm);
void scan_block(Block* block);
void add_cvm_info_X04(ScanRecord* scan, CvmRecord* cvm, CvmRecord* top);
// A pass's new CVM joins the model (mode 4 places it among the entries of
// later statements): the CVM and those above it up to `top`.
void record_statement(ScanRecord* scan, CvmRecord* cvm, CvmRecord* top);
// Takes recorded CVMs out of the model: type 1 the CVM and those above it
// up to `top` (none: the statement's expression), type 2 the CVM's whole
// subtree. Gives the top used.
CvmRecord* remove_cvm_info_X04(ScanRecord* scan, CvmRecord* cvm, CvmRecord* top, int type);
// Moves an insertion point past the entries of the same statement that are
// evaluated before the CVM.
void get_clist_in_place_X05(std::uint32_t stat_no, CvmRecord* cvm, ClistEntry** before, ClistEntry** after);
// The nearest line marker (-126) or statement-position record (-4) before
// the CVM's statement; none at the function entry, and for -4 none at the
// block's start or, with flag 1, at an earlier statement.
CvmRecord* get_previous_info_X05(Block* block, CvmRecord* cvm, std::int32_t wanted, int flag);
// A recorded CVM and the entries its statement caused take number `n`.
void change_stat_no(Block* block, CvmRecord* cvm, std::uint32_t n);
void mark_usage_tree(Block* block, UsageTree* tree, bool count, bool call);

// The operand values a record's `depends` links go to (the operands
// add_depends links the record into, and drop_depends unlinks it from):
// `link` is called with each and `u`.
using DependsLink = void (*)(UsageRecord* operand, UsageRecord* u);
void for_each_depends_operand(CvmRecord* cvm, DependsLink link, UsageRecord* u);

}  // namespace optimizer
