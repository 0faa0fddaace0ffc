/*
 * Evaluates relocation expressions on a stack of 32-bit words that also carry whether the value is
 * known and which memory area an address belongs to. Operations take their operands from the top
 * and leave the result there; sums and products are computed unsigned, so overflow wraps.
 * Forbidden address arithmetic does not stop a method: MarkInvalid clears valid_ and stores a
 * text, and the code driving the stack has to test for that. An empty stack is error 63, while
 * reading an element made by PushInvalidAddress ends in an internal error. Methods that merely
 * move or drop elements do not trigger that error.
 */
#include "linker/placement/stack_m10.h"

#include <cstdio>
#include <utility>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/memory_types.h"
#include "linker/placement/expression_services.h"
#include "linker/placement/link_time.h"

namespace linker {
namespace {

constexpr int kErrorEmptyStack = 63;
constexpr int kErrorCorruptInput = 113;

constexpr char kNamedValueText[] = "Illegal use of the value of a relocatable address";
constexpr char kOperandText[] =
    "Illegal address arithmetic: Operation not supported for relocatable values";
constexpr char kCompareText[] =
    "Illegal address arithmetic: Comparing addresses from different relocation areas";
constexpr char kSubtractText[] =
    "Illegal address arithmetic: Subtracting addresses from different relocation areas";
constexpr char kAndText[] =
    "Illegal address arithmetic: Binary AND value outside relocation area alignment";
constexpr char kOrText[] =
    "Illegal address arithmetic: Binary OR value outside relocation area alignment";
constexpr char kXorText[] =
    "Illegal address arithmetic: Binary XOR value outside relocation area alignment";

// The arguments must keep this order in both snprintf calls of report_invalid_address: module,
// file, part number, current address, part start.
constexpr char kInvalidAddressFormat[] =
    "Address calculation needed to use an invalid address\n"
    "Module     : '%s'(%s)\n"
    "segment no : %04X\n"
    "address    : %08X\n"
    "seg address: %08X\n\n"
    "This problem is likely due to Relay Function Optimization, using the -q option will "
    "probably allow you to link the program. Note that -q is a fallback solution that "
    "disables Relay Function Optimization, the program will be larger, this problem and "
    "the object files + command line that triggered it should be reported to Vyr "
    "Systems.\n\n";

std::uint32_t word(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::int32_t signed_word(std::uint32_t v) { return static_cast<std::int32_t>(v); }

void report_empty_stack() { report_error(kErrorEmptyStack); }

// Does not return, so HasReadableTop can go on as if the top were readable. Without the context
// hook the message is printed from a default-constructed context.
[[noreturn]] void report_invalid_address() {
  const ExpressionServices& services = expression_services();
  InvalidAddressContext where;
  if (services.invalid_address_context != nullptr) where = services.invalid_address_context();
  // The narrowing reports its own internal error when an address does not
  // fit in 32 bits.
  const std::uint32_t address = where.current_address.offset.ToUnsigned32();
  const std::uint32_t start = where.part_start.offset.ToUnsigned32();
  // The first call measures, the second writes. The size passed there includes the terminator, for
  // which std::string keeps room behind its characters.
  const int size = std::snprintf(nullptr, 0, kInvalidAddressFormat, where.module_name.c_str(),
                                 where.file_name.c_str(),
                                 static_cast<unsigned>(where.part_number), address, start);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, kInvalidAddressFormat, where.module_name.c_str(),
                where.file_name.c_str(), static_cast<unsigned>(where.part_number), address,
                start);
  internal_error("stack_M10", text.c_str(), 0, 0);
}

// Highest address of an area as a bit mask: 16 address bits give 0xFFFF. Widths of 32 and more are
// handled apart because shifting a 32-bit word by 32 is undefined.
std::uint32_t area_mask(VoArea area) {
  const std::uint32_t bits = memory_address_bits(area);
  return bits >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bits) - 1;
}

// Areas are compared in canonical form, so two areas with the same canonical form count as one
// relocation area.
bool different_areas(VoArea a, VoArea b) { return !(VoArea::Canonical(a) == VoArea::Canonical(b)); }

// Reports a negative count as corrupt input. The shift functions then return their value
// unchanged, since a negative shift is undefined in C++.
bool negative_shift(std::int32_t count) {
  if (count >= 0) return false;
  diag_text_arg(5, "Negative shift count in VORDA stack op");
  report_error(kErrorCorruptInput);
  return true;
}

std::int32_t divide(std::int32_t l, std::int32_t r) {
  // Division by zero gives -1 instead of trapping; remainder gives 0 in the same case.
  if (r == 0) return -1;
  // In 64 bits the one quotient that does not fit, 2^31, wraps back to
  // 0x80000000, which is what the target arithmetic gives.
  return signed_word(static_cast<std::uint32_t>(std::int64_t{l} / std::int64_t{r}));
}

std::int32_t remainder(std::int32_t l, std::int32_t r) {
  if (r == 0) return 0;
  // Widened like the division, because 0x80000000 % -1 is undefined in 32 bits; here it gives 0.
  // The sign follows the left operand: -7 % 3 is -1.
  return signed_word(static_cast<std::uint32_t>(std::int64_t{l} % std::int64_t{r}));
}

std::int32_t flag(bool b) { return b ? 1 : 0; }

}  // namespace

