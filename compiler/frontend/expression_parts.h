// What the files of the expression parser share: the stack operations,
// the type questions of the operators and the grammar levels that call
// each other across files.
#pragma once

#include <cstdint>

#include "compiler/frontend/expressions.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"

namespace compiler {

struct ExpressionState;
inline ExpressionState& es() { return run().expressions; }

// Tokens of the C scanner the parser tests.
enum ExpressionToken : int {
  kTokStar = 9, kTokAmpersand = 10, kTokPlus = 11, kTokMinus = 12, kTokBang = 13, kTokTilde = 14,
  kTokIncrement = 15, kTokDecrement = 16, kTokSlash = 17, kTokPercent = 18, kTokShiftLeft = 19,
  kTokShiftRight = 20, kTokLess = 21, kTokGreater = 22, kTokLessEqual = 23, kTokGreaterEqual = 24,
  kTokEqual = 25, kTokNotEqual = 26, kTokCaret = 27, kTokBar = 28, kTokAndAnd = 29, kTokOrOr = 30,
  kTokAssign = 31, kTokFirstAssignment = 31, kTokLastAssignment = 41, kTokQuestion = 42, kTokColon = 43,
  kTokArrow = 44, kTokPeriod = 45, kTokOpenParen = 49, kTokCloseParen = 50, kTokOpenBracket = 51,
  kTokCloseBracket = 52, kTokSizeof = 62, kTokArgt = 93, kTokArgs = 94,
};

inline int token() { return run().scanner.token.code; }
int advance();

// The stack.
Element* push_element(int kind, Type* type);
Element* push_constant(Type* type, std::int32_t value);
Operator* push_operator(int op, Element* left, Element* right, Element* result);
void element_to_top(Element* e);
void move_operators(Operator* p, Operator* q);
// Drops the operators after p.
void cut_operators(Operator* p);
// The operator that produced e, when it is the last one.
Operator* last_producer(const Element* e);

// Reports error n with the expression's recovery and gives 1.
int expression_error(int n);
// The error type marks a failed expression without a new diagnostic.
void quiet_failure();
void enter_nesting();
void leave_nesting();
// One nesting level around a reader of an operand: its status, with the
// level given back when it succeeds.
int nested(int (*read)());

// Types. The parst of a type: its basic type code, through a qualifier,
// an enumeration's underlying type and a bit-field's storage type.
int parst_of_node(const Type* type);
inline int parst_of(const Type* type) {
  if (type != nullptr && type->kind < kEnum) return type->kind;
  return parst_of_node(type);
}
Type* basic_type(int parst);
int parst_size(int parst);
bool is_unsigned_parst(int parst);
bool is_float_parst(int parst);
bool is_integral_parst(int parst);
bool is_pointer_parst(int parst);
bool is_arithmetic_parst(int parst);
bool is_scalar_parst(int parst);
bool is_constant(const Element* e);
bool is_integral_constant(const Element* e);
// The value of an integral constant reduced to its type's width.
std::int64_t normalized_value(std::int32_t value, int parst);
int type_required_M16(const Type* type, int requirement);
int balance_types(int& result, int a, int b, int mode);
void to_float_constant(Element* e);
// A float constant of a single-precision type is rounded to what the type
// holds, as the target rounds each conversion and operation.
void fit_float_constant(Element* e);
Type* truth_type();
Type* size_type();
Type* create_pointer_M18(Type* pointee, int parst);
int default_data_pointer();
// The pointer type an array or function element decays to.
Type* arr_to_ptr_M16(const Element* e);
Type* get_indirection_M16(const Type* type);
bool is_pointer_like(const Type* type, int mode);
int pointer_use_error(const Type* type);
bool modifiable_lvalue(const Element* e);
int get_elem_mem_M16(const Element* e);
// Converts a constant element to another arithmetic type, as a cast does.
void convert_constant(Element* e, Type* type);
// A conversion of the top operand to the type (op 14), or of a constant.
void assign_convert(Element* e, Type* type);
int comp_test_M20(Element* e, Type* type, int mode);
// 0 when objects of the two types may be pointed at by one pointer type.
int pointed_object_comp(const Type* a, const Type* b);
// The common pointer type of two pointer operands; null (error 127 when
// report is set, or for pointers of different sizes) when they differ.
// With keep_qualifiers (a value given to the left pointer), also null with
// error 127 when the left pointee lacks a const or volatile of the right's.
Type* pointer_compat(const Element* left, const Element* right, bool report, bool keep_qualifiers);

// The class of a type that _args$ and _argt$ give.
int type_class(const Type* type);

// A label operand for the jump and label operators.
Element* label_element(Am* label);
// Makes the top a value and lists the jump (op 42 or 43) on it.
void condition_jump(int jump, Am* label);

// Grammar levels.
int expression(int single, int discard);
int assignment_expr();
int conditional_expr();
int cast_expr();
int unary_expr();
int postfix_expr();
int arithm_oper_M18(Element* left, int op, int requirement, Operator* anchor, int operand_typed);

// Whether the element is a bit-field, as the member operator before
// `from` (or `from` itself) that made it names one.
bool is_bit_field_element(const Operator* from, const Element* e);
// An integer /= or %= whose value keeps its own integer type: the tree
// builder computes it in the two operands' common type.
bool divides_in_own_type(const Operator* o);
// Marks the extra word of a bit-field's /= or %= that is taken in the
// common type held in its low byte.
inline constexpr int kFieldCommonType = 0x100;
// Computes values in the narrower types their consumers use.
void integral_adjust();
// The CVM of a finished expression.
void make_CVM_expr_M24(std::int32_t line, const char* file, int column);

}  // namespace compiler
