// The bit-field tests of the bit-test switch: a jump on whether one bit of
// a value is set tests the masked value itself, without a compare, and a
// jump on a bit-field tests its bits in the storage word, without
// extracting them.
#include <utility>

#include "compiler/frontend/run_context.h"
#include "compiler/frontend/tree_builder.h"

namespace compiler {
namespace {

constexpr std::int32_t kOpEqual = -175;
constexpr std::int32_t kOpNotEqual = -176;
constexpr std::int32_t kOpAnd = -164;
constexpr std::int32_t kOpLoadBits = -181;
constexpr std::int32_t kOpLoad = -193;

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

int width_of(int parst) { return parst <= 2 ? 8 : parst <= 4 ? 16 : 32; }

// A bit-field load whose bits lie in its storage word: the field's width,
// or 0.
int field_width(const CvmRecord* load) {
  if (load == nullptr || load->op != kOpLoadBits || load->next != nullptr || load->parst < 1 || load->parst > 6)
    return 0;
  const int f = static_cast<int>(load->aux & 0x3F);
  const auto o = static_cast<std::int64_t>(load->value);
  return f >= 1 && o >= 0 && o + f <= width_of(load->parst) ? f : 0;
}

// The field's bits in its storage word, as a constant of the storage parst.
CvmRecord* field_mask(const CvmRecord* load, int f) {
  const int w = width_of(load->parst);
  std::uint64_t m = ((std::uint64_t{1} << f) - 1) << load->value;
  // Constants of a signed parst hold their value sign-extended.
  if ((load->parst & 1) != 0 && w < 64 && ((m >> (w - 1)) & 1) != 0) m |= ~((std::uint64_t{1} << w) - 1);
  CvmRecord* k = alloc_CVM_M26();
  k->next = k->prev = nullptr;
  k->left = k->right = nullptr;
  k->op = kOpConstant;
  k->parst = load->parst;
  k->aux = 0;
  k->info = 0;
  k->value = static_cast<std::intptr_t>(static_cast<std::int64_t>(m));
  return k;
}

// The bit-field load becomes a load of its storage word.
void load_storage(CvmRecord* load) {
  load->op = kOpLoad;
  load->aux = 0;
  load->value = 0;
}

void invert(CvmRecord* jump) { jump->op = jump->op == kOpJumpIfZero ? kOpJumpIfNotZero : kOpJumpIfZero; }

}  // namespace

void rewrite_load_bit(CvmRecord* jump) {
  if (!run().cfe.bit_test) return;
  CvmRecord* compare = left_of(jump);
  if (compare == nullptr || (compare->op != kOpEqual && compare->op != kOpNotEqual)) return;
  CvmRecord* load = left_of(compare);
  CvmRecord* k = right_of(compare);
  if (integer_constant(load)) std::swap(load, k);
  // A signed one-bit field holds 0 or -1, never 1: only unsigned ones.
  if (field_width(load) != 1 || (load->parst & 1) != 0 || !integer_constant(k) || k->parst != load->parst ||
      compare->parst != load->parst || bits_of(k) != 1)
    return;
  // (field == 1) is the bit set, (field != 1) the bit clear.
  if (compare->op == kOpNotEqual) invert(jump);
  compare->op = kOpAnd;
  CvmRecord* mask = field_mask(load, 1);
  mask->prev = compare;
  if (compare->left == k) compare->left = mask;
  else compare->right = mask;
  k->prev = nullptr;
  return_element_M26(k);
  load_storage(load);
}

void test_bit_field_jump(CvmRecord* jump) {
  if (!run().cfe.bit_test) return;
  CvmRecord* load = left_of(jump);
  const int f = field_width(load);
  if (f == 0) return;
  CvmRecord* test = alloc_CVM_M26();
  test->next = nullptr;
  test->op = kOpAnd;
  test->parst = load->parst;
  test->aux = 0;
  test->value = 0;
  test->info = 0;
  CvmRecord* mask = field_mask(load, f);
  load_storage(load);
  test->left = load;
  test->right = mask;
  load->prev = mask->prev = test;
  test->prev = jump;
  jump->left = test;
}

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
  if (inverted) invert(jump);
}

}  // namespace compiler