std::uint32_t shift_left_word(std::uint32_t value, std::int32_t count) {
  if (negative_shift(count) || count == 0) return value;
  // Counts of 32 and more are undefined for the C++ operator, so the result with all bits shifted
  // out is given explicitly.
  return count >= 32 ? 0 : value << count;
}

std::uint32_t shift_right_logical_word(std::uint32_t value, std::int32_t count) {
  if (negative_shift(count) || count == 0) return value;
  return count >= 32 ? 0 : value >> count;
}

// Fills the vacated bits with the sign by hand: 0x80000000 by 4 shifts to 0x08000000, and
// ~(0xFFFFFFFF >> 4) adds 0xF0000000, giving 0xF8000000. From 32 on just the sign is left, as all
// ones or zero.
std::uint32_t shift_right_arithmetic_word(std::uint32_t value, std::int32_t count) {
  if (negative_shift(count) || count == 0) return value;
  const bool negative = (value & 0x80000000u) != 0;
  if (count >= 32) return negative ? 0xFFFFFFFFu : 0;
  const std::uint32_t shifted = value >> count;
  return negative ? shifted | ~(0xFFFFFFFFu >> count) : shifted;
}

stack_M10::stack_M10() { elements_.reserve(16); }

// Wraps a wide value to the signed stack word. The remainder comes first because the narrowing
// refuses values beyond 32 bits: 0x180000000 becomes 0x80000000, which lies above 0x7FFFFFFF and
// is therefore reinterpreted as -2147483648.
std::int32_t stack_M10::WideToStackWord(const CheckedInt64& value) {
  const CheckedInt64 r = value % CheckedInt64::FromUnsigned64(std::uint64_t{1} << 32);
  if (r > CheckedInt64::FromUnsigned32(0x7FFFFFFFu)) return signed_word(r.ToUnsigned32());
  return r.ToSigned32();
}

// Guards element access; on false, error 63 has been reported and the caller just returns.
bool stack_M10::HasElements(std::size_t count) const {
  if (elements_.size() >= count) return true;
  report_empty_stack();
  return false;
}

// For operations that use the value of the top. Those that only move it call HasElements instead,
// so that an invalid address may be carried along unread.
bool stack_M10::HasReadableTop() const {
  if (!HasElements(1)) return false;
  if (elements_.back().IsInvalidAddress()) report_invalid_address();
  return true;
}

// The latest text replaces an earlier one. Evaluation can go on with the value at hand, so the
// elements stay well formed.
void stack_M10::MarkInvalid(const char* text) {
  valid_ = false;
  error_text_ = text;
}

