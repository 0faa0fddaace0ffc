// What folding computes for each operator code. Values are 32-bit and wrap;
// no operation may trap the host (division by zero, the most negative
// number divided by -1, shift counts of 32 and more).
#include <cstdint>

#include "assembler/avm_records.h"
#include "assembler/core_services.h"
#include "assembler/diagnostic_seams.h"
#include "assembler/diagnostics.h"
#include "assembler/expr_internal.h"

namespace assembler {
namespace {

constexpr int kDivisionByZero = 14;
constexpr int kValueOutOfRange = 48;

AssemblyDate date{0, 0, 0, 1, 1, 90};

using U = std::uint32_t;

// A label's value is often folded while another statement is at hand: a
// later use of the label, or, once END or ENDMOD has been read, the
// module's last statement. The warning then goes to the label's own
// definition.
void division_by_zero() {
  const ExpressionNode* node = folding_node_A08();
  const LabelRecord* owner = node != nullptr && node->owner() != nullptr && node->owner()->kind == kLabelKindNumber
                                 ? am_pointer<LabelRecord>(node->owner())
                                 : nullptr;
  if (StatementRecord* at = label_line_elsewhere_A08(owner)) {
    user_warning_pass2_A01(2, at, kDivisionByZero, kOperandColumn);
    return;
  }
  user_warning_AI00(kDivisionByZero, nullptr);
}

std::int32_t wrap(U value) { return static_cast<std::int32_t>(value); }

std::int32_t quotient(std::int32_t l, std::int32_t r) {
  if (r == 0) {
    division_by_zero();
    return -1;
  }
  if (r == -1) return wrap(0u - static_cast<U>(l));  // INT32_MIN / -1 stays INT32_MIN
  return l / r;
}

std::int32_t remainder(std::int32_t l, std::int32_t r) {
  if (r == 0) {
    division_by_zero();
    return 0;
  }
  if (r == -1) return 0;
  return l % r;
}

std::int32_t power(std::int32_t l, std::int32_t r) {
  U result = 1;
  for (std::int32_t i = 0; i < r; ++i) result *= static_cast<U>(l);
  return wrap(result);
}

std::int32_t date_part(std::int32_t r) {
  switch (static_cast<std::int16_t>(r)) {
    case 1: return date.second;
    case 2: return date.minute;
    case 3: return date.hour;
    case 4: return date.day;
    case 5: return date.month;
    case 6: return date.years_since_1900 % 100;
    default:
      user_error_AI00(kValueOutOfRange, "1-6");
      return 0;
  }
}

std::int32_t unary(std::uint16_t code, std::int32_t r, bool* known) {
  const U u = static_cast<U>(r);
  switch (code) {
    case kOpPlus: return r;
    case kOpMinus: return wrap(0u - u);
    case kOpNotToken: case kOpNot: return r == 0;
    case kOpLow: return wrap(u & 0xFF);
    case kOpHigh: return (r >> 8) & 0xFF;  // the sign is copied in first
    case kOpLwrd: return wrap(u & 0xFFFF);
    case kOpHwrd: return (r >> 16) & 0xFFFF;
    case kOpDate: return date_part(r);
    case kOpBinNot: return wrap(~u);
    case kOpByte2: return wrap((u >> 8) & 0xFF);
    case kOpByte3: return wrap((u >> 16) & 0xFF);
    case kOpByte4: return wrap((u >> 24) & 0xFF);
    default:
      if (code >= kOpNibble0 && code <= kOpNibble7) return wrap((u >> (4 * (code - kOpNibble0))) & 0xF);
      *known = false;
      return 0;
  }
}

std::int32_t binary(std::uint16_t code, std::int32_t l, std::int32_t r, bool* known) {
  const U ul = static_cast<U>(l);
  const U ur = static_cast<U>(r);
  switch (code) {
    case kOpMul: return wrap(ul * ur);
    case kOpPlus: return wrap(ul + ur);
    case kOpMinus: return wrap(ul - ur);
    case kOpDiv: return quotient(l, r);
    case kOpAndToken: case kOpAnd: return l != 0 && r != 0;
    case kOpModToken: case kOpMod: return remainder(l, r);
    case kOpShrToken: case kOpShr: return wrap(ul >> (ur % 32));
    case kOpShlToken: case kOpShl: return wrap(ul << (ur % 32));
    case kOpGeToken: case kOpGe: return l >= r;
    case kOpGtToken: case kOpGt: return l > r;
    case kOpLeToken: case kOpLe: return l <= r;
    case kOpLtToken: case kOpLt: return l < r;
    case kOpNeToken: case kOpNe: return l != r;
    case kOpEqToken: case kOpEq: return l == r;
    case kOpOr: return l != 0 || r != 0;
    case kOpXor: return (l != 0) != (r != 0);
    case kOpUgt: return ul > ur;
    case kOpUlt: return ul < ur;
    case kOpBinAnd: return wrap(ul & ur);
    case kOpBinOr: return wrap(ul | ur);
    case kOpBinXor: return wrap(ul ^ ur);
    case kOpPower: return power(l, r);
    default:
      *known = false;
      return 0;
  }
}

}  // namespace

bool fold_values_A08(std::uint16_t code, bool is_unary, std::int32_t left, std::int32_t right,
                     std::int32_t* result) {
  bool known = true;
  *result = is_unary ? unary(code, right, &known) : binary(code, left, right, &known);
  return known;
}

void set_assembly_date_A08(const AssemblyDate& d) { date = d; }
const AssemblyDate& assembly_date_A08() { return date; }

}  // namespace assembler
