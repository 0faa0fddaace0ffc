// How each expression operator reaches the linker: the tags that stand for
// it in a relocatable value's postfix sequence.
#pragma once

#include <cstdint>

#include "assembler/object_tags.h"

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
  Tag tag;
  Tag unary_tag;           // binary_or_unary
  std::uint8_t operand;    // get_byte: byte number; nibble: nibble number
};

inline constexpr OperatorTags kOperatorTags[] = {
    {5, OperatorForm::single, t_mul, t_mul, 0},
    {6, OperatorForm::single, t_LAND, t_LAND, 0},
    {100, OperatorForm::single, t_LAND, t_LAND, 0},
    {7, OperatorForm::binary_only, t_plus, t_plus, 0},
    {8, OperatorForm::binary_or_unary, t_minus, t_neg, 0},
    {11, OperatorForm::single, t_div, t_div, 0},
    {13, OperatorForm::single, t_SHR, t_SHR, 0},
    {98, OperatorForm::single, t_SHR, t_SHR, 0},
    {14, OperatorForm::single, t_GE, t_GE, 0},
    {105, OperatorForm::single, t_GE, t_GE, 0},
    {15, OperatorForm::single, t_GT, t_GT, 0},
    {107, OperatorForm::single, t_GT, t_GT, 0},
    {16, OperatorForm::single, t_SHL, t_SHL, 0},
    {99, OperatorForm::single, t_SHL, t_SHL, 0},
    {17, OperatorForm::single, t_LE, t_LE, 0},
    {106, OperatorForm::single, t_LE, t_LE, 0},
    {18, OperatorForm::single, t_LT, t_LT, 0},
    {108, OperatorForm::single, t_LT, t_LT, 0},
    {19, OperatorForm::single, t_NE, t_NE, 0},
    {104, OperatorForm::single, t_NE, t_NE, 0},
    {21, OperatorForm::single, t_EQ, t_EQ, 0},
    {103, OperatorForm::single, t_EQ, t_EQ, 0},
    {89, OperatorForm::single, t_not, t_not, 0},
    {90, OperatorForm::get_byte, t_get_byte, t_get_byte, 0},
    {91, OperatorForm::get_byte, t_get_byte, t_get_byte, 1},
    {124, OperatorForm::get_byte, t_get_byte, t_get_byte, 1},
    {125, OperatorForm::get_byte, t_get_byte, t_get_byte, 2},
    {126, OperatorForm::get_byte, t_get_byte, t_get_byte, 3},
    {92, OperatorForm::single, t_LWRD, t_LWRD, 0},
    {93, OperatorForm::single, t_HWRD, t_HWRD, 0},
    {94, OperatorForm::single, t_DATE, t_DATE, 0},
    {97, OperatorForm::single, t_mod, t_mod, 0},
    {101, OperatorForm::single, t_LOR, t_LOR, 0},
    {102, OperatorForm::single, t_LXOR, t_LXOR, 0},
    {109, OperatorForm::single, t_UGT, t_UGT, 0},
    {110, OperatorForm::single, t_ULT, t_ULT, 0},
    {117, OperatorForm::single, t_check2, t_check2, 0},
    {118, OperatorForm::nothing, t_plus, t_plus, 0},
    {120, OperatorForm::single, t_and, t_and, 0},
    {121, OperatorForm::single, t_ior, t_ior, 0},
    {122, OperatorForm::single, t_xor, t_xor, 0},
    {123, OperatorForm::single, t_BNOT, t_BNOT, 0},
    {127, OperatorForm::nibble, t_lsr, t_lsr, 0},
    {128, OperatorForm::nibble, t_lsr, t_lsr, 1},
    {129, OperatorForm::nibble, t_lsr, t_lsr, 2},
    {130, OperatorForm::nibble, t_lsr, t_lsr, 3},
    {131, OperatorForm::nibble, t_lsr, t_lsr, 4},
    {132, OperatorForm::nibble, t_lsr, t_lsr, 5},
    {133, OperatorForm::nibble, t_lsr, t_lsr, 6},
    {134, OperatorForm::nibble, t_lsr, t_lsr, 7},
    {135, OperatorForm::power, t_mul, t_mul, 0},
};

inline constexpr std::uint16_t kErrorTextOperator = 118;

constexpr const OperatorTags* find_operator_tags(std::uint16_t code) {
  for (const OperatorTags& entry : kOperatorTags)
    if (entry.code == code) return &entry;
  return nullptr;
}

}  // namespace assembler::object