// Only addresses in a named area are refused; other relocatable operands take part with their
// stack word.
void stack_M10::OperandCheck(const StackValue& operand) {
  if (operand.relocatable && operand.area.IsNamed()) MarkInvalid(kOperandText);
}

// The test for different areas returns early so that its more exact text is not overwritten by
// OperandCheck. Two addresses of the same area can be compared unless that area is named.
void stack_M10::CompareCheck(const StackValue& left, const StackValue& right) {
  if (left.relocatable && right.relocatable && different_areas(left.area, right.area)) {
    MarkInvalid(kCompareText);
    return;
  }
  OperandCheck(left);
  OperandCheck(right);
}

void stack_M10::PushPlain(std::int32_t value) {
  StackValue element;
  element.value = value;
  element.known = true;
  elements_.push_back(element);
}

std::int32_t stack_M10::TopValue() {
  if (!HasReadableTop()) return 0;
  const StackValue& top = elements_.back();
  // Using a named area's address as a number makes the stack invalid, yet the word is still
  // returned so that the caller can finish its step.
  if (top.relocatable && top.area.IsNamed()) MarkInvalid(kNamedValueText);
  return top.value;
}

void stack_M10::Drop() {
  if (!HasElements(1)) return;
  elements_.pop_back();
}

// Reads through TopValue, so popping has the same effect on validity as reading. Drop alone
// discards an element without looking at it.
std::int32_t stack_M10::PopValue() {
  const std::int32_t value = TopValue();
  Drop();
  return value;
}

bool stack_M10::PopBool() { return PopValue() != 0; }

// Stores the address twice: as a wrapped word for arithmetic and range checks, and as the full
// offset with its area for Pop. An address with a null area becomes neither known nor relocatable,
// so TopInRange lets it pass.
void stack_M10::PushRelocatable(AreaAddress address) {
  StackValue element;
  element.value = WideToStackWord(address.offset);
  element.offset = address.offset;
  element.area = address.area;
  const bool has_area = !address.area.IsNull();
  element.known = has_area;
  element.relocatable = has_area;
  elements_.push_back(element);
}

void stack_M10::PushNumber(CheckedInt64 value) { PushPlain(WideToStackWord(value)); }

// Texts belong on symbolic stacks. GetStackTag asks IsSymbolic before it pushes one, so arriving
// here is an internal error.
void stack_M10::PushString(std::string) {
  internal_error_diag("Attempting to push string on VORDA stack");
}

void stack_M10::PushUnknown() { elements_.push_back(StackValue{}); }

// Defers the failure: the mark does no harm until HasReadableTop meets it, so a value that is
// dropped or not selected costs nothing.
void stack_M10::PushInvalidAddress() {
  StackValue element;
  element.invalid_address = true;
  elements_.push_back(element);
}

void stack_M10::PushYear() { PushNumber(CheckedInt64::FromSigned32(link_time().year)); }
void stack_M10::PushMonth() { PushNumber(CheckedInt64::FromSigned32(link_time().month)); }
void stack_M10::PushDay() { PushNumber(CheckedInt64::FromSigned32(link_time().day)); }
void stack_M10::PushHour() { PushNumber(CheckedInt64::FromSigned32(link_time().hour)); }
void stack_M10::PushMinute() { PushNumber(CheckedInt64::FromSigned32(link_time().minute)); }
void stack_M10::PushSecond() { PushNumber(CheckedInt64::FromSigned32(link_time().second)); }

// Replaces a selector on the stack by that part of the link time: 4 gives the day, 6 the year. Any
// selector outside 2 to 6 gives the seconds.
void stack_M10::PushDatePart() {
  switch (PopValue()) {
    case 2: PushMinute(); return;
    case 3: PushHour(); return;
    case 4: PushDay(); return;
    case 5: PushMonth(); return;
    case 6: PushYear(); return;
    default: PushSecond(); return;
  }
}

