// The statement trees of a function: the records the back end allocates
// and recycles (CVM records, label records, reference links, qmark and
// address records), the tree builder that re-links a function's linear
// CVM run into statement trees, the tree copiers and the rewrites applied
// while building.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "compiler/frontend/function_records.h"

namespace compiler {

struct Am;

// A reference link: one per record that names a label, in the label CVM's
// right chain; also the tree copier's pending links.
struct RefLink {
  RefLink* next;
  CvmRecord* record;
};

// One ?: record of the current function, or a hidden return-area load.
struct QmarkRecord {
  QmarkRecord* next;
  QmarkRecord* prev;
  CvmRecord* record;
};

inline constexpr int kMaxQmarkNesting = 40;

struct TreeState {
  CvmRecord* cursor = nullptr;
  CvmRecord* enter = nullptr;
  CvmRecord* end = nullptr;
  CvmRecord* last_operand = nullptr;
  Am* qmark_labels[kMaxQmarkNesting] = {};
  int qmark_depth = 0;
  CvmRecord* first_line = nullptr;
  QmarkRecord* qmarks = nullptr;  // the function's ?: records
  // Where each ?: record stands in that list, so that freeing one does not
  // search the list.
  std::unordered_map<const CvmRecord*, QmarkRecord*> qmark_of;
  QmarkRecord* hidden = nullptr;  // the hidden-parameter list
  bool hidden_processing = false;
  // The function's own objects by creation number, made when the first
  // address constant is split.
  std::unordered_map<std::uint32_t, Am*> frame_objects;
  bool frame_objects_known = false;
  RefLink* pending = nullptr;  // of a tree copy
  // Free lists of the back end; nothing goes back to the arena.
  CvmRecord* free_cvms = nullptr;
  CvmRecord* free_labels = nullptr;
  RefLink* free_links = nullptr;
  QmarkRecord* free_qmarks = nullptr;
  AddressRecord* free_addresses = nullptr;
};

TreeState& tree_state();

// Records.
CvmRecord* alloc_CVM_M26();
CvmRecord* alloc_label_CVM_M26(Am* label);
// Frees the record, its operand subtrees and everything after it by next.
void return_element_M26(CvmRecord* record);
// Frees one record without its operands; a ?: record leaves the qmark
// list.
void free_CVM_M26(CvmRecord* record);
AddressRecord* alloc_addr_rec_M30();
void free_addr_rec_M30(AddressRecord* record);
QmarkRecord* add_qmark(QmarkRecord*& list, CvmRecord* record);
void free_qmark_list(QmarkRecord*& list);
void remove_qmark(CvmRecord* record);
// The label's reference chain gains or loses the record.
void setup_label(CvmRecord* record, Am* label);
void delete_connection_M26(CvmRecord* record, Am* label);
// new takes old's place under its parent (or in the statement chain); old's
// next is cleared first so the statements after it stay.
void replace_CVM_M26(CvmRecord* old_record, CvmRecord* new_record);
void save_CFE_list_ptr_M30();
void restore_CFE_list_ptr_M30();

// The builder: from the function-enter record to the function-end record;
// gives the function's first line marker, or null.
CvmRecord* build_tree(CvmRecord* enter);
CvmRecord* copy_tree_M26(CvmRecord* record);
CvmRecord* copy_all_M26(CvmRecord* record, CvmRecord* parent);
CvmRecord* copy_simple_expr_M26(CvmRecord* record);

// Rewrites used while building.
int get_ptr_opr_size_M26(int pointer_parst);
int out_of_bounds_M26(int constant_parst, std::int32_t value, int target_parst);
int address_parst_of(CvmRecord* load);
void add_info_rec(CvmRecord* load);
CvmRecord* split_address_constant(CvmRecord* load);
void warn_constant_compare(CvmRecord* compare);
void warn_jump_condition(CvmRecord* jump);
void insert_pointer_cast(CvmRecord* compare);
void normalize_pointer_add(CvmRecord* add);
void insert_store_conversion(CvmRecord* store);
void check_return_size(CvmRecord* call);
void check_intrinsic_return_size(CvmRecord* call, const FunctionDescriptor* function);
void opt_cast_add_etc(CvmRecord* conversion);
void opt_neg_not(CvmRecord* record);
void minus_one_to_complement(CvmRecord* subtract);
void unsigned_mod_to_and(CvmRecord* remainder);
void add_negate_to_subtract(CvmRecord* add);
// Gives the record that the consumer takes as its operand.
CvmRecord* shift_count_check(CvmRecord* shift);
void fold_compound_assignment(CvmRecord* record);
// With the target's bit-test switch: a jump on (x & k) == k or != k, k one
// bit, jumps on x & k (inverted for !=).
void fold_bit_test_jump(CvmRecord* jump);
// With the bit-test switch, a jump on an unsigned one-bit field compared
// with 1 jumps on the field's bit in its storage word.
void rewrite_load_bit(CvmRecord* jump);
// With the bit-test switch, a jump on a bit-field jumps on its bits in the
// storage word.
void test_bit_field_jump(CvmRecord* jump);

// The per-function options from the first line marker.
void restore_function_options(const CvmRecord* marker);

// Tree-form helpers.
inline CvmRecord* left_of(const CvmRecord* r) { return static_cast<CvmRecord*>(r->left); }
inline CvmRecord* right_of(const CvmRecord* r) { return static_cast<CvmRecord*>(r->right); }
inline Am* label_of(const CvmRecord* r) { return reinterpret_cast<Am*>(r->value); }
inline bool is_integer_parst(int p) { return p >= 1 && p <= 6; }
inline bool is_floating_parst(int p) { return p >= 8 && p <= 10; }
inline bool is_signed_parst(int p) { return p == 1 || p == 3 || p == 5; }
CvmRecord* new_tree_record(std::int32_t op, std::int32_t parst, std::int32_t aux, std::intptr_t value);
// A conversion to parst above the record, in its place.
CvmRecord* insert_conversion(CvmRecord* record, int parst);

}  // namespace compiler
