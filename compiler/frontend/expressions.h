// The expression stack: operand and operator elements in evaluation order,
// the entry points of the expression parser, and the CVM translation of a
// finished expression. The parser builds no tree; constants fold while
// they are read, so a constant operand reaches the operator list only when
// an operator needs it.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/soft_float.h"

namespace compiler {

struct Am;
struct Type;

enum ElementKind : int {
  kConstantElement = 0,
  kVariableElement = 1,
  kAddressElement = 2,
  kComputedElement = 3,
  kCallResultElement = 4,
  kIndirectElement = 5,
  kLabelObjectElement = 6,
  kOffsetElement = 7,
  kErrorElement = 8,
};

// One operand or intermediate value. Elements are never popped while an
// expression is read: a result is pushed above its operands, so every
// element an operator names stays valid until the expression ends.
struct Element {
  int kind;
  Am* am;
  Type* type;
  int address_parst;
  std::int32_t value;   // integral constants; for other kinds an operator word
  float_record* real;   // floating constants
  Element* next;
  Element* prev;
};

enum OperatorCode : int {
  kIndexOp = 0, kCallOp = 1, kMemberOp = 2, kPointerMemberOp = 3, kPostIncOp = 4, kPostDecOp = 5,
  kPreIncOp = 6, kPreDecOp = 7, kAddressOfOp = 8, kIndirectOp = 9, kNegateOp = 11, kComplementOp = 12,
  kConvertOp = 14, kMulOp = 15, kDivOp = 16, kRemOp = 17, kAddOp = 18, kSubOp = 19, kShlOp = 20, kShrOp = 21,
  kLessOp = 22, kGreaterOp = 23, kLessEqualOp = 24, kGreaterEqualOp = 25, kEqualOp = 26, kNotEqualOp = 27,
  kAndOp = 28, kXorOp = 29, kOrOp = 30, kAssignOp = 31, kFirstCompoundOp = 32, kLastCompoundOp = 41,
  kJumpZeroOp = 42, kJumpNonZeroOp = 43, kSwitchOp = 44, kDropOp = 45, kLabelOp = 46, kArgumentOp = 47,
  kJumpOp = 48, kReturnOp = 49, kTestOp = 50, kNotOp = 51, kCallBeginOp = 52, kCopyOp = 53,
};

struct Operator {
  int op;
  Element* left;
  Element* right;
  Element* result;
  Operator* next;
  Operator* prev;
  int extra;
};

// Input controls how deep these nest; beyond them the run ends with a
// diagnostic instead of exhausting the host stack.
inline constexpr int kMaxExpressionNesting = 256;
inline constexpr int kMaxConditionalNesting = 40;
inline constexpr int kMaxSizeofNesting = 64;

struct ExpressionState {
  bool started = false;
  Element* bottom = nullptr;
  Element* top = nullptr;
  Operator* anchor = nullptr;
  Operator* last = nullptr;
  std::int32_t error_snapshot = 0;
  int recovery = 0;
  bool constant_context = false;
  int nesting = 0;              // parentheses, unary operators and casts being read
  int conditional_nesting = 0;  // ?: being read
  int sizeof_nesting = 0;       // sizeof and _argt$ operands being read
  std::uint32_t call_counter = 0;
  std::int32_t failure_value = 999;
  std::vector<Type*> call_types;
  // The module's string literals, by their bytes (kept in the arena).
  std::unordered_map<std::string_view, Am*> literals;
  int next_label = 0;
  // A statement's condition (kinds 2 and 3) jumps to one of these and
  // leaves its constant code: 0 not constant, -1 the jump is never taken,
  // 1 it always is.
  Am* condition_true = nullptr;
  Am* condition_false = nullptr;
  int condition_code = 0;
  Type* initializer_type = nullptr;  // of a static initializer (kind 5)
  float_record* one = nullptr;
  float_record* minus_one = nullptr;
};

// The argument number of an intrinsic call's arguments: each is a plain
// value in front of the call, with no argument record of its own.
inline constexpr std::int32_t kIntrinsicArgument = -1;
// A call of a named function that the code generator expands itself.
bool is_intrinsic_call(const Element* callee);

// 0 on success, 1 after an error. The value is that of the constant, or
// after an error the next of the failure values 999, 1000, ...
int constant_expression(std::int32_t& result, int recovery);
// Kind 0: expression statement; 1 return value; 2 condition jumping to
// condition_false when zero; 3 condition jumping to condition_true when
// not zero; 4 switch selector; 5 static initializer for initializer_type,
// leaving its value on the stack's top and listing nothing; 6 the
// assignment of an auto's initializer. 0 on success, 1 after a syntax
// error.
int full_expression(int kind);

// The parst used in every CVM operand: int and double reduced to the
// type of the same size.
int type_filter_M24(int parst);

}  // namespace compiler