// Works on the unsigned word, so negating 0x80000000 wraps to itself instead of overflowing. The
// result is a plain number, but its known flag is kept: the low word of an unknown value still
// passes range checks.
void stack_M10::DoUnary(std::int32_t op) {
  if (op < 0 || op >= kUnaryOpCount) internal_error("stack_M10::DoUnary", "Wrong operation", op, 0);
  if (!HasReadableTop()) return;
  StackValue& top = elements_.back();
  const std::uint32_t t = word(top.value);
  std::uint32_t result = 0;
  switch (op) {
    case kUnaryNeg: result = 0u - t; break;
    case kUnaryNot: result = t == 0 ? 1 : 0; break;
    case kUnaryBitNot: result = ~t; break;
    case kUnaryLowWord: result = t & 0xFFFFu; break;
    case kUnaryHighWord: result = (t >> 16) & 0xFFFFu; break;
    case kUnaryTest: result = t != 0 ? 1 : 0; break;
  }
  top.value = signed_word(result);
  top.relocatable = false;
}

// The relocatable operand is made the left one (the three operations are
// commutative); a mask that keeps the address inside its area's width keeps
// it relocatable, any other mask makes the stack invalid.
void stack_M10::ApplyMask(std::int32_t op, StackValue& left, const StackValue& right) {
  StackValue relocatable = left.relocatable ? left : right;
  const StackValue& plain = left.relocatable ? right : left;
  // These values are taken before left is overwritten below, since plain may refer to left itself.
  const std::uint32_t v = word(plain.value);
  const std::uint32_t m = area_mask(relocatable.area);
  const CheckedInt64 mask = CheckedInt64::FromUnsigned32(v);
  const std::int32_t l = left.value;
  const std::int32_t r = right.value;
  const bool known = left.known && right.known;
  bool keeps = false;
  if (op == kBinaryAnd) {
    // For a 16-bit area m is 0xFFFF and ~m is 0xFFFF0000: 0x00FF and 0xFFFFFF00 are accepted,
    // while 0x00120000 makes the stack invalid. OR and XOR accept just the low masks, as high bits
    // would lead out of the area.
    keeps = v < m || v > ~m;
    if (keeps) relocatable.offset.BinaryAnd(mask);
    else MarkInvalid(kAndText);
  } else {
    keeps = v < m;
    if (keeps && op == kBinaryOr) relocatable.offset.BinaryOr(mask);
    if (keeps && op == kBinaryXor) relocatable.offset.BinaryXor(mask);
    if (!keeps) MarkInvalid(op == kBinaryOr ? kOrText : kXorText);
  }
  left = relocatable;
  left.relocatable = keeps;
  left.known = known;
  // The word is computed from the original operands even when the mask was refused, so the element
  // holds a defined value either way.
  if (op == kBinaryAnd) left.value = signed_word(word(l) & word(r));
  if (op == kBinaryOr) left.value = signed_word(word(l) | word(r));
  if (op == kBinaryXor) left.value = signed_word(word(l) ^ word(r));
}

