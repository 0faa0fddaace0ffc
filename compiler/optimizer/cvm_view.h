// How the optimizer reads the front end's statement trees: op numbers,
// label ams (kind, reference count, label CVM), reference links, address
// records and qmark records. Every access to a field of another stage's
// record goes through here, so a layout change touches one file.
#pragma once

#include <cstdint>

#include "compiler/frontend/cvm.h"
#include "compiler/frontend/function_records.h"
#include "compiler/frontend/types.h"

namespace optimizer {

using compiler::Am;
using compiler::CvmRecord;

enum Op : std::int32_t {
  kLabel = -3,
  kStatementPosition = -4,
  kSourceLine = -2,
  kScopeEnd = -125,
  kScopeStart = -124,
  kFunctionScope = -123,
  kLineMarker = -126,
  kFunctionEnter = -144,
  kCaseNotEqual = -143,
  kCaseEqual = -142,
  kCaseBelow = -141,
  kCaseAbove = -140,
  kTableSwitch = -139,
  kRangeSwitch = -138,
  kJumpTrue = -137,
  kJumpFalse = -136,
  kJump = -135,
  kCall = -134,
  kIntrinsic = -131,
  kReturn = -145,
  kFunctionEnd = -146,
  kReturnStore = -189,
  kDiscard = -190,
  kStepMark = -209,
  kStepMark3 = -210,
  kConvert = -170,
  kConstant = -178,
  kStaticAddress = -179,
  kFrameAddress = -182,
  kBitLoad = -181,
  kBitStore = -180,
  kLoad = -193,
  kStore = -194,
  kStructCopy = -199,
  kAdd = -149,
  kSubtract = -150,
  kMultiply = -151,
  kNegate = -147,
  kComplement = -148,
  kShiftRight = -160,
  kShiftLeft = -161,
  kPointerAdd = -204,
  kPointerSubtract = -205,
  kSequence = -234,
  kControlExpression = -232,
  kQmark = -229,
  kQmarkInverted = -230,
  kKeptValue = -237,
  kHeldValue = -233,
  kArgument = -186,
  kStructArgument = -187,
  kPostIncrement = -195,
  kPostDecrement = -196,
  kPreIncrement = -197,
  kPreDecrement = -198,
};

inline bool is_operator(const CvmRecord* r) { return r->op < -99; }
inline bool is_jump_op(std::int32_t op) { return op >= kJumpTrue && op <= kJump; }
inline bool is_conditional_jump(std::int32_t op) { return op == kJumpTrue || op == kJumpFalse; }
inline bool is_case_entry(std::int32_t op) { return op >= kCaseNotEqual && op <= kCaseAbove; }
inline bool is_switch_op(std::int32_t op) { return op == kTableSwitch || op == kRangeSwitch; }
inline bool is_qmark(std::int32_t op) { return op == kQmark || op == kQmarkInverted; }
inline bool is_data_pointer_parst(int parst) { return parst >= 16 && parst <= 31; }
inline bool is_float_parst(int parst) { return parst >= 8 && parst <= 10; }

template <class T>
T* as(void* p) {
  return static_cast<T*>(p);
}
template <class T>
T* value_as(const CvmRecord* r) {
  return reinterpret_cast<T*>(r->value);
}

inline CvmRecord* left_of(const CvmRecord* r) { return static_cast<CvmRecord*>(r->left); }
inline CvmRecord* right_of(const CvmRecord* r) { return static_cast<CvmRecord*>(r->right); }

// One jump, switch, case or ?: record that names a label; a label CVM's
// `right` chain holds one per referring record.
struct ReferenceLink {
  ReferenceLink* next;
  CvmRecord* record;
};

using compiler::AddressRecord;

// One ?: record of the function's qmark list.
struct QmarkRecord {
  QmarkRecord* next;
  QmarkRecord* prev;
  CvmRecord* record;
};

// A case node of the case-test switches (-140 to -143).
struct CaseTestNode {
  CvmRecord* next_test;
  CvmRecord* previous_test;
  Am* target;
};

// Label ams: the kind word, the reference count, the label CVM.
inline int label_kind(const Am* am) { return am->type_word; }
inline void set_label_kind(Am* am, int kind) { am->type_word = kind; }
inline int label_refs(const Am* am) { return am->ref_count; }
inline void set_label_refs(Am* am, int n) { am->ref_count = n; }
inline CvmRecord* label_cvm(const Am* am) { return am->label_cvm; }
inline Am* label_of(const CvmRecord* label) { return static_cast<Am*>(label->left); }
inline ReferenceLink* references_of(const CvmRecord* label) { return static_cast<ReferenceLink*>(label->right); }
inline Am* jump_target(const CvmRecord* jump) { return reinterpret_cast<Am*>(jump->value); }
inline AddressRecord* address_of(const CvmRecord* load) { return value_as<AddressRecord>(load); }

}  // namespace optimizer
