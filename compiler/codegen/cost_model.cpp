/*
 * Prices one use of a variable for the register classes it could live in. update_cost_P17 goes
 * from the load to the operator above it, has answer_for pick a row of costs and a class mask by
 * op code, copies the row into the use record and then narrows the mask by CPU features and
 * operand size. Lower numbers are better, and a mask of 0 means that this use allows no register.
 * The rows depend on shared front-end options and on encoder flags, so those must be set
 * beforehand.
 */
#include "compiler/codegen/cost_model.h"

#include <cstdint>

#include "compiler/codegen/binding.h"
#include "compiler/codegen/driver.h"
#include "compiler/encoder/encoder_state.h"

namespace codegen {

namespace {

// Cost positions of the use record by class.
enum Position { P_D = 0, P_DE = 1, P_H = 2, P_IX = 3, P_B = 4, P_BC_ALT = 5, P_DE_ALT = 6 };
constexpr int16_t kUnset = INT16_MIN;
// Bit n stands for Position n. 106 is 2 + 8 + 32 + 64, the word classes DE, IX/IY, BC' and DE'; 21
// is 1 + 4 + 16, the byte classes D/E, index halves and B'..E'.
constexpr uint32_t kAllClasses = 127, kWordClasses = 106, kByteClasses = 21;
constexpr int32_t kConstantOp = -178;

// One row: the costs of the byte classes (D/E, index halves, B'..E'), of
// DE, IX/IY, BC' and DE'; kUnset leaves the optimizer's value.
struct Row {
  int16_t d, h, b, de, ix, bc, dea;
};
constexpr Row kUnchanged = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};

void apply(RegvarUse* use, const Row& r) {
  // Row lists the byte classes first and the word classes after them, while cost[] mixes the two,
  // so this array must follow the order of Position and not that of Row.
  const int16_t values[7] = {r.d, r.de, r.h, r.ix, r.b, r.bc, r.dea};
  for (int i = 0; i < 7; ++i)
    if (values[i] != kUnset) use->cost[i] = values[i];
}

bool has(uint32_t letter) { return (encoder_state().z80_ext_flags & letter) != 0; }
int16_t with_u(int16_t yes, int16_t no) { return has(EXT_UNDOCUMENTED) ? yes : no; }

bool is_constant(const Cvm* c) { return c && c->op == kConstantOp; }
int32_t constant_of(const Cvm* c) { return cvm_constant(c); }

// Exactly one bit set, or exactly one clear, within `bits`.
bool single_bit(uint32_t v, int bits) {
  // Shifting a 32-bit value by 32 is undefined, hence the separate case. The mask also drops
  // sign-extension bits: -5 taken as 8 bits becomes 0xFB, whose only clear bit is 0x04, so it
  // counts as a single bit.
  const uint32_t mask = bits >= 32 ? ~uint32_t{0} : (uint32_t{1} << bits) - 1;
  v &= mask;
  // x & (x - 1) removes the lowest set bit, so it leaves zero only for a power of two or for zero
  // itself, which the first test excludes.
  auto one = [](uint32_t x) { return x && !(x & (x - 1)); };
  return one(v) || one(~v & mask);
}

// Loads through the variable with a constant offset k.
Row offset_load(int32_t k) {
  // Offsets of either sign cost the same. The caller limits k to -109..110, so the negation cannot
  // overflow.
  switch (k < 0 ? -k : k) {
    case 0: return {kUnset, kUnset, kUnset, -5, -5, -2, -2};
    case 1: return {kUnset, kUnset, kUnset, -4, -6, -3, -3};
    case 2: return {kUnset, kUnset, kUnset, -4, -7, -3, -3};
    case 3: return {kUnset, kUnset, kUnset, -4, -8, -3, -3};
    default: return {kUnset, kUnset, kUnset, -6, -9, -2, -2};
  }
}

struct Answer {
  Row row;
  uint32_t mask;
  bool as_word = false;  // the variable counts as 16 bits for the size limit
};

// Covers ops -198 to -195. The cost depends on the step, on whether the old or the new value is
// wanted, and on whether the parent op -190 shows that no value is used at all. Bytes take step 1
// whatever aux holds.
Answer inc_dec(const Cvm* parent, bool word) {
  const int32_t op = parent->op;
  const bool inc = op == -195 || op == -197, post = op == -195 || op == -196;
  const int32_t step = word ? parent->aux : 1;
  const Cvm* grand = parent->prev;
  const bool statement = grand && grand->op == -190;
  auto pick = [inc](int16_t i, int16_t d) { return inc ? i : d; };
  if (statement) {
    switch (step) {
      case 1: return {{-2, -1, 0, pick(-7, -12), pick(-6, -11), pick(-5, -10), pick(-5, -10)}, kAllClasses};
      case 2: return {{kUnset, kUnset, kUnset, pick(-11, -14), pick(-9, -12), pick(-9, -12), pick(-9, -12)}, kWordClasses};
      case 3: return {{kUnset, kUnset, kUnset, pick(-10, -13), pick(-8, -11), pick(-8, -11), pick(-8, -11)}, kWordClasses};
      case 4: return {{kUnset, kUnset, kUnset, pick(-9, -12), pick(-8, -11), pick(-7, -10), pick(-7, -10)}, kWordClasses};
      default: return {{kUnset, kUnset, kUnset, pick(-8, -11), pick(-8, -11), pick(-5, -8), pick(-6, -9)}, kWordClasses};
    }
  }
  // The result feeds another costed operator. 999 prices the byte classes out although the mask
  // still admits them, so the choice is left to the cost comparison.
  if (step == 1 && grand && is_costed_op_P17(grand)) return {{999, 999, 999, -10, -9, -8, -8}, kAllClasses};
  if (!post) {
    switch (step) {
      case 1: return {{-4, -2, -2, -10, -8, -8, -8}, kAllClasses};
      // A step other than 1 occurs only at 16 bits, so kAllClasses does not let a byte class
      // through: update_cost_P17 later keeps just the word classes.
      case 2: return {{kUnset, kUnset, kUnset, -10, -7, -8, -8}, kAllClasses};
      case 3: return {{kUnset, kUnset, kUnset, -10, -8, -8, -8}, kAllClasses};
      case 4: return {{kUnset, kUnset, kUnset, -10, -9, -8, -8}, kAllClasses};
      default: return {{kUnset, kUnset, kUnset, -10, -9, -6, -7}, kAllClasses};
    }
  }
  switch (step) {
    case 1: return {{-4, -2, -2, -11, -9, -9, -9}, kAllClasses};
    case 2: case 3: return {{kUnset, kUnset, kUnset, -12, -9, -10, -10}, kAllClasses};
    case 4: return {{kUnset, kUnset, kUnset, -12, -10, -10, -10}, kAllClasses};
    default: return {{kUnset, kUnset, kUnset, -11, -10, -8, -9}, kAllClasses};
  }
}

// Compound shifts by a constant count (-163 and -162); the start values
// stand for any other count.
Row shift_163(const Cvm* count) {
  const bool speed = front_end().words && front_end().words->optimize_for_speed;
  // With speed optimization s is 10 - 4 = 6 and t is 2; otherwise s is 1 - 4 = -3 and t is -2. The
  // same shift can thus favour a class for size and count against it for speed.
  const int16_t s = static_cast<int16_t>((speed ? 10 : 1) - 4), t = speed ? 2 : -2;
  const Row start = {1, 0, 0, -3, -3, -3, -3};
  if (!is_constant(count)) return start;
  switch (constant_of(count)) {
    case 1: return {-1, 2, 1, -3, -4, 0, -1};
    case 2: return {-2, 0, 0, -5, -5, s, -3};
    case 3: return {-4, -2, -2, -4, -3, s, -2};
    case 4: return {-3, -1, -1, -3, -1, s, -1};
    case 5: return {-2, 0, 0, -2, t, s, 0};
    case 6: return {-1, 1, 1, -1, t, s, 1};
    case 7: return {0, 2, 2, 0, t, s, 2};
    case 8: return {1, 0, 0, -6, with_u(-4, -3), -4, -4};
    case 9: return {1, 0, 0, -4, t, -2, -2};
    case 10: return {1, 0, 0, -3, t, -1, -1};
    case 11: case 15: return {1, 0, 0, -2, t, 0, 0};
    case 12: case 14: return {1, 0, 0, -1, t, 1, 1};
    case 13: return {1, 0, 0, 0, t, 2, 2};
    default: return start;
  }
}

Row shift_162(const Cvm* count, int16_t parst) {
  const Row start = {1, 0, 0, -4, -4, -4, -4};
  if (!is_constant(count)) return start;
  switch (constant_of(count)) {
    case 1: return {-1, 3, 1, -2, -2, -2, -2};
    case 2: return {-2, 2, 0, -4, -4, -4, -4};
    case 3: return {-3, 1, -1, -4, -4, -4, -4};
    case 4: return {-1, 3, 1, -4, -4, -4, -4};
    case 5: case 6: case 7: return {-3, -1, -1, -4, -4, -4, -4};
    case 8:
      if (parst == 2 || parst == 4 || parst == 6) return {1, 0, 0, -6, -4, -4, -4};
      return start;
    default: return start;
  }
}

Answer answer_for(const Cvm* parent, bool word, bool word_variable) {
  const int32_t op = parent->op;
  switch (op) {
    case -212: return {{-4, -2, -2, -8, with_u(-4, -2), -6, -6}, kAllClasses};
    case -211: return {{-4, -2, -2, -8, -3, -5, -6}, kAllClasses};
    case -194: return {{-3, -2, 0, -5, -3, -2, -2}, kAllClasses};
    case -193: {
      const int32_t k = parent->aux;
      // The offset forms follow a 16-bit variable; a byte variable read
      // is costed as any other load. So is a read of the variable whose
      // value is not followed as an address: (IX+0) does not apply there,
      // and a value in IX/IY costs PUSH IX; POP HL where DE costs one EX.
      const Cvm* user = parent->prev;
      const bool followed = user && (user->op == -193 || user->op == -194) && user->left == parent;
      // Loading a byte through a 16-bit variable has an 8-bit result, yet the register must hold
      // the whole address. as_word therefore makes the size check compare 16 bits with the
      // variable instead of the size of the loaded value.
      if (word_variable && !cvm_right(parent) && k >= -109 && k <= 110 && (followed || k != 0))
        return {offset_load(k), kWordClasses, true};
      return {{-2, -1, 0, -4, -3, -2, -2}, kAllClasses};
    }
    case -169: case -168: case -167:
      // A constant such as 0x04, or 0xFB in a byte, touches one bit. Such an operation gets less
      // favourable register costs than the general row below.
      if (is_constant(cvm_right(parent)) && single_bit(static_cast<uint32_t>(constant_of(cvm_right(parent))), parst_bits(parent->parst)))
        return {{-1, 3, 1, -1, with_u(3, 5), 1, 1}, kAllClasses};
      return {{-4, -2, -2, -7, with_u(-1, 1), -3, -3}, kAllClasses};
    case -159: case -158: return {{-4, -2, 0, -4, -4, -4, -4}, kAllClasses};
    case -157:
      if (front_end().words && front_end().words->processor_option == 1) return {{-4, -2, -1, -4, -4, -4, -4}, kAllClasses};
      return {{-3, -1, 1, -4, -4, -4, -4}, kAllClasses};
    case -156:
      if (is_constant(cvm_right(parent))) return {{-4, -2, 0, -6, -6, -3, -4}, kAllClasses};
      return {{-4, -2, 0, -4, 0, 0, -2}, kAllClasses};
    case -155: return {{-4, -2, -2, -7, -7, -4, -5}, kAllClasses};
    case -198: case -197: case -196: case -195: return inc_dec(parent, word);
    case -163: return {shift_163(cvm_right(parent)), kAllClasses};
    case -162: return {shift_162(cvm_right(parent), parent->parst), kAllClasses};
    default: return {kUnchanged, 0};
  }
}

}  // namespace