void stack_M10::DoBinary(std::int32_t op) {
  if (op < 0 || op >= kBinaryOpCount) {
    internal_error("stack_M10::DoBinary", "Wrong operation", op, 0);
  }
  if (!HasReadableTop()) return;
  // Copied because pop_back destroys the element. left can be a reference, as nothing is pushed
  // before the result is written through it.
  const StackValue right = elements_.back();
  elements_.pop_back();
  if (!HasReadableTop()) return;
  StackValue& left = elements_.back();
  const std::int32_t l = left.value;
  const std::int32_t r = right.value;
  const std::uint32_t ul = word(l);
  const std::uint32_t ur = word(r);
  const bool known = left.known && right.known;

  // This first switch only judges whether the operands are allowed; the second computes. Plus and
  // minus skip the checks because they deal with addresses themselves, and a mask applied to
  // exactly one address is left to ApplyMask.
  switch (op) {
    case kBinaryAnd:
    case kBinaryOr:
    case kBinaryXor:
      if (left.relocatable != right.relocatable) {
        ApplyMask(op, left, right);
        return;
      }
      break;
    case kBinaryGt: case kBinaryUgt: case kBinaryGe: case kBinaryUge:
    case kBinaryLt: case kBinaryUlt: case kBinaryLe: case kBinaryUle:
    case kBinaryEq: case kBinaryNe:
      CompareCheck(left, right);
      break;
    case kBinaryPlus:
    case kBinaryMinus:
      break;
    default:
      OperandCheck(left);
      OperandCheck(right);
      break;
  }

  std::uint32_t result = 0;
  bool relocatable = false;
  bool result_known = known;
  // Matters only when exactly one operand is relocatable, and then names that one. It may point to
  // left, so the result is built in a separate element first.
  const StackValue* address = left.relocatable ? &left : &right;
  switch (op) {
    case kBinaryPlus:
      result = ul + ur;
      relocatable = left.relocatable != right.relocatable;
      break;
    case kBinaryMinus:
      result = ul - ur;
      // Within one area the difference is a plain number: 0x8010 - 0x8000 gives 0x10. Across areas
      // it has no meaning, so besides marking the stack the result becomes unknown and later range
      // checks let it pass.
      if (left.relocatable && right.relocatable && different_areas(left.area, right.area)) {
        MarkInvalid(kSubtractText);
        result_known = false;
      }
      relocatable = left.relocatable != right.relocatable;
      break;
    case kBinaryMul: result = ul * ur; break;
    case kBinaryDiv: result = word(divide(l, r)); break;
    case kBinaryMod: result = word(remainder(l, r)); break;
    case kBinaryAnd: result = ul & ur; break;
    case kBinaryOr: result = ul | ur; break;
    case kBinaryXor: result = ul ^ ur; break;
    // Comparisons come in signed and unsigned pairs that differ once the top bit is set:
    // 0xFFFFFFFF against 1 is less when signed (-1) and greater when unsigned.
    case kBinaryGt: result = flag(l > r); break;
    case kBinaryUgt: result = flag(ul > ur); break;
    case kBinaryGe: result = flag(l >= r); break;
    case kBinaryUge: result = flag(ul >= ur); break;
    case kBinaryLt: result = flag(l < r); break;
    case kBinaryUlt: result = flag(ul < ur); break;
    case kBinaryLe: result = flag(l <= r); break;
    case kBinaryUle: result = flag(ul <= ur); break;
    case kBinaryEq: result = flag(l == r); break;
    case kBinaryNe: result = flag(l != r); break;
    case kBinaryLogicalAnd: result = flag(l != 0 && r != 0); break;
    case kBinaryLogicalOr: result = flag(l != 0 || r != 0); break;
    case kBinaryLogicalXor: result = flag((l != 0) != (r != 0)); break;
    // This right shift keeps the sign, unlike ShiftTopRight: 0x80000000 by 4 gives 0xF8000000 here
    // and 0x08000000 there.
    case kBinaryShiftRight: result = shift_right_arithmetic_word(ul, r); break;
    case kBinaryShiftLeft: result = shift_left_word(ul, r); break;
  }

  StackValue out;
  out.value = signed_word(result);
  out.known = result_known;
  if (relocatable) {
    out.relocatable = true;
    out.area = address->area;
    // The offset is taken from the wrapped word, so word and offset of the new element agree.
    out.offset = CheckedInt64::FromUnsigned32(result);
  }
  left = out;
}

// Expects the condition on top, the value for true beneath it and the value for false below that.
// [b, a, 1] leaves a, [b, a, 0] leaves b. The values are not read, so the rejected one may be an
// invalid address.
void stack_M10::Select() {
  const bool condition = PopBool();
  if (!HasElements(2)) return;
  const StackValue y = elements_.back();
  elements_.pop_back();
  if (condition) elements_.back() = y;
}

