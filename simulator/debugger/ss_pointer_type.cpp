// Data pointers: unsigned addresses of 16, 24 or 32 bits. Offsets are
// integers of the pointer's difference type, already scaled to bytes by the
// evaluator; the difference of two pointers is an integer of that type.
#include "simulator/debugger/const_folding.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/wide_integer.h"

namespace debugger {

namespace {

std::uint8_t pointer_error(const char* text) {
  const_folding_error(kind_operand, text);
  return 0;
}

}  // namespace

std::uint8_t SsPlainPointerType::NegateAssign(SsValue&) const { return pointer_error("Plain pointer NegateAssign"); }
std::uint8_t SsPlainPointerType::ComplementAssign(SsValue&) const { return pointer_error("Plain pointer ComplementAssign"); }
std::uint8_t SsPlainPointerType::AbsAssign(SsValue&) const { return pointer_error("Plain pointer AbsAssign"); }
std::uint8_t SsPlainPointerType::FloorAssign(SsValue&) const { return pointer_error("Plain pointer FloorAssign"); }
std::uint8_t SsPlainPointerType::RoofAssign(SsValue&) const { return pointer_error("Plain pointer RoofAssign"); }
std::uint8_t SsPlainPointerType::MulAssign(SsValue&, const SsValue&) const { return pointer_error("Plain pointer MulAssign"); }
std::uint8_t SsPlainPointerType::DivAssign(SsValue&, const SsValue&) const { return pointer_error("Plain pointer DivAssign"); }
std::uint8_t SsPlainPointerType::RemAssign(SsValue&, const SsValue&) const { return pointer_error("Plain pointer RemAssign"); }
std::uint8_t SsPlainPointerType::ShlAssign(SsValue&, const SsValue&) const { return pointer_error("Plain pointer ShlAssign"); }
std::uint8_t SsPlainPointerType::ShrAssign(SsValue&, const SsValue&) const { return pointer_error("Plain pointer ShrAssign"); }
std::uint8_t SsPlainPointerType::AndAssign(SsValue&, const SsValue&) const { return pointer_error("Plain pointer AndAssign"); }
std::uint8_t SsPlainPointerType::OrAssign(SsValue&, const SsValue&) const { return pointer_error("Plain pointer OrAssign"); }
std::uint8_t SsPlainPointerType::XorAssign(SsValue&, const SsValue&) const { return pointer_error("Plain pointer XorAssign"); }

// The address counts as a number of the difference type's signedness at
// the pointer's width for the overflow check: crossing 0x7FFF/0x8000 of a
// 16-bit pointer overflows, wrapping across 0xFFFF/0x0000 does not.
std::uint8_t SsPlainPointerType::offset(SsValue& value, const SsValue& b, bool subtract) const {
  const bool difference_signed = difference_type_->is_signed();
  extend_at(value, width(), difference_signed);
  if (subtract) {
    wide::subtract(value.words, b.words);
  } else {
    wide::add(value.words, b.words);
  }
  if (extend_at(value, width(), difference_signed)) value.flags |= status_overflow;
  return normalize(value) ? 1 : 0;
}

std::uint8_t SsPlainPointerType::AddAssign(SsValue& value, const SsValue& b) const {
  if (b.type != difference_type_) return pointer_error("plainpointer integral add");
  return offset(value, b, false);
}

std::uint8_t SsPlainPointerType::SubAssign(SsValue& value, const SsValue& b) const {
  if (b.type && b.type->is_pointer()) return pointer_error("plainpointer subassign plainpointer");
  if (b.type != difference_type_) return pointer_error("plainpointer subassign integral");
  return offset(value, b, true);
}

SsValue& SsPlainPointerType::Sub(SsValue& result, const SsValue& a, const SsValue& b) const {
  if (!b.type || !b.type->is_pointer()) return SsAbstractType::Sub(result, a, b);
  if (b.type->width() != a.type->width() || b.type->is_signed() != a.type->is_signed()) {
    const_folding_error(kind_operand, "plainpointer sub plainpointer");
    result.become(a);
    return result;
  }
  SsValue right(a.type);
  right = b;  // reports pointers of different memory kinds, then goes on
  SsValue distance(a);
  wide::subtract(distance.words, right.words);
  normalize_flagged(distance);
  SsValue difference(difference_type_);
  difference_type_->FromUInt32(difference, 0);
  difference_type_->CastAssign(difference, distance);
  difference.flags = 0;
  result.become(difference);
  return result;
}

std::uint8_t SsPlainPointerType::CastAssign(SsValue& destination, const SsValue& source) const {
  const SsAbstractType* from = source.type;
  if (!destination.type || !destination.type->is_pointer() || !from) {
    const_folding_error(kind_internal, "plainpointer cast");
    return 0;
  }
  if (from->is_integral_base()) return convert_bits(destination, source) ? 1 : 0;
  return from->CastTo(destination, source);
}

std::uint8_t SsPlainPointerType::CastTo(SsValue& destination, const SsValue& source) const {
  if (!destination.type || !destination.type->is_integral()) {
    const_folding_error(kind_internal, "plainpointer castto");
    return 0;
  }
  return convert_bits(destination, source) ? 1 : 0;
}

}  // namespace debugger
