// How each expression operator reaches the linker: the tags that stand for
// it in a relocatable value's postfix sequence.
#pragma once

#include <cstdint>

#include "runtime/toolshared/record_tags.h"

namespace assembler::object {

enum class OperatorForm : std::uint8_t {
  single,          // one tag, unary or binary alike
  binary_only,     // the tag when binary; a unary use writes nothing (unary plus)
  binary_or_unary, // the tag when binary, the second tag when unary
  get_byte,        // t_get_byte with the byte number as operand
  nibble,          // t_lsr by 4 × number (none for nibble 0), then t_push_abs 15, t_and
  power,           // constant exponent: multiplications of the base
  nothing,         // the operator only marks a neighbouring item
};

struct OperatorTags {
  std::uint16_t code;
  OperatorForm form;
  vorda::RecordTag tag;
  vorda::RecordTag unary_tag;           // binary_or_unary
  std::uint8_t operand;    // get_byte: byte number; nibble: nibble number
};

inline constexpr OperatorTags kOperatorTags[] = {
    {5, OperatorForm::single, vorda::t_mul, vorda::t_mul, 0},
    {6, OperatorForm::single, vorda::t_LAND, vorda::t_LAND, 0},
    {100, OperatorForm::single, vorda::t_LAND, vorda::t_LAND, 0},
    {7, OperatorForm::binary_only, vorda::t_plus, vorda::t_plus, 0},
    {8, OperatorForm::binary_or_unary, vorda::t_minus, vorda::t_neg, 0},
    {11, OperatorForm::single, vorda::t_div, vorda::t_div, 0},
    {13, OperatorForm::single, vorda::t_SHR, vorda::t_SHR, 0},
    {98, OperatorForm::single, vorda::t_SHR, vorda::t_SHR, 0},
    {14, OperatorForm::single, vorda::t_GE, vorda::t_GE, 0},
    {105, OperatorForm::single, vorda::t_GE, vorda::t_GE, 0},
    {15, OperatorForm::single, vorda::t_GT, vorda::t_GT, 0},
    {107, OperatorForm::single, vorda::t_GT, vorda::t_GT, 0},
    {16, OperatorForm::single, vorda::t_SHL, vorda::t_SHL, 0},
    {99, OperatorForm::single, vorda::t_SHL, vorda::t_SHL, 0},
    {17, OperatorForm::single, vorda::t_LE, vorda::t_LE, 0},
    {106, OperatorForm::single, vorda::t_LE, vorda::t_LE, 0},
    {18, OperatorForm::single, vorda::t_LT, vorda::t_LT, 0},
    {108, OperatorForm::single, vorda::t_LT, vorda::t_LT, 0},
    {19, OperatorForm::single, vorda::t_NE, vorda::t_NE, 0},
    {104, OperatorForm::single, vorda::t_NE, vorda::t_NE, 0},
    {21, OperatorForm::single, vorda::t_EQ, vorda::t_EQ, 0},
    {103, OperatorForm::single, vorda::t_EQ, vorda::t_EQ, 0},
    {89, OperatorForm::single, vorda::t_not, vorda::t_not, 0},
    {90, OperatorForm::get_byte, vorda::t_get_byte, vorda::t_get_byte, 0},
    {91, OperatorForm::get_byte, vorda::t_get_byte, vorda::t_get_byte, 1},
    {124, OperatorForm::get_byte, vorda::t_get_byte, vorda::t_get_byte, 1},
    {125, OperatorForm::get_byte, vorda::t_get_byte, vorda::t_get_byte, 2},
    {126, OperatorForm::get_byte, vorda::t_get_byte, vorda::t_get_byte, 3},
    {92, OperatorForm::single, vorda::t_LWRD, vorda::t_LWRD, 0},
    {93, OperatorForm::single, vorda::t_HWRD, vorda::t_HWRD, 0},
    {94, OperatorForm::single, vorda::t_DATE, vorda::t_DATE, 0},
    {97, OperatorForm::single, vorda::t_mod, vorda::t_mod, 0},
    {101, OperatorForm::single, vorda::t_LOR, vorda::t_LOR, 0},
    {102, OperatorForm::single, vorda::t_LXOR, vorda::t_LXOR, 0},
    {109, OperatorForm::single, vorda::t_UGT, vorda::t_UGT, 0},
    {110, OperatorForm::single, vorda::t_ULT, vorda::t_ULT, 0},
    {117, OperatorForm::single, vorda::t_check2, vorda::t_check2, 0},
    {118, OperatorForm::nothing, vorda::t_plus, vorda::t_plus, 0},
    {120, OperatorForm::single, vorda::t_and, vorda::t_and, 0},
    {121, OperatorForm::single, vorda::t_ior, vorda::t_ior, 0},
    {122, OperatorForm::single, vorda::t_xor, vorda::t_xor, 0},
    {123, OperatorForm::single, vorda::t_BNOT, vorda::t_BNOT, 0},
    {127, OperatorForm::nibble, vorda::t_lsr, vorda::t_lsr, 0},
    {128, OperatorForm::nibble, vorda::t_lsr, vorda::t_lsr, 1},
    {129, OperatorForm::nibble, vorda::t_lsr, vorda::t_lsr, 2},
    {130, OperatorForm::nibble, vorda::t_lsr, vorda::t_lsr, 3},
    {131, OperatorForm::nibble, vorda::t_lsr, vorda::t_lsr, 4},
    {132, OperatorForm::nibble, vorda::t_lsr, vorda::t_lsr, 5},
    {133, OperatorForm::nibble, vorda::t_lsr, vorda::t_lsr, 6},
    {134, OperatorForm::nibble, vorda::t_lsr, vorda::t_lsr, 7},
    {135, OperatorForm::power, vorda::t_mul, vorda::t_mul, 0},
};

inline constexpr std::uint16_t kErrorTextOperator = 118;

constexpr const OperatorTags* find_operator_tags(std::uint16_t code) {
  for (const OperatorTags& entry : kOperatorTags)
    if (entry.code == code) return &entry;
  return nullptr;
}

}  // namespace assembler::object
