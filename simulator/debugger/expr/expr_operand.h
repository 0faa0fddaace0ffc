// The operand record every grammar rule fills, the evaluator's state, and
// the operations the grammar and the operators share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulator/debugger/expr/value_stack.h"
#include "simulator/debugger/program_db/program_db.h"

namespace rimz80 {

enum OperandKind : uint32_t {
  kOpValue = 0,
  kOpVariable = 1,
  kOpName = 2,
  kOpAddress = 3,
  kOpAttr15 = 4,
  kOpAttr14 = 5,
  kOpLabel = 6,
  kOpMacroVar = 7,
  kOpMacroParam = 8,
  kOpPointer = 9,
  kOpString = 10,
  kOpScope = 11,
};

struct expr_operand_M32 {
  uint32_t kind = kOpValue;
  uint32_t literal[4] = {};
  symbol_rec_M01* symbol = nullptr;
  uint32_t scope = 0;
  type_rec_M01* type = nullptr;
  uint32_t lvalue = 0;
  SsValue* value = nullptr;
  uint8_t memory_class = 0;
  uint8_t memory_kind = 0;
  uint16_t display_format = 0;
};

// The evaluation state. An evaluation inside another keeps the outer one's
// values and pool cells below its marks and gives the flags back when it
// ends (evaluation_scope.h).
struct EvalState {
  bool evaluate = true;
  bool strict = false;
  std::string last_identifier;
  std::string string_literal;
  // Temporary type records, reused by every evaluation: the next free one of
  // each kind is taken, and a new one is made only when all are in use.
  std::vector<pointer_type_M01*> pool;  // temporary pointer records
  std::size_t pool_next = 0;
  std::vector<attribute_type_M01*> attribute_pool;
  std::size_t attribute_next = 0;
  // Where the evaluation in hand starts. The values and pool cells below
  // these marks belong to the expressions around it (an evaluation made
  // inside a macro call), which are not done with them yet; every
  // evaluation frees the values above the mark and takes the pool from it.
  std::size_t value_mark = 0;
  std::size_t pool_mark = 0;
  std::size_t attribute_mark = 0;
  int depth = 0;  // evaluations in progress, one inside the other
};

EvalState& eval_state();
void reset_eval_state_M32();
// The number of temporary type records made since the kernel start.
std::size_t temporary_type_count_M32();

// --- errors -------------------------------------------------------------------
[[noreturn]] void expr_error(int number);
[[noreturn]] void expr_error_text(int number, const std::string& argument);
[[noreturn]] void unknown_identifier_112(const expr_operand_M32& op);
[[noreturn]] void unknown_identifier_110(const expr_operand_M32& op);
void* checked_alloc_M32(std::size_t size);

// --- types -------------------------------------------------------------------
type_rec_M01* guarded_type(type_rec_M01* type);
type_rec_M01* strip_type_M32(type_rec_M01* type);
uint8_t type_kind_M32(type_rec_M01* type);
type_rec_M01* type_link_M32(type_rec_M01* type);
uint8_t type_memory_kind_M32(type_rec_M01* type);
bool is_arithmetic_type_M32(type_rec_M01* type);
bool is_integral_type_M32(type_rec_M01* type);
type_rec_M01* get_type_record(uint32_t code);
type_rec_M01* new_pointer_to(type_rec_M01* target);
type_rec_M01* make_attribute_type(type_rec_M01* type, uint8_t memory_kind);
type_rec_M01* make_pointer_type(type_rec_M01* type, uint8_t memory_class);
// The type itself, or for a pool cell (and a type built on one) an equal
// record that no later evaluation takes over: for types kept beyond the
// evaluation that made them (macro variables, register symbols).
type_rec_M01* lasting_type_M32(type_rec_M01* type);
type_rec_M01* decayed_array_type_M32(type_rec_M01* array);
uint32_t get_size(type_rec_M01* type, uint32_t operand_kind);
uint8_t pointer_target_memory_kind(type_rec_M01* pointer);
uint32_t enum_base_code(type_rec_M01* type);

// --- memory -------------------------------------------------------------------
SsValue* read_typed_value_M40(const SsValue& address, uint8_t memory_class, uint8_t memory_kind,
                              type_rec_M01* type);
void write_typed_value_M40(const SsValue& value, const SsValue& address, uint8_t memory_class,
                           uint8_t memory_kind, type_rec_M01* type);
SsValue* load_object_value(const SsValue& address, uint8_t memory_class, uint8_t memory_kind,
                           type_rec_M01* type);
void write_object_M32(const SsValue& value, const SsValue& address, uint8_t memory_class,
                      uint8_t memory_kind, type_rec_M01* type);
uint32_t value_word0(const SsValue& value);

// --- operand conversions ---------------------------------------------------
void FixIdentEntity(expr_operand_M32& op);
void read_in_addr_to(expr_operand_M32& op);
void read_in_const(expr_operand_M32& op);
void check_flag(expr_operand_M32& op);
void check_operand_address_M32(expr_operand_M32& op);
void read_bitfield_M32(expr_operand_M32& op);
void write_bitfield_M32(expr_operand_M32& target, const SsValue& value);
void load_operand_value_M32(expr_operand_M32& op);
uint8_t operand_memory_class_M32(const expr_operand_M32& op);
void write_register_object_M32(expr_operand_M32& op, const expr_operand_M32& target);
void check_value_status_M32(const SsValue& value, int operator_code);

// --- operators -------------------------------------------------------------
void execute_add_mul(expr_operand_M32& left, int token, expr_operand_M32& right);
void execute_shift(expr_operand_M32& left, int token, expr_operand_M32& right);
void execute_bitwise(expr_operand_M32& left, int token, expr_operand_M32& right);
void execute_relational(expr_operand_M32& left, int token, expr_operand_M32& right);
void execute_unary(expr_operand_M32& op, int token);
void execute_cast(expr_operand_M32& op, type_rec_M01* target);
void cast_it(expr_operand_M32& op, uint32_t type_code);
void usual_conversions_M32(expr_operand_M32& left, expr_operand_M32& right);
bool truth_value_M32(expr_operand_M32& op);
void do_inc_dec(expr_operand_M32& op, int token, expr_operand_M32& old);
void execute_assign(expr_operand_M32& left, int token, expr_operand_M32& right);
void balance_branches_M32(expr_operand_M32& chosen, expr_operand_M32& other);

// --- grammar -------------------------------------------------------------------
void expression_M32(expr_operand_M32& op);
void assignment_expression_M32(expr_operand_M32& op);

}  // namespace rimz80