// These op codes must stay in step with the cases of answer_for: update_cost_P17 asks here first,
// so a case added only there would not be reached. inc_dec also uses this test on the operator
// above its own.
int is_costed_op_P17(const Cvm* cvm) {
  const int32_t op = cvm->op;
  return op == -212 || op == -211 || (op >= -198 && op <= -193) || (op >= -169 && op <= -167) || op == -163 ||
                 op == -162 || (op >= -159 && op <= -155)
             ? 1
             : 0;
}

void update_cost_P17(RegvarUse* use) {
  // Cleared first so that each early return below leaves the use without a register class.
  use->class_mask = 0;
  const Cvm* load = use->use_cvm;
  const Cvm* parent = load ? load->prev : nullptr;
  const auto* address = load ? static_cast<const AddressRecord*>(cvm_pointer(load)) : nullptr;
  if (!parent || !address || !address->am) return;
  const ObjectInfo variable = front_end().object_info(address->am);
  if (variable.kind == -2 || variable.parst == 0 || variable.parst >= 32 || parst_bits(variable.parst) >= 32 ||
      variable.byte_size >= 4)
    return;
  // The variable must be the left operand, the one that is modified or followed; as the right
  // operand it gets no class here.
  if (!is_costed_op_P17(parent) || parent->left != load) return;
  const int variable_bits = parst_bits(variable.parst);
  const Answer a = answer_for(parent, parst_bits(parent->parst) == 16, variable_bits == 16);
  apply(use, a.row);
  uint32_t mask = a.mask;
  // Bit 4 is the index halves, which need the undocumented instructions; bits 16, 32 and 64 are
  // the classes in the alternate set.
  if (!has(EXT_UNDOCUMENTED)) mask &= ~uint32_t{4};
  if (!has(EXT_ALTERNATE)) mask &= ~uint32_t{16 | 32 | 64};
  // A register holds the whole variable: a use at another size than the
  // variable's (a byte of a word, a word made of a byte) keeps it in memory.
  const int bits = a.as_word ? 16 : parst_bits(parent->parst);
  if (bits != variable_bits) return;
  // For a 16-bit += without either extension, 127 becomes 123, then 11, and 11 & 106 leaves 10: DE
  // and IX/IY. For a byte, 11 & 21 leaves 1, which is D/E alone.
  use->class_mask = bits == 8 ? mask & kByteClasses : bits == 16 ? mask & kWordClasses : 0;
}

}  // namespace codegen
