// The tree operations the optimizer's passes share: linking and unlinking
// operator records, building new ones, copying trees with their labels,
// and finding records by position or by effect.
#pragma once

#include <vector>

#include "compiler/optimizer/cvm_view.h"

namespace optimizer {

// 1 when the two parsts are one type or the signed and unsigned type of one size.
bool same_width_parst(int a, int b);
// The ?: records of the list from `r` on and of their operands, outer ones
// first.
void collect_qmarks(CvmRecord* r, std::vector<CvmRecord*>& out);
// The record is the condition of a ?: or of a conditional jump.
bool is_jump_condition(const CvmRecord* record);
// Clears the parent's link to the record and the record's `prev`.
void detach_from_parent(CvmRecord* record);
// Side 0 `next`, 1 `left`, 2 `right`; gives the detached former occupant.
CvmRecord* connect_X02(CvmRecord* source, CvmRecord* record, int side);
CvmRecord* make_binary_X02(std::int32_t op, int parst, CvmRecord* reuse, CvmRecord* left, CvmRecord* right);
CvmRecord* make_unary_X02(std::int32_t op, int parst, CvmRecord* reuse, CvmRecord* operand);
// `keep` takes `old`'s place under its parent; `old` is given back.
void replace_record(CvmRecord* keep, CvmRecord* old);
// The sequence's statements go, one statement each and in their order,
// into the function's list before `root`, and its value takes its place.
// Its statements ran before its value either way; the caller knows that
// the root evaluates the sequence every time it runs and that nothing
// else in the root is ordered against them.
void move_out_sequence(CvmRecord* sequence, CvmRecord* root);
// The n-th record (from 0) of a list, counting labels and operators but
// not the step marks and scope records.
CvmRecord* get_CVM_X03(CvmRecord* list, int n);
CvmRecord* get_prev_CVM(CvmRecord* record);
// The first record of the list or its subtrees that has an effect.
CvmRecord* find_side_effect(CvmRecord* list);
// A copy of an operator record's tree; labels inside are new labels and
// the jumps of the copy refer to them.
CvmRecord* copy_tree_X01(const CvmRecord* record);

// The record, or the pointer arithmetic above it, is the address operand
// of a store, an assignment, a load or a call.
bool is_accessed_address(const CvmRecord* record);
bool is_volatile_address(const Am* am);
// The load's address is a constant or a volatile static, perhaps offset.
bool is_constant_address(const CvmRecord* load);
// A new record that takes over the record's op, values and operands.
CvmRecord* split_off(CvmRecord* record);
// `to` becomes what `from` was; `from` and `to`'s old operands go back.
void move_contents(CvmRecord* from, CvmRecord* to);
// The parst a constant is converted through for a target parst: pointers
// as the unsigned integer of their size.
int ptr_filter(CvmRecord* constant, int parst);
void cast_constant_X02(CvmRecord* constant, int parst);
// The record (or a new one) as a constant of the parst with the value.
CvmRecord* make_constant_X02(CvmRecord* record, int parst, std::int32_t value);
// Fits the child's parst to what the parent expects of it: 0 unchanged,
// 1 a conversion put in, 0xFFFF a conversion taken out.
int adjust_with_cast_X02(CvmRecord* parent, CvmRecord* child);
// The statement, sequence or ?: arm that the record's evaluation belongs to.
CvmRecord* find_expr_root_X02(CvmRecord* record);
// A new evaluate-and-discard statement runs just before the root.
void insert_before_root(CvmRecord* statement, CvmRecord* root);
// Nonzero for a constant other than zero.
bool test_const_value_X00(const CvmRecord* constant);

// Letter Q: ?: records under shifts, negations and complements take
// their operators into constant arms; a ?: with a constant condition
// becomes its chosen arm.
void shrink_qmarks_X03(CvmRecord* first);

}  // namespace optimizer