void stack_M10::ShiftTopLeft(std::int32_t count) {
  if (!HasReadableTop()) return;
  StackValue& top = elements_.back();
  top.value = signed_word(shift_left_word(word(top.value), count));
  top.relocatable = false;
}

// Fills with zeros whatever the sign. As in ShiftTopLeft, the result no longer counts as an
// address.
void stack_M10::ShiftTopRight(std::int32_t count) {
  if (!HasReadableTop()) return;
  StackValue& top = elements_.back();
  top.value = signed_word(shift_right_logical_word(word(top.value), count));
  top.relocatable = false;
}

// Byte 0 is the least significant: byte 1 of 0x12345678 is 0x56. A number outside 0 to 3 selects
// byte 0, which also keeps the shift below 32.
void stack_M10::TopByte(std::int32_t byte_number) {
  if (!HasReadableTop()) return;
  if (byte_number < 0 || byte_number > 3) byte_number = 0;
  StackValue& top = elements_.back();
  top.value = signed_word((word(top.value) >> (8 * byte_number)) & 0xFFu);
  top.relocatable = false;
}

void stack_M10::Swap() {
  if (!HasElements(2)) return;
  const std::size_t n = elements_.size();
  std::swap(elements_[n - 1], elements_[n - 2]);
}

// Compares signed with both bounds included and leaves the top in place. An empty stack has
// already been reported and an unknown value cannot be judged, so both count as in range.
bool stack_M10::TopInRange(std::int32_t low, std::int32_t high) {
  if (!HasReadableTop()) return true;
  const StackValue& top = elements_.back();
  if (!top.known) return true;
  return low <= top.value && top.value <= high;
}

void stack_M10::Dup() { Pick(0); }

// Depth 0 is the top: Pick(2) on [7, 8, 9] gives [7, 8, 9, 7]. The bound test covers the empty
// stack too.
void stack_M10::Pick(std::uint32_t depth) {
  if (depth >= elements_.size()) {
    report_empty_stack();
    return;
  }
  const StackValue copy = elements_[elements_.size() - 1 - depth];
  elements_.push_back(copy);
}

void stack_M10::Store(std::uint32_t depth) {
  if (!HasReadableTop()) return;
  // The depth counts from the element below the top, hence size - 1, which cannot wrap because the
  // top is known to exist. Store(1) on [7, 8, 9] pops 9 and overwrites 7, leaving [9, 8]; a bad
  // depth leaves the stack as it was.
  if (depth >= elements_.size() - 1) {
    report_empty_stack();
    return;
  }
  const StackValue top = elements_.back();
  elements_.pop_back();
  elements_[elements_.size() - 1 - depth] = top;
}

// Bit d stands for the element at depth d before anything is removed: mask 5 on [7, 8, 9, 10]
// removes 10 and 8 and leaves [7, 9].
void stack_M10::RemoveByMask(std::uint32_t mask) {
  const std::size_t n = elements_.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t depth = n - 1 - i;
    // Elements deeper than 31 have no bit in the mask and stay; the test also keeps the shift
    // count in range.
    if (depth < 32 && ((mask >> depth) & 1u) != 0) continue;
    // Compacts in place. kept never runs ahead of i, so no element is overwritten before it has
    // been looked at.
    elements_[kept++] = elements_[i];
  }
  elements_.resize(kept);
}

AreaAddress stack_M10::Pop() {
  if (!HasReadableTop()) return AreaAddress();
  const StackValue top = elements_.back();
  elements_.pop_back();
  if (top.relocatable) return AreaAddress(top.offset, top.area);
  // A plain value leaves as an unsigned offset without an area, so -1 comes out as 0xFFFFFFFF. A
  // relocatable one returns its full offset above, not the wrapped word.
  return AreaAddress(CheckedInt64::FromUnsigned32(word(top.value)), VoArea());
}

}  // namespace linker
