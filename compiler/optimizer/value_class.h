// The value class of every CVM op and the small predicates the data-flow
// model and the passes ask about CVMs.
#pragma once

#include "compiler/optimizer/cvm_view.h"

namespace optimizer {

enum CvmType : unsigned {
  kNoValue = 0, kConstantValue = 1, kAddressValue = 2, kStoreValue = 3, kAssignValue = 4, kExpressionValue = 5,
};

// Low four bits the cvm type, next four the subclass; "Illegal CVM" for an
// op outside the table.
unsigned get_cvm_type_X05(const CvmRecord* cvm);
inline unsigned cvm_type(unsigned class_word) { return class_word & 0xf; }
inline unsigned cvm_subclass(unsigned class_word) { return class_word & 0xf0; }

bool is_statement_top(const CvmRecord* cvm);
CvmRecord* get_top_cvm_X05(CvmRecord* cvm);
// The operand on that side (0 left, 1 right) is a chain of operands.
bool cvm_uses_next_X05(const CvmRecord* cvm, int side);
CvmRecord* store_to_what_X05(const CvmRecord* cvm);
CvmRecord* store_value_X05(const CvmRecord* cvm);
bool accesses_memory(const CvmRecord* cvm, bool through_pointer_arithmetic);
bool intrinsic_side_effect_X05(const CvmRecord* call, int which);
bool is_aggregate_address(const CvmRecord* address);
bool pointer_test(const CvmRecord* cvm);
// Whether a store gives an alias event, and of which kind (0, 1, 2).
bool store_alias_kind(const CvmRecord* store, int* kind);
inline bool is_indirect_call(const CvmRecord* cvm) { return cvm->op == kCall; }
bool is_volatile_address_load(const CvmRecord* address);
// The address is the value of a pointer variable (or of an element of an
// array of pointers) to a volatile object, perhaps offset.
bool is_volatile_pointer_value(const CvmRecord* address);

// The parent above `next` chains: the record whose left or right holds the chain.
CvmRecord* operand_parent(const CvmRecord* cvm);

}  // namespace optimizer
