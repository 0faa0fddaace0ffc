// The bit-field tests of the bit-test switch: a jump on whether one bit of
// a value is set tests the masked value itself, without a compare.
#include <utility>

#include "compiler/frontend/run_context.h"
#include "compiler/frontend/tree_builder.h"

namespace compiler {
namespace {

constexpr std::int32_t kOpEqual = -175;
constexpr std::int32_t kOpNotEqual = -176;
constexpr std::int32_t kOpAnd = -164;

bool integer_constant(const CvmRecord* r) {
  return r != nullptr && r->op == kOpConstant && r->next == nullptr && is_integer_parst(r->parst);
}

// The constant's bits in its parst's width.
std::uint32_t bits_of(const CvmRecord* k) {
  const auto v = static_cast<std::uint32_t>(k->value);
  if (k->parst <= 2) return v & 0xffu;
  if (k->parst <= 4) return v & 0xffffu;
  return v;
}

bool one_bit(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

void fold_bit_test_jump(CvmRecord* jump) {
  if (!run().cfe.bit_test) return;
  CvmRecord* compare = left_of(jump);
  if (compare == nullptr || (compare->op != kOpEqual && compare->op != kOpNotEqual)) return;
  CvmRecord* value = left_of(compare);
  CvmRecord* k = right_of(compare);
  if (integer_constant(value)) std::swap(value, k);
  if (!integer_constant(k) || value == nullptr || value->op != kOpAnd || value->next != nullptr ||
      !is_integer_parst(value->parst) || k->parst != value->parst)
    return;
  const CvmRecord* mask = integer_constant(right_of(value)) ? right_of(value) : left_of(value);
  if (!integer_constant(mask) || mask->parst != k->parst || bits_of(mask) != bits_of(k) || !one_bit(bits_of(k)))
    return;
  // (x & k) is 0 or k: == k is a test of x & k, != k its inverse.
  if (compare->left == value) compare->left = nullptr;
  else compare->right = nullptr;
  value->prev = jump;
  jump->left = value;
  const bool inverted = compare->op == kOpNotEqual;
  compare->prev = nullptr;
  return_element_M26(compare);
  if (inverted) jump->op = jump->op == kOpJumpIfZero ? kOpJumpIfNotZero : kOpJumpIfZero;
}

}  // namespace compiler
